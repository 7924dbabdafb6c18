/*
 * Loads libmpv at run time and hands out one table of its client functions for the whole process.
 * instance() goes through candidateNames() in order, and open() turns each name into a filled
 * table or an error text. The first complete library wins and is kept until the process ends.
 */
#include "app/mpv_audio_backend/mpv_library.h"

#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#include <mutex>

namespace torvelina::mpv {

namespace {

// Fills one function pointer and tells whether the symbol exists. The type comes from the target
// field, so that declaration must match libmpv's signature.
template <class F>
bool bind(void* handle, const char* name, F& target) {
    target = reinterpret_cast<F>(dlsym(handle, name));
    return target != nullptr;
}

Result<MpvLibrary> open(const std::string& path) {
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps
    // libmpv's symbols from serving other libraries.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        return Result<MpvLibrary>::failure(why ? why : path);
    }
    MpvLibrary lib;
    lib.path = path;
    const bool complete =
        bind(handle, "mpv_create", lib.create) && bind(handle, "mpv_initialize", lib.initialize) &&
        bind(handle, "mpv_terminate_destroy", lib.terminateDestroy) &&
        bind(handle, "mpv_set_option_string", lib.setOptionString) &&
        bind(handle, "mpv_set_property_string", lib.setPropertyString) &&
        bind(handle, "mpv_get_property", lib.getProperty) &&
        bind(handle, "mpv_get_property_string", lib.getPropertyString) &&
        bind(handle, "mpv_observe_property", lib.observeProperty) &&
        bind(handle, "mpv_command", lib.command) && bind(handle, "mpv_command_async", lib.commandAsync) &&
        bind(handle, "mpv_wait_event", lib.waitEvent) &&
        bind(handle, "mpv_set_wakeup_callback", lib.setWakeupCallback) &&
        bind(handle, "mpv_request_log_messages", lib.requestLogMessages) &&
        bind(handle, "mpv_free", lib.free) && bind(handle, "mpv_error_string", lib.errorString);
    if (!complete) {
        // On success the library stays open, because the table's pointers lead into it.
        dlclose(handle);
        return Result<MpvLibrary>::failure(path + " lacks libmpv's client functions");
    }
    return lib;
}

}  // namespace

std::vector<std::string> MpvLibrary::candidateNames() {
    std::vector<std::string> names;
    // An empty variable counts as unset.
    if (const char* configured = std::getenv("LIBMPV_LIBRARY_PATH"); configured && *configured)
        names.emplace_back(configured);
    names.emplace_back("libmpv.so.2");
    names.emplace_back("libmpv.so.1");
    return names;
}

Result<const MpvLibrary*> MpvLibrary::instance() {
    static std::mutex mutex;
    static std::unique_ptr<MpvLibrary> loaded;
    // The lock covers loading too, so threads arriving together cannot load twice. Failures are
    // not remembered: a later call tries again.
    std::lock_guard lock(mutex);
    if (loaded) return static_cast<const MpvLibrary*>(loaded.get());
    std::string tried;
    for (const std::string& name : candidateNames()) {
        Result<MpvLibrary> lib = open(name);
        if (lib.ok()) {
            loaded = std::make_unique<MpvLibrary>(std::move(lib).value());
            return static_cast<const MpvLibrary*>(loaded.get());
        }
        tried += (tried.empty() ? "" : "; ") + lib.errorMessage();
    }
    return Result<const MpvLibrary*>::failure("MpvLibrary: libmpv could not be loaded (" + tried + ")");
}

}  // namespace torvelina::mpv
