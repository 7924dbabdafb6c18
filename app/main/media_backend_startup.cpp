#include "app/main/media_backend_startup.h"

namespace torvelina {
namespace {
MediaBackendStartupSettings& current() {
    static MediaBackendStartupSettings settings;
    return settings;
}
}  // namespace

void configureMediaPlayerBackend(const MediaBackendStartupSettings& settings) { current() = settings; }

const MediaBackendStartupSettings& configuredMediaBackendSettings() { return current(); }

}  // namespace torvelina
