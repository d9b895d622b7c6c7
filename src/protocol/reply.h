// The one writer of output lines.
#pragma once

#include <atomic>
#include <cstdio>
#include <mutex>

constexpr int REPLY_LINE_CAPACITY = 1023;  // characters, prefix and blank included

// Where an engine's replies go. Both threads reply; the lock keeps whole
// lines in order of completion even where the C library would let two writes
// interleave.
struct ReplySink {
    std::atomic<std::FILE*> stream{nullptr};  // standard output when null; change only while no think runs
    std::mutex lock;
};

// One line: the prefix word ("" for a plain reply), a blank if the prefix is
// not empty, then the formatted text cut at the line capacity. Line breaks in
// the text become blanks. Written with one write and flushed.
[[gnu::format(printf, 3, 4)]] void reply(ReplySink& sink, const char* prefix, const char* format, ...);
