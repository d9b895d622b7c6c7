/*
 * Reads words and numbers from command lines without copying or changing them. The pair and triple
 * readers are built on parse_int, which moves the text pointer past each number so that the caller
 * can test for the comma.
 */
#include "protocol/parsing.h"

#include <cctype>

namespace {

constexpr int WORD_LIMIT = 20;

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

const char* skip_space(const char* text) {
    while (*text != '\0' && is_space(*text)) ++text;
    return text;
}

int word_length(const char* word) {
    int length = 0;
    while (word[length] != '\0' && !is_space(word[length])) ++length;
    return length;
}

}  // namespace

bool match_word(const char* line, const char* keyword) {
    line = skip_space(line);
    keyword = skip_space(keyword);
    int line_length = word_length(line);
    int keyword_length = word_length(keyword);
    // Without this test an empty line would match an empty keyword.
    if (line_length == 0) return false;
    // Both lengths are clipped before they are compared, so words of 21 and 25 characters match if
    // their first 20 agree.
    if (line_length > WORD_LIMIT) line_length = WORD_LIMIT;
    if (keyword_length > WORD_LIMIT) keyword_length = WORD_LIMIT;
    if (line_length != keyword_length) return false;
    for (int i = 0; i < line_length; ++i) {
        if (std::tolower(static_cast<unsigned char>(line[i])) != std::tolower(static_cast<unsigned char>(keyword[i])))
            return false;
    }
    return true;
}

const char* skip_first_word(const char* line) {
    line = skip_space(line);
    return line + word_length(line);
}

bool parse_int(const char*& text, int32_t& value) {
    const char* p = skip_space(text);
    bool negative = false;
    // Only the local pointer passes the sign, so a failure such as "-x" leaves text where it was.
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*p))) {
        value = 0;
        return false;
    }
    int64_t magnitude = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        // Clamping at each digit keeps the 64-bit product from overflowing, however long the
        // number. The limit is one above INT32_MAX so that -2147483648 stays exact, while
        // 9999999999 ends as 2147483647.
        if (magnitude > 2147483648LL) magnitude = 2147483648LL;
    }
    int64_t signed_value = negative ? -magnitude : magnitude;
    if (signed_value > INT32_MAX) signed_value = INT32_MAX;
    value = static_cast<int32_t>(signed_value);
    text = p;
    return true;
}

bool parse_pair(const char* text, int32_t& a, int32_t& b) {
    if (!parse_int(text, a) || *text != ',') return false;
    ++text;
    return parse_int(text, b);
}

bool parse_triple(const char* text, int32_t& x, int32_t& y, int32_t& who) {
    who = 0;
    if (!parse_int(text, x) || *text != ',') return false;
    ++text;
    if (!parse_int(text, y)) return false;
    if (*text == ',') {
        ++text;
        // The result can be ignored because a failed read sets who to 0: "3,4," still succeeds.
        parse_int(text, who);
    }
    return true;
}
