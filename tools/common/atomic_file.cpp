// SPDX-License-Identifier: MIT
#include "atomic_file.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>

#include <atomic>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#define HS1_GETPID _getpid
#else
#include <unistd.h>
#define HS1_GETPID getpid
#endif

namespace fs = std::filesystem;

namespace {

// Temporary names for the signal handler, in storage it may read without
// allocating: enough for every file a batch of renders writes at once. A
// slot's path is complete once its state is `ready`.
constexpr int slotCount = 272;
constexpr size_t slotPathSize = 4096;
enum SlotState : int { slotFree, slotFilling, slotReady };
char slotPaths[slotCount][slotPathSize];
std::atomic<int> slotStates[slotCount];

int claimSlot(const std::string& path) {
    if (path.size() >= slotPathSize) {
        return -1;
    }
    for (int i = 0; i < slotCount; ++i) {
        int expected = slotFree;
        if (slotStates[i].compare_exchange_strong(expected, slotFilling)) {
            memcpy(slotPaths[i], path.c_str(), path.size() + 1);
            slotStates[i].store(slotReady);
            return i;
        }
    }
    return -1; // still written atomically; only a signal could leave it behind
}

void releaseSlot(int slot) {
    if (slot >= 0) {
        slotStates[slot].store(slotFree);
    }
}

[[maybe_unused]] void removeOnSignal(int signalNumber) {
    for (int i = 0; i < slotCount; ++i) {
        if (slotStates[i].load() == slotReady) {
#if defined(_WIN32)
            _unlink(slotPaths[i]);
#else
            unlink(slotPaths[i]);
#endif
        }
    }
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

std::string describe(int error) {
    return strerror(error);
}

} // namespace

bool AtomicFile::open(const std::string& path, std::string& error) {
    discard();
    fs::path final(path);
    fs::path directory = final.parent_path().empty() ? fs::path(".") : final.parent_path();
    std::error_code code;
    if (!fs::is_directory(directory, code)) {
        error = "cannot write " + path + ": no directory " + directory.string();
        return false;
    }
    if (fs::is_directory(final, code)) {
        error = "cannot write " + path + ": it is a directory";
        return false;
    }
    static std::atomic<unsigned> counter{0};
    const std::string base = final.filename().string();
    const std::string pid = std::to_string(HS1_GETPID());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string serial = std::to_string(counter++);
        std::string name = "." + base + "." + pid + "-" + serial + ".tmp";
        std::string candidate = (directory / name).string();
#if defined(_WIN32)
        fd_ = ::_open(candidate.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, 0666);
#else
        // Mode 0666 under the umask: the permissions any new file gets.
        fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
        if (fd_ >= 0) {
            temporary_ = candidate;
            path_ = path;
            slot_ = claimSlot(temporary_);
            return true;
        }
        if (errno != EEXIST) {
            error = "cannot write in " + directory.string() + ": " + describe(errno);
            return false;
        }
    }
    error = "cannot find a free temporary name in " + directory.string();
    return false;
}

bool AtomicFile::closeDescriptor() {
    if (fd_ < 0) {
        return true;
    }
#if defined(_WIN32)
    int result = ::_close(fd_);
#else
    int result = ::close(fd_);
#endif
    fd_ = -1;
    return result == 0;
}

bool AtomicFile::commit(std::string& error) {
    if (temporary_.empty()) {
        error = "nothing to write to " + path_;
        return false;
    }
    if (!closeDescriptor()) {
        error = "cannot write " + path_ + ": " + describe(errno);
        discard();
        return false;
    }
    std::error_code code;
    fs::rename(temporary_, path_, code);
    if (code) {
        error = "cannot write " + path_ + ": " + code.message();
        discard();
        return false;
    }
    releaseSlot(slot_);
    slot_ = -1;
    temporary_.clear();
    return true;
}

void AtomicFile::discard() {
    closeDescriptor();
    if (!temporary_.empty()) {
        std::error_code code;
        fs::remove(temporary_, code);
        temporary_.clear();
    }
    releaseSlot(slot_);
    slot_ = -1;
}

bool writeFileAtomically(const std::string& path, const std::string& content, std::string& error) {
    AtomicFile file;
    if (!file.open(path, error)) {
        return false;
    }
    size_t done = 0;
    while (done < content.size()) {
        size_t piece = content.size() - done;
#if defined(_WIN32)
        int written = ::_write(file.descriptor(), content.data() + done,
                               static_cast<unsigned>(piece > 1u << 30 ? 1u << 30 : piece));
#else
        ssize_t written = ::write(file.descriptor(), content.data() + done, piece);
#endif
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            error = "cannot write " + path + ": " + describe(errno);
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return file.commit(error);
}

void removeTemporaryFilesOnSignals() {
#if !defined(_WIN32)
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        signal(signalNumber, removeOnSignal);
    }
#endif
}
