/*
 * Checks the format of reply lines and of the ABOUT answer, both written through engine.out and
 * read back with ReplyCapture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "protocol/identification.h"
#include "protocol/reply.h"
#include "session.h"

namespace {

class Reply : public ::testing::Test, public TestEngine {};
class Identification : public ::testing::Test, public TestEngine {};

TEST_F(Reply, PrefixFormsAndLineBreaks) {
    ReplyCapture capture(engine);
    // An empty prefix adds no space, while an empty text after a prefix keeps it. Each line break
    // character becomes one space, so a carriage return with line feed gives two and the reply
    // stays on one line.
    reply(engine.out, "", "%d,%d", 3, 4);
    reply(engine.out, "ERROR", "No space");
    reply(engine.out, "UNKNOWN", "%s", "");
    reply(engine.out, "MESSAGE", "two\nlines\r\nhere");
    EXPECT_EQ(capture.lines(),
              (std::vector<std::string>{"3,4", "ERROR No space", "UNKNOWN ", "MESSAGE two lines  here"}));
}

TEST_F(Reply, LongTextIsCutAtTheLineCapacity) {
    ReplyCapture capture(engine);
    const std::string text(3000, 'z');
    reply(engine.out, "UNKNOWN", "%s", text.c_str());
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 1u);
    // The capacity includes the prefix but not the line end.
    EXPECT_EQ(lines[0].size(), static_cast<size_t>(REPLY_LINE_CAPACITY));
    EXPECT_EQ(lines[0].substr(0, 9), "UNKNOWN z");
}

TEST_F(Identification, AboutLineIsStableWithAnEightDigitVersion) {
    char version[VERSION_STRING_SIZE];
    version_string(version);
    ASSERT_EQ(std::strlen(version), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(version[i] >= '0' && version[i] <= '9');
    // Strings compare character by character, which for digits of equal length matches the order
    // of the numbers.
    EXPECT_GE(std::string(version), "2020");

    ReplyCapture capture(engine);
    reply_about(engine.out);
    reply_about(engine.out);
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], lines[1]);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(lines[0].rfind("name=\"morvik\", version=\"" + std::string(version) +
                                 "\", author=\"Varnek\", country=\"China\", email=\"",
                             0),
              0u);
    EXPECT_EQ(lines[0].back(), '"');
}

}  // namespace
