#include "engine_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

namespace referee {

int64_t monotonic_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool start_engine(EngineProcess& engine, const std::string& command) {
    // A dead engine must show up as a failed write, not kill the referee.
    signal(SIGPIPE, SIG_IGN);
    int to_child[2], from_child[2];
    // Close-on-exec from the start: an engine started meanwhile by another
    // thread must not inherit these ends and hold the pipes open.
    if (pipe2(to_child, O_CLOEXEC) != 0) return false;
    if (pipe2(from_child, O_CLOEXEC) != 0) {
        close(to_child[0]);
        close(to_child[1]);
        return false;
    }
    std::string shell_command = "exec " + command;
    pid_t pid = fork();
    if (pid < 0) {
        for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]}) close(fd);
        return false;
    }
    if (pid == 0) {
        setpgid(0, 0);
        dup2(to_child[0], STDIN_FILENO);
        dup2(from_child[1], STDOUT_FILENO);
        for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]}) close(fd);
        execl("/bin/sh", "sh", "-c", shell_command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    engine = EngineProcess{};
    engine.pid = pid;
    engine.to_engine = to_child[1];
    engine.from_engine = from_child[0];
    return true;
}

bool send_line(EngineProcess& engine, const std::string& line) { return send_bytes(engine, line + "\n"); }

bool send_bytes(EngineProcess& engine, const std::string& text) {
    if (engine.to_engine < 0) return false;
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(engine.to_engine, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

ReadStatus read_line(EngineProcess& engine, std::string& line, int64_t deadline_ms) {
    for (;;) {
        size_t end = engine.pending.find('\n');
        if (end != std::string::npos) {
            line.assign(engine.pending, 0, end);
            engine.pending.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return ReadStatus::LINE;
        }
        if (engine.closed) {
            if (engine.pending.empty()) return ReadStatus::CLOSED;
            line.swap(engine.pending);  // a last line without its line feed
            engine.pending.clear();
            return ReadStatus::LINE;
        }
        int64_t wait = deadline_ms - monotonic_ms();
        if (wait <= 0) return ReadStatus::TIMEOUT;
        pollfd fd{engine.from_engine, POLLIN, 0};
        int ready = poll(&fd, 1, static_cast<int>(wait > 1000000 ? 1000000 : wait));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;  // the deadline is checked above
        char buffer[4096];
        ssize_t n = read(engine.from_engine, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            engine.closed = true;
            continue;
        }
        engine.pending.append(buffer, static_cast<size_t>(n));
    }
}

namespace {

// Waits up to wait_ms for output and keeps it (up to a bound) with the unread
// bytes; false when none came or the output has ended.
bool keep_output(EngineProcess& engine, int wait_ms) {
    if (engine.from_engine < 0) return false;
    pollfd fd{engine.from_engine, POLLIN, 0};
    if (poll(&fd, 1, wait_ms) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(engine.from_engine, buffer, sizeof buffer);
    if (n <= 0) {
        close(engine.from_engine);
        engine.from_engine = -1;
        return false;
    }
    if (engine.pending.size() < (1u << 20)) engine.pending.append(buffer, static_cast<size_t>(n));
    return true;
}

}  // namespace

bool engine_exited(const EngineProcess& engine) {
    if (engine.pid <= 0) return true;
    siginfo_t info{};
    info.si_pid = 0;
    // WNOWAIT leaves the process to be reaped by stop_engine with its usage figures.
    if (waitid(P_PID, static_cast<id_t>(engine.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return true;
    return info.si_pid != 0;
}

void close_input(EngineProcess& engine) {
    if (engine.to_engine >= 0) close(engine.to_engine);
    engine.to_engine = -1;
}

ExitReport stop_engine(EngineProcess& engine, bool send_end, int grace_ms) {
    if (engine.pid > 0 && send_end) send_line(engine, "END");
    close_input(engine);
    return wait_engine(engine, grace_ms);
}

ExitReport wait_engine(EngineProcess& engine, int grace_ms) {
    ExitReport report;
    if (engine.pid <= 0) return report;
    int64_t deadline = monotonic_ms() + grace_ms;
    int status = 0;
    rusage usage{};
    pid_t done = 0;
    for (;;) {
        done = wait4(engine.pid, &status, WNOHANG, &usage);
        if (done == engine.pid || (done < 0 && errno != EINTR)) break;
        if (monotonic_ms() >= deadline) {
            kill(-engine.pid, SIGKILL);
            kill(engine.pid, SIGKILL);
            report.killed = true;
            while ((done = wait4(engine.pid, &status, 0, &usage)) < 0 && errno == EINTR) {}
            break;
        }
        // Drain the output so an engine blocked on a full pipe can reach END.
        if (engine.from_engine < 0 || !keep_output(engine, 10)) usleep(10000);
    }
    // What is left in the pipe; bounded, as a stray child may still write.
    for (int reads = 0; reads < 256 && keep_output(engine, 0); ++reads) {}
    if (engine.from_engine >= 0) close(engine.from_engine);
    engine.from_engine = -1;
    report.unread_output.swap(engine.pending);
    if (done == engine.pid) {
        report.status = status;
        report.clean = !report.killed && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        report.peak_rss_kib = usage.ru_maxrss;
    }
    engine.pid = -1;
    return report;
}

}  // namespace referee
