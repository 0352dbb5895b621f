// The cores a render may keep busy at once (-j): every step of every file's
// pipeline (a read, one channel's chunk, a write) holds one while it runs.
// Handed out first come, first served, so that every file of a batch moves
// on at the same pace and none is left alone at the end.
#pragma once

#include <stddef.h>

#include <condition_variable>
#include <deque>
#include <mutex>

class CoreShare {
  public:
    explicit CoreShare(size_t cores) : free_(cores > 0 ? cores : 1) {}
    CoreShare(const CoreShare&) = delete;
    CoreShare& operator=(const CoreShare&) = delete;

    void acquire();
    void release();

  private:
    struct Waiter {
        std::condition_variable woken;
        bool granted = false;
    };

    std::mutex mutex_;
    size_t free_;
    std::deque<Waiter*> waiting_;
};

// Holds one core for a scope.
class CoreTurn {
  public:
    explicit CoreTurn(CoreShare& share) : share_(share) { share_.acquire(); }
    ~CoreTurn() { share_.release(); }
    CoreTurn(const CoreTurn&) = delete;
    CoreTurn& operator=(const CoreTurn&) = delete;

  private:
    CoreShare& share_;
};
