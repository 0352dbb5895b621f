// SPDX-License-Identifier: MIT
// A file's chunks with their steps overlapped: reading, each processor's
// channels and writing on threads of their own, a few chunks apart, each step on a core of
// `cores`, which the other files of a batch share. For a file that has more
// cores than one to itself; the file is the same as when one thread takes
// every step of every chunk in turn.
#pragma once

#include <functional>
#include <string>

#include "core_share.h"
#include "render_chunk.h"

// `progress` is told the frames written so far, from the calling thread, which
// does the writing. False, with `error` set, when the writer fails.
bool renderChunksOverlapped(ChunkSteps& steps, CoreShare& cores,
                            const std::function<void(int64_t)>& progress, std::string& error);
