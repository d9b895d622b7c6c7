// The worker thread of an engine and the two events through which the
// command thread hands it one think at a time.
#pragma once

#include <thread>

#include "core/event.h"

struct Worker {
    Event think{false, false};  // auto-reset: one think per set
    Event idle{true, true};     // manual reset: set while no think runs or is pending
    bool quit = false;          // written only while idle, before think is set
    std::thread thread;
};

struct Engine;

// Start the engine's worker, blocked until woken.
void start_worker(Engine& engine);

// Wait until idle, then end the worker thread.
void stop_worker(Engine& engine);

// Wait without time limit until no think runs or is pending.
void wait_idle(Engine& engine);

// Hand one think to the worker. Call only right after wait_idle.
void wake_worker(Engine& engine);
