// An engine as a child process talking over pipes, with bounded waits.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace referee {

struct EngineProcess {
    pid_t pid = -1;
    int to_engine = -1;    // the engine's standard input
    int from_engine = -1;  // the engine's standard output
    std::string pending;   // bytes read past the last complete line
    bool closed = false;   // end of the engine's output seen
};

// Milliseconds of a monotonic clock.
int64_t monotonic_ms();

// Starts command through /bin/sh (exec'ed, so the pid is the engine's own).
// The engine's standard error stays the referee's.
bool start_engine(EngineProcess& engine, const std::string& command);

// Writes line and a line feed; false when the engine no longer reads.
bool send_line(EngineProcess& engine, const std::string& line);
// Writes the bytes exactly as given.
bool send_bytes(EngineProcess& engine, const std::string& bytes);

// Closes the engine's standard input: the end of its input.
void close_input(EngineProcess& engine);

enum class ReadStatus { LINE, TIMEOUT, CLOSED };

// Reads one line (without its line end) until the monotonic deadline.
ReadStatus read_line(EngineProcess& engine, std::string& line, int64_t deadline_ms);

struct ExitReport {
    bool clean = false;         // exited by itself with status 0
    bool killed = false;        // had to be killed after the grace time
    int status = 0;             // raw wait status
    long peak_rss_kib = 0;      // the engine's peak resident size
    std::string unread_output;  // what the engine wrote after the last line read
};

// Sends END (when asked), waits up to grace_ms for the engine to exit, then
// kills it. Always reaps the process.
ExitReport stop_engine(EngineProcess& engine, bool send_end, int grace_ms);

// Waits up to grace_ms for the engine to exit by itself, its input left open,
// then kills it. Always reaps the process.
ExitReport wait_engine(EngineProcess& engine, int grace_ms);

// True when the process has already exited (the exit is reaped by stop_engine).
bool engine_exited(const EngineProcess& engine);

}  // namespace referee
