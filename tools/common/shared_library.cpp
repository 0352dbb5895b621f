// SPDX-License-Identifier: MIT
#include "shared_library.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#if defined(_WIN32)

namespace {

// "error 126: The specified module could not be found."
std::string lastErrorText() {
    // Read before any other call can replace it.
    const DWORD code = GetLastError();
    char* text = nullptr;
    // The system allocates the buffer and stores its address in `text`, hence the cast. Inserts
    // stay unexpanded, as no arguments are passed.
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string reason = "error " + std::to_string(code);
    if (length > 0 && text) {
        std::string message(text, length);
        // System messages end in a line break, which would split the caller's message.
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
            message.pop_back();
        }
        reason += ": " + message;
    }
    // Frees the system's buffer; a null `text`, when no message was found, is accepted.
    LocalFree(text);
    return reason;
}

} // namespace

bool SharedLibrary::open(const std::filesystem::path& path) {
    close();
    error_.clear();
    // The wide path as it is, separators made the loader's own backslashes.
    std::filesystem::path native = path;
    native.make_preferred();
    handle_ = LoadLibraryW(native.c_str());
    if (!handle_) {
        error_ = lastErrorText();
        return false;
    }
    return true;
}

// Clearing the handle keeps the destructor from freeing it twice. Addresses from symbol() end with
// the unload.
void SharedLibrary::close() {
    if (handle_) {
        FreeLibrary(static_cast<HMODULE>(handle_));
        handle_ = nullptr;
    }
}

void* SharedLibrary::symbol(const char* name) const {
    if (!handle_) {
        return nullptr;
    }
    // Through the generic function type, which any function pointer may take.
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

#else

bool SharedLibrary::open(const std::filesystem::path& path) {
    close();
    error_.clear();
    // RTLD_NOW makes a missing function fail here instead of at its first call.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        // dlerror may return null, from which a std::string cannot be made.
        const char* reason = dlerror();
        error_ = reason ? reason : "unknown error";
        return false;
    }
    return true;
}

void SharedLibrary::close() {
    if (handle_) {
        dlclose(handle_);
        handle_ = nullptr;
    }
}

void* SharedLibrary::symbol(const char* name) const {
    // A null handle is RTLD_DEFAULT on Linux: dlsym would search the whole process and could find
    // another library's symbol.
    return handle_ ? dlsym(handle_, name) : nullptr;
}

#endif
