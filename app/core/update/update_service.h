#pragma once
// The manual update check: asks the update endpoint for "/update-linux.json" through the shared
// cloud client (12 s for the whole answer, at most 64 KiB), and says whether a newer build exists.
// It downloads and runs nothing: a newer build is offered by its page, opened in the browser.

#include "app/core/network/cloud_http_client.h"
#include "app/core/storage/preferences_store.h"
#include "app/core/update/update_installer.h"
#include "app/core/update/update_manifest.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace torvelina {

struct UpdateCheck {
    std::optional<UpdateManifest> manifest;  // set: a newer build exists
    bool ok = false;                         // false: the check failed
};

class UpdateService {
public:
    static constexpr const char* kManifestPath = "/update-linux.json";
    static constexpr std::chrono::seconds kAnswerLimit{12};
    static constexpr qint64 kLargestManifestBytes = 64 * 1024;

    // The manifest's address on the endpoint (an https site); none when the build names none.
    static std::optional<QUrl> manifestUrlFor(const QString& endpoint);

    UpdateService(std::shared_ptr<PreferencesStore> preferences, UpdateSource source, int installedBuild,
                  QUrl manifestUrl, CloudHttpClient& client, std::function<std::int64_t()> nowMs = {});

    // A copy the package manager updates asks nothing and answers "up to date".
    QCoro::Task<UpdateCheck> check();
    // Remembers the build the user declined.
    void skip(const UpdateManifest& manifest);

private:
    std::shared_ptr<PreferencesStore> preferences_;
    UpdateSource source_;
    int installedBuild_;
    QUrl manifestUrl_;
    CloudHttpClient* client_;
    std::function<std::int64_t()> nowMs_;
};

}  // namespace torvelina
