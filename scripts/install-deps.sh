#!/usr/bin/env bash
# Install the Debian packages a build needs; skips apt when all are present.
# Usage: scripts/install-deps.sh [--apt-option ...] [extra package ...]
# Arguments starting with '-' go to apt-get install (e.g. --no-install-recommends).
set -euo pipefail
packages=(g++ cmake make libgtest-dev libbenchmark-dev)
apt_options=()
for arg in "$@"; do
  case "$arg" in
    -*) apt_options+=("$arg") ;;
    *) packages+=("$arg") ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  # Wait for another apt run (a second build script, an unattended upgrade) instead of failing.
  lock_wait=(-o DPkg::Lock::Timeout=600)
  # The package lists' lock has no timeout option: try again while another update holds it.
  for attempt in 1 2 3 4 5 6 7 8 9 10; do
    $sudo_cmd apt-get "${lock_wait[@]}" update -qq && break
    [ $attempt -lt 10 ] && sleep 15
  done
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get "${lock_wait[@]}" install -y -qq ${apt_options[@]+"${apt_options[@]}"} "${missing[@]}"
fi
