// SPDX-License-Identifier: MIT
// The cores a render may keep busy at once (-j): every step of every file's
// pipeline (a read, one channel's chunk, a write) holds one while it runs.
// A thread whose next step is ready may take a core again at once, without
// sleeping: handing each core to a sleeping thread in turn costs it the
// wake-up every time. Each pipeline runs at most a few chunks ahead of its
// writer, so every file still gets its share.
#pragma once

#include <stddef.h>

#include <semaphore>

class CoreShare {
  public:
    explicit CoreShare(size_t cores)
        : cores_(cores > 0 ? cores : 1), free_(static_cast<ptrdiff_t>(cores_)) {}
    CoreShare(const CoreShare&) = delete;
    CoreShare& operator=(const CoreShare&) = delete;

    void acquire() { free_.acquire(); }
    void release() { free_.release(); }
    size_t cores() const { return cores_; }

  private:
    const size_t cores_;
    std::counting_semaphore<> free_;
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
