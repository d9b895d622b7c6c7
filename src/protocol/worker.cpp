/*
 * Runs think_and_reply on an engine's own worker thread, through the generic worker_thread calls.
 */
#include "protocol/worker.h"

#include "protocol/engine.h"
#include "protocol/move_request.h"

namespace {

void think(void* engine) { think_and_reply(*static_cast<Engine*>(engine)); }

}  // namespace

// think casts this untyped pointer back to Engine, so both must agree on the type.
void start_worker(Engine& engine) { start_worker_thread(engine.worker, think, &engine); }

void stop_worker(Engine& engine) { stop_worker_thread(engine.worker); }

void wait_idle(Engine& engine) { wait_worker_thread(engine.worker); }

void wake_worker(Engine& engine) { wake_worker_thread(engine.worker); }
