// SPDX-License-Identifier: MIT
#include "file_limit.h"

#include <sys/resource.h>

#include <filesystem>
#include <system_error>

namespace {

constexpr size_t descriptorsPerWorker = 4; // input, output, read-back, one spare
constexpr size_t spareDescriptors = 8;     // the plug-in's, libraries', stdio's own

size_t openDescriptors() {
    size_t count = 0;
    std::error_code code;
    // An unreadable directory ends the loop without an exception, leaving the count reached so
    // far. The descriptor that the listing itself holds is counted too.
    for (std::filesystem::directory_iterator it("/proc/self/fd", code), end; !code && it != end;
         it.increment(code)) {
        ++count;
    }
    return count;
}

} // namespace

size_t workersWithinFileLimit(size_t wanted) {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return wanted;
    }
    const size_t used = openDescriptors() + spareDescriptors;
    const auto available = static_cast<size_t>(limit.rlim_cur);
    // Compared before subtracting, since the unsigned difference would wrap. With a limit of 1024
    // and 12 open, (1024 - 20) / 4 leaves room for 251 workers.
    const size_t room = available > used ? (available - used) / descriptorsPerWorker : 0;
    if (room == 0) {
        return 1;
    }
    return wanted < room ? wanted : room;
}
