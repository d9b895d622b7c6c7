/*
 * Runs each think on a second thread: wait_idle, then wake_worker lets the loop run
 * think_and_reply once, after which idle is set again.
 */
#include "protocol/worker.h"

#include "protocol/engine.h"
#include "protocol/move_request.h"

namespace {

void worker_body(Engine& engine) {
    Worker& worker = engine.worker;
    for (;;) {
        worker.think.wait();
        if (worker.quit) return;
        think_and_reply(engine);
        worker.idle.set();
    }
}

}  // namespace

void start_worker(Engine& engine) { engine.worker.thread = std::thread(worker_body, std::ref(engine)); }

void stop_worker(Engine& engine) {
    Worker& worker = engine.worker;
    if (!worker.thread.joinable()) return;
    worker.idle.wait();
    worker.quit = true;
    worker.think.set();
    worker.thread.join();
}

void wait_idle(Engine& engine) { engine.worker.idle.wait(); }

void wake_worker(Engine& engine) {
    // Reset before set: otherwise a quick think could signal idle first and lose that signal here.
    engine.worker.idle.reset();
    engine.worker.think.set();
}
