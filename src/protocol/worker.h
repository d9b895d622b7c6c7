// The worker thread of an engine, which runs one think at a time.
#pragma once

#include "core/worker_thread.h"

using Worker = WorkerThread;

struct Engine;

// Start the engine's worker, blocked until woken.
void start_worker(Engine& engine);

// Wait until idle, then end the worker thread.
void stop_worker(Engine& engine);

// Wait without time limit until no think runs or is pending.
void wait_idle(Engine& engine);

// Hand one think to the worker. Call only right after wait_idle.
void wake_worker(Engine& engine);
