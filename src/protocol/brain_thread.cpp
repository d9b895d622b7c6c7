#include "protocol/brain_thread.h"

#include <mutex>
#include <thread>

#include "protocol/event.h"
#include "protocol/move_request.h"

namespace {

// Never destroyed: the worker stays blocked on think_event while the process
// ends, and a condition variable must not be torn down under a waiter.
Event& think_event() {
    static Event* event = new Event(false, false);
    return *event;
}

Event& idle_event() {
    static Event* event = new Event(true, true);
    return *event;
}

void brain_thread_body() {
    for (;;) {
        think_event().wait();
        think_and_reply();
        idle_event().set();
    }
}

}  // namespace

void start_brain_thread() {
    static std::once_flag started;
    std::call_once(started, [] {
        think_event();
        std::thread(brain_thread_body).detach();
        idle_event();
    });
}

void wait_idle() { idle_event().wait(); }

void wake_brain() {
    idle_event().reset();
    think_event().set();
}
