// SPDX-License-Identifier: MIT
#include "checked_io.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

CheckedFile* fileOf(void* user) {
    return static_cast<CheckedFile*>(user);
}

void note(CheckedFile* file, int error) {
    if (file->firstError == 0) {
        file->firstError = error;
    }
}

sf_count_t fileLength(void* user) {
    CheckedFile* file = fileOf(user);
    struct stat status {};
    if (fstat(file->fd, &status) != 0) {
        note(file, errno);
        return -1;
    }
    return status.st_size;
}

sf_count_t seekTo(sf_count_t offset, int whence, void* user) {
    CheckedFile* file = fileOf(user);
    off_t at = lseek(file->fd, offset, whence);
    if (at < 0) {
        note(file, errno);
    }
    return at;
}

sf_count_t readInto(void* data, sf_count_t count, void* user) {
    CheckedFile* file = fileOf(user);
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

// Short writes are carried on; a failure is remembered and reported short.
sf_count_t writeFrom(const void* data, sf_count_t count, void* user) {
    CheckedFile* file = fileOf(user);
    sf_count_t done = 0;
    while (done < count) {
        ssize_t put = write(file->fd, static_cast<const char*>(data) + done,
                            static_cast<size_t>(count - done));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            note(file, put < 0 ? errno : ENOSPC);
            break;
        }
        done += put;
    }
    return done;
}

sf_count_t position(void* user) {
    CheckedFile* file = fileOf(user);
    off_t at = lseek(file->fd, 0, SEEK_CUR);
    if (at < 0) {
        note(file, errno);
    }
    return at;
}

SF_VIRTUAL_IO calls = {fileLength, seekTo, readInto, writeFrom, position};

} // namespace

SF_VIRTUAL_IO* checkedFileCalls() {
    return &calls;
}
