/*
 * Checks the text helpers that take protocol lines apart: keyword matching, number parsing and
 * skipping the command word. Tables of inputs pin down where spaces, signs and commas are allowed,
 * and what the outputs hold when a number is missing or too large.
 */
#include <gtest/gtest.h>

#include "protocol/parsing.h"

namespace {

TEST(MatchWord, ComparesTheFirstWordIgnoringCase) {
    // Leading blanks are skipped and a space or tab ends the word, but a comma does not. In the
    // last case only 19 letters agree, so the X is the 20th character and still counts.
    struct Case {
        const char* line;
        const char* keyword;
        bool matches;
    } cases[] = {
        {"START 15", "START", true},
        {"start 15", "START", true},
        {"  sTaRt\t15", "START", true},
        {"STARTX 15", "START", false},
        {"STAR 15", "START", false},
        {"", "START", false},
        {"   ", "START", false},
        {"done", "DONE", true},
        {"DONE,", "DONE", false},
        {"INFO timeout_turn 5", "INFO", true},
        {"TIMEOUT_TURN", "timeout_turn", true},
        {"thread_split_depth", "thread_split_depth", true},
        // Only the first 20 characters of each word count.
        {"abcdefghijklmnopqrstXYZ", "abcdefghijklmnopqrstUVW", true},
        {"abcdefghijklmnopqrstXYZ", "abcdefghijklmnopqrst", true},
        {"abcdefghijklmnopqrsXYZ", "abcdefghijklmnopqrs", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(match_word(c.line, c.keyword), c.matches) << '"' << c.line << "\" vs " << c.keyword;
}

TEST(Parameters, PairsNeedTheCommaRightAfterTheFirstNumber) {
    // Spaces may precede either number but not the comma. Values beyond 32 bits are clamped to the
    // nearest limit instead of wrapping.
    struct Case {
        const char* text;
        bool readable;
        int32_t a, b;
    } cases[] = {
        {" 7,8", true, 7, 8},
        {"7, 8", true, 7, 8},
        {"  -3,+4 and more", true, -3, 4},
        {"7 8", false, 0, 0},
        {"7 ,8", false, 0, 0},
        {"7,", false, 0, 0},
        {",8", false, 0, 0},
        {"", false, 0, 0},
        {"x,y", false, 0, 0},
        {"99999999999,-99999999999", true, 2147483647, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        int32_t a = 0, b = 0;
        EXPECT_EQ(parse_pair(c.text, a, b), c.readable) << '"' << c.text << '"';
        // The outputs are compared only after a successful parse.
        if (c.readable) {
            EXPECT_EQ(a, c.a) << c.text;
            EXPECT_EQ(b, c.b) << c.text;
        }
    }
}

TEST(Parameters, IntegersStopAtTheFirstNonDigit) {
    const char* text = "  42abc";
    int32_t value = 0;
    EXPECT_TRUE(parse_int(text, value));
    EXPECT_EQ(value, 42);
    // A successful parse moves the pointer past the digits, so the caller can go on from there.
    EXPECT_STREQ(text, "abc");

    text = "abc";
    EXPECT_FALSE(parse_int(text, value));
    // A failure overwrites the earlier 42 with 0 and leaves the pointer in place.
    EXPECT_EQ(value, 0);
    EXPECT_STREQ(text, "abc");

    text = "-";
    EXPECT_FALSE(parse_int(text, value));
}

TEST(Parameters, BoardBlockLines) {
    struct Case {
        const char* text;
        bool readable;
        int32_t x, y, who;
    } cases[] = {
        {"5,6,1", true, 5, 6, 1}, {" 5, 6, 2", true, 5, 6, 2}, {"5,6", true, 5, 6, 0},    {"5,6,", true, 5, 6, 0},
        {"5,6,x", true, 5, 6, 0}, {"5,6 ,1", true, 5, 6, 0},   {"5 6 1", false, 0, 0, 0}, {"DONE", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that a missing third number is written as 0. Such a line still
        // counts as readable; the BOARD reader is what refuses it.
        int32_t x = -1, y = -1, who = -1;
        EXPECT_EQ(parse_triple(c.text, x, y, who), c.readable) << c.text;
        if (c.readable) {
            EXPECT_EQ(x, c.x) << c.text;
            EXPECT_EQ(y, c.y) << c.text;
            EXPECT_EQ(who, c.who) << c.text;
        }
    }
}

TEST(Parameters, SkipFirstWord) {
    // The blank after the word stays, which the number parsers accept.
    EXPECT_STREQ(skip_first_word("  TURN 7,8"), " 7,8");
    EXPECT_STREQ(skip_first_word("BEGIN"), "");
    EXPECT_STREQ(skip_first_word(""), "");
}

}  // namespace
