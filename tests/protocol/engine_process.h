// End-to-end test helper: the real engine binary as a child process with
// pipes on its standard input and output, driven through the referee's
// process functions (POSIX only).
//
//     EngineProcess engine;                  // starts MORVIK_BINARY
//     engine.send("START 15");               // one line, line end added
//     std::string line;
//     ASSERT_TRUE(engine.read_line(line));   // next reply line, default 30 s timeout
//     engine.send("END");
//     EXPECT_EQ(engine.wait_exit(), 0);      // exit status; -1 on timeout or signal
//
// Reading past the engine's end of output or past the timeout answers false.
// The destructor kills a child that is still running.
#pragma once

#include <sys/wait.h>

#include <string>
#include <vector>

#include "referee/engine_process.h"

class EngineProcess {
public:
    static constexpr int DEFAULT_TIMEOUT_MS = 30000;

#ifdef MORVIK_BINARY
    EngineProcess() : EngineProcess(MORVIK_BINARY) {}
#endif

    // arguments are appended to the command line as they stand (shell words).
    explicit EngineProcess(const std::string& binary, const std::string& arguments = "") {
        referee::start_engine(process_, "'" + binary + "' " + arguments);
    }
    ~EngineProcess() {
        if (!exited_) referee::stop_engine(process_, false, 0);
    }
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    bool running() const { return process_.pid > 0 && !exited_; }

    // Write one line (a line feed is appended). False if the engine no longer reads.
    bool send(const std::string& line) { return referee::send_line(process_, line); }

    // Write bytes exactly as given.
    bool send_raw(const std::string& bytes) { return referee::send_bytes(process_, bytes); }

    // The next reply line without its line end. False on timeout or end of output.
    bool read_line(std::string& line, int timeout_ms = DEFAULT_TIMEOUT_MS) {
        return referee::read_line(process_, line, referee::monotonic_ms() + timeout_ms) == referee::ReadStatus::LINE;
    }

    // Read lines until one satisfies accept (which sees each line); the lines
    // read on the way, the accepted one last. Empty when none came in time.
    template <typename Accept>
    std::vector<std::string> read_until(Accept accept, int timeout_ms = DEFAULT_TIMEOUT_MS) {
        std::vector<std::string> lines;
        std::string line;
        while (read_line(line, timeout_ms)) {
            lines.push_back(line);
            if (accept(line)) return lines;
        }
        return {};
    }

    // Close the engine's standard input (end of input).
    void close_input() { referee::close_input(process_); }

    // Wait for the engine to exit, its input left open; its exit status, or -1
    // after a timeout (the engine is then killed) or when a signal ended it.
    // What it wrote and was not read yet can still be read afterwards.
    int wait_exit(int timeout_ms = DEFAULT_TIMEOUT_MS) {
        if (!exited_) {
            referee::ExitReport report = referee::wait_engine(process_, timeout_ms);
            exited_ = true;
            exit_status_ = report.killed || !WIFEXITED(report.status) ? -1 : WEXITSTATUS(report.status);
            process_.pending = report.unread_output;
            process_.closed = true;
        }
        return exit_status_;
    }

private:
    referee::EngineProcess process_;
    bool exited_ = false;
    int exit_status_ = -1;
};
