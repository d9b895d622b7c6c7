// A thread that runs one piece of work each time it is woken, and the two
// events through which its owner hands the work over.
#pragma once

#include <thread>

#include "core/event.h"

struct WorkerThread {
    Event go{false, false};  // auto-reset: one run per set
    Event idle{true, true};  // manual reset: set while no run is under way or pending
    bool quit = false;       // written only while idle, before go is set
    std::thread thread;
};

// Start the thread, blocked until woken; each wake runs work(context) once.
// Throws what std::thread throws when the system gives no thread.
void start_worker_thread(WorkerThread& worker, void (*work)(void*), void* context);

// Wait until idle, then end the thread; nothing when it never started.
void stop_worker_thread(WorkerThread& worker);

// Wait without time limit until no run is under way or pending.
inline void wait_worker_thread(WorkerThread& worker) { worker.idle.wait(); }

// Hand the thread one run. Call only while it is idle.
inline void wake_worker_thread(WorkerThread& worker) {
    worker.idle.reset();
    worker.go.set();
}
