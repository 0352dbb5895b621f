// SPDX-License-Identifier: MIT
// Which file of a batch each worker renders its next chunk of, when every
// chunk is rendered start to end by one worker. After each chunk a worker
// hands its file back and takes, of the open files that no worker holds, the
// one with the most work left (its own again on a tie), so that the files
// end together and no core idles at the end. A worker that rendered its
// chunk clearly slower than the workers do on average (another program
// shares its core) takes the free file with the least left instead, and near
// the end, when only its own file is free, leaves that to a faster worker:
// no file waits for a slow worker at the end. Files are opened in their
// order, a few at a time.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <mutex>
#include <vector>

class FileTurns {
  public:
    static constexpr size_t none = static_cast<size_t>(-1);

    // `work`: what each file has to do, in any unit that its render's time
    // grows with. At most `openAtOnce` files are open at once (at least one).
    FileTurns(const std::vector<int64_t>& work, size_t openAtOnce);

    // Hands back `file` (none on a worker's first call) with `left` of its
    // work still to do, 0 when it is done or given up, which closes it, at
    // time `now` (in any unit that only grows). Then takes the file to work
    // on next: one not yet opened while there is room, which `opens` says and
    // the worker opens, else as above. none when no file is left for this
    // worker: it is not needed any more.
    size_t next(size_t file, int64_t left, int64_t now, bool& opens);

  private:
    struct Turn {
        int64_t left;
        int64_t takenAt = 0;
        bool held = false;
    };

    // Whether the chunk just handed back took clearly longer for its work
    // than chunks do on average.
    bool slowChunk(const Turn& turn, int64_t left, int64_t now);
    // Of the files no worker holds, the one with the most (or the least) work
    // left, `own` on a tie; `count` of them.
    size_t freeFile(bool mostLeft, size_t own, size_t& count) const;

    std::mutex mutex_;
    std::vector<Turn> turns_;
    std::vector<size_t> open_; // opened and not yet done
    size_t nextToOpen_ = 0;
    const size_t openAtOnce_;
    size_t workers_ = 0; // that have not left
    // Every handed-back chunk's work and time, for the average pace.
    int64_t workDone_ = 0;
    int64_t timeTaken_ = 0;
};
