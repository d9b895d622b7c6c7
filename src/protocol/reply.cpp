#include "protocol/reply.h"

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <mutex>

namespace {

std::atomic<std::FILE*> output{nullptr};

// Both threads reply; the lock keeps whole lines in order of completion even
// where the C library would let two writes interleave.
std::mutex& write_lock() {
    static std::mutex* lock = new std::mutex;  // never destroyed: the worker may outlive main
    return *lock;
}

}  // namespace

void set_reply_stream(std::FILE* stream) { output.store(stream); }

std::FILE* reply_stream() {
    std::FILE* stream = output.load();
    return stream ? stream : stdout;
}

void reply(const char* prefix, const char* format, ...) {
    char line[REPLY_LINE_CAPACITY + 2];  // text, line feed, terminator
    int length = 0;
    if (prefix[0] != '\0') {
        length = std::snprintf(line, REPLY_LINE_CAPACITY + 1, "%s ", prefix);
        if (length < 0) length = 0;
        if (length > REPLY_LINE_CAPACITY) length = REPLY_LINE_CAPACITY;
    }
    va_list arguments;
    va_start(arguments, format);
    const int text = std::vsnprintf(line + length, REPLY_LINE_CAPACITY + 1 - length, format, arguments);
    va_end(arguments);
    if (text > 0) length += text;
    if (length > REPLY_LINE_CAPACITY) length = REPLY_LINE_CAPACITY;
    for (int i = 0; i < length; ++i)
        if (line[i] == '\r' || line[i] == '\n') line[i] = ' ';
    line[length++] = '\n';

    std::FILE* stream = reply_stream();
    std::lock_guard<std::mutex> lock(write_lock());
    std::fwrite(line, 1, static_cast<size_t>(length), stream);
    std::fflush(stream);
}
