// Command lines from standard input, a file or a memory buffer.
#pragma once

#include <cstddef>
#include <cstdio>

constexpr int LINE_BUFFER_SIZE = 1024;  // 1023 characters and the terminator

struct LineReader {
    std::FILE* file;   // read from here when not null
    const char* data;  // otherwise from this buffer
    size_t size;
    size_t position;
};

LineReader line_reader_from_file(std::FILE* file);
LineReader line_reader_from_memory(const char* data, size_t size);

// Read the next line without its line end (LF, or CR LF) into line.
// A line longer than 1023 characters keeps its first 1023 and the rest of it
// is dropped. A last line without a line end still counts.
// Answers false, with an empty line, when the input has ended.
bool read_line(LineReader& reader, char* line);
