// In-process helpers for protocol tests: capture replies, run whole sessions.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "protocol/command_loop.h"
#include "protocol/engine.h"
#include "protocol/line_reader.h"
#include "protocol/reply.h"

// Replies of the engine written while an instance lives go to a temporary file instead of stdout.
class ReplyCapture {
public:
    explicit ReplyCapture(Engine& engine) : engine_(engine), file_(std::tmpfile()) { engine_.out.stream = file_; }
    ~ReplyCapture() {
        engine_.out.stream = nullptr;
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
    Engine& engine_;
    std::FILE* file_;
};

// A test's own engine, on the heap (it is large).
struct TestEngine {
    std::unique_ptr<Engine> owner = std::make_unique<Engine>();
    Engine& engine = *owner;
};

// The input through the command loop of an engine; answers every reply line.
// Returns when the loop has ended and the worker is idle.
inline std::vector<std::string> run_lines(Engine& engine, const std::string& input) {
    ReplyCapture capture(engine);
    LineReader reader = line_reader_from_memory(input.data(), input.size());
    run_command_loop(engine, reader);
    return capture.lines();
}

// A fresh engine, then the input through its command loop; answers every
// reply line. Thinks get a short turn limit unless the input sets its own.
inline std::vector<std::string> run_session(const std::string& input) {
    TestEngine test;
    run_lines(test.engine, "INFO timeout_turn 300\n");
    return run_lines(test.engine, input);
}
