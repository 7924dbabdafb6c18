#pragma once
// A second start hands its file paths to the running instance, one message per path, in order.

#include "host/process_identity.h"

#include <chrono>
#include <string>
#include <vector>

namespace host {

struct HandOverTimeouts {
    std::chrono::milliseconds readyWait{15000};
    std::chrono::milliseconds sendTimeout{5000};
};

// The paths as the running instance must read them: a relative path means this process's own
// working folder (`workingFolder`), which the running instance does not share, so it is joined
// to it here; absolute paths are kept as given.
std::vector<std::string> absoluteHandOverPaths(const std::vector<std::string>& files,
                                               const std::string& workingFolder);

struct HandOverOutcome {
    int delivered = 0;
    std::vector<std::string> undelivered;  // in the order given
};

// Hands the paths over one by one. Once the running instance stops answering (stopped, hung,
// gone), the paths left are not tried: each would wait out its own time-out for nothing.
HandOverOutcome handOverFiles(const ProcessIdentity& identity, const std::vector<std::string>& files,
                              HandOverTimeouts timeouts = {});

}  // namespace host
