#pragma once
// libmpv's client functions, found at run time: the path in LIBMPV_LIBRARY_PATH when it is set
// and loads, else libmpv.so.2, then libmpv.so.1. Loaded once per process and never unloaded.

#include "platform/base/result.h"

#include <mpv/client.h>

#include <string>
#include <vector>

namespace torvelina::mpv {

struct MpvLibrary {
    decltype(&::mpv_create) create = nullptr;
    decltype(&::mpv_initialize) initialize = nullptr;
    decltype(&::mpv_terminate_destroy) terminateDestroy = nullptr;
    decltype(&::mpv_set_option_string) setOptionString = nullptr;
    decltype(&::mpv_set_property_string) setPropertyString = nullptr;
    decltype(&::mpv_get_property) getProperty = nullptr;
    decltype(&::mpv_get_property_string) getPropertyString = nullptr;
    decltype(&::mpv_observe_property) observeProperty = nullptr;
    decltype(&::mpv_command) command = nullptr;
    decltype(&::mpv_command_async) commandAsync = nullptr;
    decltype(&::mpv_wait_event) waitEvent = nullptr;
    decltype(&::mpv_set_wakeup_callback) setWakeupCallback = nullptr;
    decltype(&::mpv_request_log_messages) requestLogMessages = nullptr;
    decltype(&::mpv_free) free = nullptr;
    decltype(&::mpv_error_string) errorString = nullptr;

    std::string path;  // the file that was loaded

    // The process's library, loading it on first use.
    static Result<const MpvLibrary*> instance();
    // The names tried, in order.
    static std::vector<std::string> candidateNames();
};

}  // namespace torvelina::mpv
