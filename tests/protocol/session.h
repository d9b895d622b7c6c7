// In-process helpers for protocol tests: capture replies, run whole sessions.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "protocol/command_loop.h"
#include "protocol/line_reader.h"
#include "protocol/reply.h"

// Replies written while an instance lives go to a temporary file instead of stdout.
class ReplyCapture {
public:
    ReplyCapture() : file_(std::tmpfile()) { set_reply_stream(file_); }
    ~ReplyCapture() {
        set_reply_stream(nullptr);
        std::fclose(file_);
    }
    ReplyCapture(const ReplyCapture&) = delete;
    ReplyCapture& operator=(const ReplyCapture&) = delete;

    // Every line written so far, without line ends.
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        std::fflush(file_);
        std::rewind(file_);
        std::string current;
        for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) {
            if (c == '\n') {
                result.push_back(current);
                current.clear();
            } else {
                current.push_back(static_cast<char>(c));
            }
        }
        std::fseek(file_, 0, SEEK_END);
        return result;
    }

private:
    std::FILE* file_;
};

// A fresh engine state, then the input through the command loop; answers
// every reply line. Returns when the loop has ended and the worker is idle.
// Thinks get a short turn limit unless the input sets its own.
inline std::vector<std::string> run_session(const std::string& input) {
    start_engine();
    reset_engine_state();
    ReplyCapture capture;
    const std::string quick = "INFO timeout_turn 300\n";
    LineReader quick_reader = line_reader_from_memory(quick.data(), quick.size());
    run_command_loop(quick_reader);
    LineReader reader = line_reader_from_memory(input.data(), input.size());
    run_command_loop(reader);
    return capture.lines();
}
