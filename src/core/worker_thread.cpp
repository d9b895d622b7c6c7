/*
 * Loops a thread between waiting on go and signalling idle; stopping wakes it once more with quit
 * set.
 */
#include "core/worker_thread.h"

namespace {

void worker_body(WorkerThread& worker, void (*work)(void*), void* context) {
    for (;;) {
        worker.go.wait();
        if (worker.quit) return;
        work(context);
        worker.idle.set();
    }
}

}  // namespace

void start_worker_thread(WorkerThread& worker, void (*work)(void*), void* context) {
    worker.thread = std::thread(worker_body, std::ref(worker), work, context);
}

void stop_worker_thread(WorkerThread& worker) {
    if (!worker.thread.joinable()) return;
    // Without this wait, a run already handed over could see quit and be skipped.
    worker.idle.wait();
    worker.quit = true;
    worker.go.set();
    worker.thread.join();
}
