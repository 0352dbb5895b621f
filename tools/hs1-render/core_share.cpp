#include "core_share.h"

void CoreShare::acquire() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (free_ > 0 && waiting_.empty()) {
        --free_;
        return;
    }
    // Each waiter sleeps on its own condition: a release wakes one thread.
    Waiter self;
    waiting_.push_back(&self);
    self.woken.wait(lock, [&] { return self.granted; });
}

void CoreShare::release() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (waiting_.empty()) {
        ++free_;
        return;
    }
    Waiter* next = waiting_.front();
    waiting_.pop_front();
    next->granted = true;
    // Under the lock: the waiter's condition lives on its stack until it sees this.
    next->woken.notify_one();
}
