// A signalled/unsignalled flag that threads can wait on without a time limit.
// An auto-reset event lets exactly one wait through per set; a manual-reset
// event stays signalled until reset.
#pragma once

#include <condition_variable>
#include <mutex>

class Event {
public:
    Event(bool manual_reset, bool signalled) : manual_reset_(manual_reset), signalled_(signalled) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void set() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            signalled_ = true;
        }
        if (manual_reset_) changed_.notify_all();
        else changed_.notify_one();
    }

    void reset() {
        std::lock_guard<std::mutex> lock(mutex_);
        signalled_ = false;
    }

    void wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return signalled_; });
        if (!manual_reset_) signalled_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    const bool manual_reset_;
    bool signalled_;
};
