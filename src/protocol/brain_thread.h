// The worker thread and the two events through which the command thread hands
// it one think at a time.
#pragma once

// Start the worker (blocked until woken). Only the first call of a process
// starts it; later calls do nothing.
void start_brain_thread();

// Wait without time limit until no think runs or is pending.
void wait_idle();

// Hand one think to the worker. Call only right after wait_idle.
void wake_brain();
