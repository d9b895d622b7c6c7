// The one writer of output lines.
#pragma once

#include <cstdio>

constexpr int REPLY_LINE_CAPACITY = 1023;  // characters, prefix and blank included

// One line: the prefix word ("" for a plain reply), a blank if the prefix is
// not empty, then the formatted text cut at the line capacity. Line breaks in
// the text become blanks. Written with one write and flushed.
[[gnu::format(printf, 2, 3)]] void reply(const char* prefix, const char* format, ...);

// Where replies go (standard output unless an in-process driver redirects them).
// Change it only while no think runs.
void set_reply_stream(std::FILE* stream);
std::FILE* reply_stream();
