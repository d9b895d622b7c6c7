#!/usr/bin/env bash
# Let apt install i386 packages (32-bit Wine, 32-bit GoogleTest) beside the native ones.
set -euo pipefail
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd dpkg --add-architecture i386
  # The i386 package lists come with the next update.
  $sudo_cmd apt-get -o DPkg::Lock::Timeout=600 update -qq
fi
