/*
 * Builds the manifest's address, fetches and parses the manifest, and compares its build number
 * with the installed one. The time of the last request and the skipped build go to the
 * preferences. check does not read the skipped build, so it reports a newer build even after skip.
 */
#include "app/core/update/update_service.h"

#include "app/core/storage/preference_keys.h"

#include <QDateTime>
#include <QStringDecoder>

namespace torvelina {

std::optional<QUrl> UpdateService::manifestUrlFor(const QString& endpoint) {
    QUrl url(endpoint.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) return std::nullopt;
    // Trailing slashes go so that the joined path has a single one: "/app/" becomes
    // "/app/update-linux.json".
    QString path = url.path();
    while (path.endsWith(u'/')) path.chop(1);
    url.setPath(path + QLatin1String(kManifestPath));
    return url;
}

// The client is kept by pointer and not owned, so it must outlive its use here. An empty nowMs
// means the system clock.
UpdateService::UpdateService(std::shared_ptr<PreferencesStore> preferences, UpdateSource source, int installedBuild,
                             QUrl manifestUrl, CloudHttpClient& client, std::function<std::int64_t()> nowMs)
    : preferences_(std::move(preferences)),
      source_(source),
      installedBuild_(installedBuild),
      manifestUrl_(std::move(manifestUrl)),
      client_(&client),
      nowMs_(nowMs ? std::move(nowMs) : [] { return QDateTime::currentMSecsSinceEpoch(); }) {}

QCoro::Task<UpdateCheck> UpdateService::check() {
    if (source_ == UpdateSource::store) co_return UpdateCheck{std::nullopt, true};
    // Copies: the service may be dropped while the request runs.
    const std::shared_ptr<PreferencesStore> preferences = preferences_;
    const int installedBuild = installedBuild_;
    const std::function<std::int64_t()> nowMs = nowMs_;
    HttpRequest request;
    request.url = manifestUrl_;
    request.headers = {{"Accept", "application/json"}};
    request.limit = kAnswerLimit;
    request.maxBytes = kLargestManifestBytes;
    auto asking = client_->get(std::move(request));
    const Result<HttpAnswer> answer = co_await asking;
    std::optional<UpdateManifest> manifest;
    if (answer && answer.value().status == 200) {
        // Decoding and encoding again replaces invalid UTF-8 bytes, so a damaged character in the
        // notes does not make the parser refuse the whole manifest.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(answer.value().body);
        manifest = UpdateManifest::tryParse(text.toUtf8());
    } else if (!answer) {
        qWarning("Update check: %s", answer.errorMessage().c_str());
    } else {
        qWarning("Update check: the site answered %d", answer.value().status);
    }
    // Stored after a failed request too: this is the time of the last attempt, not of the last
    // success.
    if (preferences) preferences->setInt(prefs::updateLastCheckMs.key(), nowMs());
    if (!manifest) co_return UpdateCheck{std::nullopt, false};
    // With build 41 installed, a manifest naming 41 or 40 means up to date.
    if (manifest->build > installedBuild) co_return UpdateCheck{std::move(manifest), true};
    co_return UpdateCheck{std::nullopt, true};
}

void UpdateService::skip(const UpdateManifest& manifest) {
    if (preferences_) preferences_->setInt(prefs::updateSkippedBuild.key(), manifest.build);
}

}  // namespace torvelina
