// Words and numbers of command lines.
#pragma once

#include <cstdint>

// True when the first word of line equals the first word of keyword, letter
// case ignored; a word starts after leading white space and runs to the next
// white space, and each side counts only its first 20 characters. A line
// without a word matches nothing.
bool match_word(const char* line, const char* keyword);

// The text after the first word of line (leading white space skipped first).
const char* skip_first_word(const char* line);

// A signed decimal integer after optional white space; text stops at the first
// non-digit. Values beyond 32 bits saturate. On failure (no digit) text is
// unchanged, value is 0 and the answer is false.
bool parse_int(const char*& text, int32_t& value);

// "a,b": two integers with the comma straight after the first; white space is
// allowed before each integer. Anything after b is ignored.
bool parse_pair(const char* text, int32_t& a, int32_t& b);

// "x,y,who" as in a board block; who is 0 when the line does not give it.
// Answers false when x or y cannot be read.
bool parse_triple(const char* text, int32_t& x, int32_t& y, int32_t& who);
