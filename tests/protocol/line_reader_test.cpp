/*
 * Checks how input from memory or a file is cut into lines, including line ends, overlong lines
 * and the end of input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/line_reader.h"

namespace {

std::vector<std::string> read_all(const std::string& input) {
    LineReader reader = line_reader_from_memory(input.data(), input.size());
    std::vector<std::string> lines;
    char line[LINE_BUFFER_SIZE];
    while (read_line(reader, line)) lines.push_back(line);
    // A failed read must leave an empty string in the buffer, not the previous line.
    EXPECT_STREQ(line, "");
    return lines;
}

TEST(LineReader, SplitsAtLineFeedsAndDropsOneCarriageReturn) {
    EXPECT_EQ(read_all("START 15\r\nBEGIN\n\nEND"), (std::vector<std::string>{"START 15", "BEGIN", "", "END"}));
    // Only the carriage return right before the line feed goes; others are part of the text.
    EXPECT_EQ(read_all("A\r\r\nB\rC\n"), (std::vector<std::string>{"A\r", "B\rC"}));
    EXPECT_EQ(read_all(""), std::vector<std::string>{});
    EXPECT_EQ(read_all("\n"), std::vector<std::string>{""});
}

TEST(LineReader, OverlongLinesKeepTheirStartAndDropTheRest) {
    const std::string longest(1023, 'a');
    // The tail looks like a command on purpose: it must be dropped, not returned as a line of its
    // own.
    const std::string too_long = std::string(1023, 'b') + "TURN 1,1";
    const auto lines = read_all(longest + "\n" + too_long + "\r\nEND\n" + longest + "\r\n");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], longest);
    EXPECT_EQ(lines[1], std::string(1023, 'b'));
    EXPECT_EQ(lines[2], "END");
    // The carriage return does not use up room: all 1023 characters survive.
    EXPECT_EQ(lines[3], longest);
}

TEST(LineReader, ReadsFromAFile) {
    std::FILE* file = std::tmpfile();
    std::fputs("ABOUT\r\nEND", file);
    std::rewind(file);
    LineReader reader = line_reader_from_file(file);
    char line[LINE_BUFFER_SIZE];
    ASSERT_TRUE(read_line(reader, line));
    EXPECT_STREQ(line, "ABOUT");
    ASSERT_TRUE(read_line(reader, line));
    EXPECT_STREQ(line, "END");
    EXPECT_FALSE(read_line(reader, line));
    // The end of input must hold on repeated calls.
    EXPECT_FALSE(read_line(reader, line));
    std::fclose(file);
}

}  // namespace
