// SPDX-License-Identifier: MIT
// Preloaded into hs1-render to make a full disk happen on cue: writes to files
// whose path contains HS1_FAIL_PATH fail with ENOSPC once HS1_FAIL_AFTER bytes
// have reached the file, or, with HS1_FAIL_AFTER=close, their close does.
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>

namespace {

constexpr int maxDescriptors = 4096;
// Atomic: the workers of a batch write and close files at once, and a closed
// descriptor's number comes back for another thread's next file.
std::atomic<long long> writtenTo[maxDescriptors];

bool watched(int fd) {
    const char* part = getenv("HS1_FAIL_PATH");
    if (!part || fd < 0 || fd >= maxDescriptors) {
        return false;
    }
    char link[64];
    char target[PATH_MAX] = {};
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t length = readlink(link, target, sizeof target - 1);
    return length > 0 && strstr(target, part) != nullptr;
}

bool failsAtClose() {
    const char* after = getenv("HS1_FAIL_AFTER");
    return after && strcmp(after, "close") == 0;
}

template <typename Function> Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" ssize_t write(int fd, const void* data, size_t count) {
    static auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    if (watched(fd) && !failsAtClose()) {
        const long long limit = atoll(getenv("HS1_FAIL_AFTER") ? getenv("HS1_FAIL_AFTER") : "0");
        const long long room = limit - writtenTo[fd];
        if (room <= 0) {
            errno = ENOSPC;
            return -1;
        }
        if (static_cast<long long>(count) > room) {
            count = static_cast<size_t>(room); // a short write, as a filling disk gives
        }
    }
    ssize_t put = real(fd, data, count);
    if (put > 0 && fd >= 0 && fd < maxDescriptors) {
        writtenTo[fd] += put;
    }
    return put;
}

extern "C" int close(int fd) {
    static auto real = next<int (*)(int)>("close");
    const bool fail = watched(fd) && failsAtClose();
    if (fd >= 0 && fd < maxDescriptors) {
        writtenTo[fd] = 0;
    }
    int result = real(fd);
    if (fail) {
        errno = ENOSPC; // what a network or quota file system reports late
        return -1;
    }
    return result;
}
