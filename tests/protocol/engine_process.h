// End-to-end test helper: runs the real engine binary as a child process
// with pipes on its standard input and output (POSIX only).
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

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

class EngineProcess {
public:
    static constexpr int DEFAULT_TIMEOUT_MS = 30000;

#ifdef MORVIK_BINARY
    EngineProcess() : EngineProcess(MORVIK_BINARY) {}
#endif

    explicit EngineProcess(const std::string& binary) {
        signal(SIGPIPE, SIG_IGN);  // writing to an engine that has exited must not kill the test
        int to_child[2], from_child[2];
        if (pipe(to_child) != 0) return;
        if (pipe(from_child) != 0) {
            close(to_child[0]);
            close(to_child[1]);
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            dup2(to_child[0], STDIN_FILENO);
            dup2(from_child[1], STDOUT_FILENO);
            close(to_child[0]);
            close(to_child[1]);
            close(from_child[0]);
            close(from_child[1]);
            execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(to_child[0]);
        close(from_child[1]);
        to_engine_ = to_child[1];
        from_engine_ = from_child[0];
        fcntl(to_engine_, F_SETFD, FD_CLOEXEC);
        fcntl(from_engine_, F_SETFD, FD_CLOEXEC);
        if (pid_ < 0) {
            close_input();
            close(from_engine_);
            from_engine_ = -1;
        }
    }

    ~EngineProcess() {
        close_input();
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (from_engine_ >= 0) close(from_engine_);
    }

    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    bool running() const { return pid_ > 0 && !exited_; }

    // Write one line (a line feed is appended). False if the engine no longer reads.
    bool send(const std::string& line) { return send_raw(line + "\n"); }

    // Write bytes exactly as given.
    bool send_raw(const std::string& bytes) {
        size_t written = 0;
        while (to_engine_ >= 0 && written < bytes.size()) {
            const ssize_t n = write(to_engine_, bytes.data() + written, bytes.size() - written);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            written += static_cast<size_t>(n);
        }
        return to_engine_ >= 0;
    }

    // The next reply line without its line end. False on timeout or end of output.
    bool read_line(std::string& line, int timeout_ms = DEFAULT_TIMEOUT_MS) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            const size_t end = pending_.find('\n');
            if (end != std::string::npos) {
                line = pending_.substr(0, end);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                pending_.erase(0, end + 1);
                return true;
            }
            if (from_engine_ < 0) return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0) return false;
            pollfd readable{from_engine_, POLLIN, 0};
            const int ready = poll(&readable, 1, static_cast<int>(left));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return false;
            char buffer[4096];
            const ssize_t n = read(from_engine_, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                close(from_engine_);
                from_engine_ = -1;
                continue;  // a last line without a line end is not a line
            }
            pending_.append(buffer, static_cast<size_t>(n));
        }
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
    void close_input() {
        if (to_engine_ >= 0) close(to_engine_);
        to_engine_ = -1;
    }

    // Wait for the engine to exit; its exit status, or -1 after a timeout
    // (the engine is then killed) or when a signal ended it.
    int wait_exit(int timeout_ms = DEFAULT_TIMEOUT_MS) {
        if (pid_ <= 0) return -1;
        if (exited_) return exit_status_;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            int status = 0;
            const pid_t done = waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                exited_ = true;
                exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return exit_status_;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
                exited_ = true;
                exit_status_ = -1;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

private:
    pid_t pid_ = -1;
    int to_engine_ = -1;
    int from_engine_ = -1;
    bool exited_ = false;
    int exit_status_ = -1;
    std::string pending_;
};
