/*
 * Formats a reply in a buffer of its own, then writes and flushes it as one line under the sink's
 * lock. Formatting needs no lock, since concurrent calls share nothing until the write.
 */
#include "protocol/reply.h"

#include <cstdarg>
#include <cstring>
#include <mutex>

void reply(ReplySink& sink, const char* prefix, const char* format, ...) {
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
    // vsnprintf returns the length of the uncut text. "MESSAGE " with 2000 characters gives 2008,
    // which the next line brings back to 1023.
    if (text > 0) length += text;
    if (length > REPLY_LINE_CAPACITY) length = REPLY_LINE_CAPACITY;
    for (int i = 0; i < length; ++i)
        if (line[i] == '\r' || line[i] == '\n') line[i] = ' ';
    line[length++] = '\n';

    std::FILE* stream = sink.stream.load();
    if (!stream) stream = stdout;
    std::lock_guard<std::mutex> lock(sink.lock);
    std::fwrite(line, 1, static_cast<size_t>(length), stream);
    std::fflush(stream);
}
