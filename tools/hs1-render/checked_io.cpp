// SPDX-License-Identifier: MIT
#include "checked_io.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Large enough that a system call costs little per byte, small enough that
// the buffers of a batch's files stay in the shared cache.
constexpr size_t pendingCapacity = size_t{256} << 10;

CheckedFile* fileOf(void* user) {
    return static_cast<CheckedFile*>(user);
}

void note(CheckedFile* file, int error) {
    if (file->firstError == 0) {
        file->firstError = error;
    }
}

// Short writes are carried on; a failure is remembered and reported short.
size_t writeAll(CheckedFile* file, const char* data, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t put = write(file->fd, data + done, count - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            note(file, put < 0 ? errno : ENOSPC);
            break;
        }
        done += static_cast<size_t>(put);
    }
    return done;
}

sf_count_t fileLength(void* user) {
    CheckedFile* file = fileOf(user);
    if (!flushCheckedFile(*file)) {
        return -1;
    }
    struct stat status {};
    if (fstat(file->fd, &status) != 0) {
        note(file, errno);
        return -1;
    }
    return status.st_size;
}

sf_count_t seekTo(sf_count_t offset, int whence, void* user) {
    CheckedFile* file = fileOf(user);
    if (!flushCheckedFile(*file)) {
        return -1;
    }
    off_t at = lseek(file->fd, offset, whence);
    if (at < 0) {
        note(file, errno);
    }
    return at;
}

sf_count_t readInto(void* data, sf_count_t count, void* user) {
    CheckedFile* file = fileOf(user);
    if (!flushCheckedFile(*file)) {
        return 0;
    }
    sf_count_t done = 0;
    while (done < count) {
        ssize_t got =
            read(file->fd, static_cast<char*>(data) + done, static_cast<size_t>(count - done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            note(file, errno);
        }
        if (got <= 0) {
            break;
        }
        done += got;
    }
    return done;
}

// Gathered into large writes. A failure, of these bytes or of pending ones,
// is reported short.
sf_count_t writeFrom(const void* data, sf_count_t count, void* user) {
    CheckedFile* file = fileOf(user);
    const auto bytes = static_cast<size_t>(count);
    if (file->pending.size() + bytes > pendingCapacity && !flushCheckedFile(*file)) {
        return 0;
    }
    if (bytes >= pendingCapacity) {
        return static_cast<sf_count_t>(writeAll(file, static_cast<const char*>(data), bytes));
    }
    // Allocated once, at its full size: growing it would copy it and take
    // the process's memory map time and again.
    file->pending.reserve(pendingCapacity);
    const char* from = static_cast<const char*>(data);
    file->pending.insert(file->pending.end(), from, from + bytes);
    return count;
}

sf_count_t position(void* user) {
    CheckedFile* file = fileOf(user);
    if (!flushCheckedFile(*file)) {
        return -1;
    }
    off_t at = lseek(file->fd, 0, SEEK_CUR);
    if (at < 0) {
        note(file, errno);
    }
    return at;
}

SF_VIRTUAL_IO calls = {fileLength, seekTo, readInto, writeFrom, position};

} // namespace

bool flushCheckedFile(CheckedFile& file) {
    const size_t count = file.pending.size();
    const size_t done = writeAll(&file, file.pending.data(), count);
    file.pending.clear();
    return done == count;
}

SF_VIRTUAL_IO* checkedFileCalls() {
    return &calls;
}
