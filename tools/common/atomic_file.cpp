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
#include <sys/stat.h>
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

// Temporary files are created one at a time by the thread that holds
// `creator`, which the signal handler takes too before it removes them: a
// worker thread cannot then create one after the handler has removed the
// others and before the process ends. Once `ending` is set no thread creates
// another. A thread is named by the address of its own `threadMark`, so
// taking and naming the holder is one atomic step: the handler, run on the
// holding thread itself, sees that it holds it.
std::atomic<const void*> creator{nullptr};
std::atomic<bool> ending{false};
thread_local char threadMark;

void takeCreator() {
    const void* none = nullptr;
    while (!creator.compare_exchange_weak(none, &threadMark, std::memory_order_acquire)) {
        none = nullptr; // held for one open call at a time
    }
}

// An exchange, not a plain store: valgrind's race checker then sees the
// release as the atomic step it is.
void releaseCreator() {
    creator.exchange(nullptr, std::memory_order_release);
}

#if !defined(_WIN32)
// Every signal whose default action ends the process and that a handler may
// catch: the terminal's, the timers', the limits', the faults' and abort().
constexpr int endingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#if defined(SIGSTKFLT)
    SIGSTKFLT,
#endif
#if defined(SIGPWR)
    SIGPWR,
#endif
#if defined(SIGPOLL)
    SIGPOLL,
#endif
};
constexpr int signalLimit = 65;
struct sigaction previousActions[signalLimit];

// Only async-signal-safe calls: unlink, sigaction, raise. The action that was
// there before (the default, or a sanitizer's report) then ends the process:
// at once for a sent signal, on the return for a fault.
void removeOnSignal(int signalNumber) {
    ending.store(true);
    // Another thread in the middle of creating a file finishes first, so its
    // file is among those removed; this thread's own open, if interrupted,
    // never goes on, and its name is already in its slot.
    const bool taken = creator.load() != &threadMark;
    if (taken) {
        takeCreator();
    }
    for (int i = 0; i < slotCount; ++i) {
        if (slotStates[i].load() == slotReady) {
            unlink(slotPaths[i]);
        }
    }
    sigaction(signalNumber, &previousActions[signalNumber], nullptr);
    raise(signalNumber);
    // Still here: the action before ours returned (a sanitizer's may). No
    // file is created any more, but nothing waits on this thread.
    if (taken) {
        releaseCreator();
    }
}
#endif

std::string describe(int error) {
    return strerror(error);
}

// A replaced file's owner, group and mode carry over to its replacement, as
// far as the user may set them: the owner for root, the group for a member
// of it. The mode comes last, as a change of owner clears set-id bits.
void keepOwnershipAndMode([[maybe_unused]] int fd, [[maybe_unused]] const std::string& path) {
#if !defined(_WIN32)
    struct stat old {};
    if (stat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) {
        return; // a new file: the umask's mode
    }
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Not root: the group alone, for a member of it; else the user's own.
        const int groupOnly = fchown(fd, static_cast<uid_t>(-1), old.st_gid);
        static_cast<void>(groupOnly);
    }
    const int modeKept = fchmod(fd, old.st_mode & 07777);
    static_cast<void>(modeKept);
#endif
}

// A temporary name of `base` from a process that is gone: ".BASE.PID-N.tmp".
[[maybe_unused]] bool leftoverPid(const std::string& name, const std::string& base, long& pid) {
    const std::string prefix = "." + base + ".";
    const std::string suffix = ".tmp";
    if (name.size() <= prefix.size() + suffix.size() ||
        name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    const std::string middle =
        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const size_t dash = middle.find('-');
    // At most 9 digits: every process id, and none that overflows a long.
    if (dash == 0 || dash == std::string::npos || dash > 9 || dash + 1 == middle.size() ||
        middle.find_first_not_of("0123456789-") != std::string::npos ||
        middle.find('-', dash + 1) != std::string::npos) {
        return false;
    }
    pid = std::stol(middle.substr(0, dash));
    return true;
}

// What runs that were killed (no handler runs for SIGKILL) left for `base`:
// their process no longer exists.
void removeLeftovers([[maybe_unused]] const fs::path& directory,
                     [[maybe_unused]] const std::string& base) {
#if !defined(_WIN32)
    std::error_code code;
    for (fs::directory_iterator it(directory, code), end; !code && it != end; it.increment(code)) {
        const std::string name = it->path().filename().string();
        long pid = 0;
        if (leftoverPid(name, base, pid) && pid != HS1_GETPID() && pid > 0 &&
            kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
#endif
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
    removeLeftovers(directory, base);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string serial = std::to_string(counter++);
        std::string name = "." + base + "." + pid + "-" + serial + ".tmp";
        std::string candidate = (directory / name).string();
        // Known to the signal handler before it exists: a signal between the
        // two would otherwise leave it behind. The name holds our process
        // id, so no other process's file can be removed in its place.
        takeCreator();
        if (ending.load()) {
            releaseCreator();
            error = "cannot write " + path + ": the program is ending";
            return false;
        }
        const int slot = claimSlot(candidate);
#if defined(_WIN32)
        fd_ = ::_open(candidate.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, 0666);
#else
        // Mode 0666 under the umask: the permissions any new file gets.
        fd_ = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
        releaseCreator();
        if (fd_ >= 0) {
            keepOwnershipAndMode(fd_, path);
            temporary_ = candidate;
            path_ = path;
            slot_ = slot;
            return true;
        }
        const int openError = errno;
        releaseSlot(slot);
        errno = openError;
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

bool AtomicFile::close(std::string& error) {
    if (!closeDescriptor()) {
        error = "cannot write " + path_ + ": " + describe(errno);
        discard();
        return false;
    }
    return true;
}

bool AtomicFile::commit(std::string& error) {
    if (temporary_.empty()) {
        error = "nothing to write to " + path_;
        return false;
    }
    if (!close(error)) {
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
    struct sigaction action {};
    action.sa_handler = removeOnSignal;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : endingSignals) {
        if (signalNumber >= signalLimit ||
            sigaction(signalNumber, nullptr, &previousActions[signalNumber]) != 0) {
            continue;
        }
        // An ignored signal (nohup's SIGHUP) stays ignored.
        if (previousActions[signalNumber].sa_handler != SIG_IGN) {
            sigaction(signalNumber, &action, nullptr);
        }
    }
#endif
}
