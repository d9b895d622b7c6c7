/*
 * Splits a file or a memory buffer into command lines. next_char hides which source is in use, so
 * read_line treats both alike; position advances only for memory, as a file keeps its own.
 */
#include "protocol/line_reader.h"

LineReader line_reader_from_file(std::FILE* file) { return LineReader{file, nullptr, 0, 0}; }

LineReader line_reader_from_memory(const char* data, size_t size) { return LineReader{nullptr, data, size, 0}; }

namespace {

int next_char(LineReader& reader) {
    if (reader.file) return std::getc(reader.file);
    if (reader.position >= reader.size) return EOF;
    // Without the cast a byte 0xFF could turn negative and be taken for EOF.
    return static_cast<unsigned char>(reader.data[reader.position++]);
}

}  // namespace

bool read_line(LineReader& reader, char* line) {
    int length = 0;
    bool overlong = false;
    int c = next_char(reader);
    if (c == EOF) {
        line[0] = '\0';
        return false;
    }
    for (; c != EOF && c != '\n'; c = next_char(reader)) {
        if (length < LINE_BUFFER_SIZE - 1) line[length++] = static_cast<char>(c);
        else overlong = true;
    }
    // In an overlong line the last kept character is not the line end, so a CR there stays.
    if (!overlong && length > 0 && line[length - 1] == '\r') --length;
    line[length] = '\0';
    return true;
}
