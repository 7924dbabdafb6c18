/*
 * Turns the bytes of an update manifest into a checked UpdateManifest, and a byte count into text
 * for display. tryParse gives up at the first required field that is missing or unusable, while
 * optional fields fall back to empty, zero or none. The helpers look at a value's JSON type before
 * reading it, so a wrong type counts as missing.
 */
#include "app/core/update/update_manifest.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace torvelina {

namespace {

using ManifestJson = nlohmann::json;

QString manifestText(const ManifestJson& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return {};
    return QString::fromStdString(it->get<std::string>()).trimmed();
}

// An integer, a number cut toward zero, or a text holding an integer; none otherwise.
std::optional<std::int64_t> manifestWholeNumber(const ManifestJson& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    // Tested first because is_number_integer is true for unsigned values as well. Above INT64_MAX
    // the cast would turn negative.
    if (it->is_number_unsigned()) {
        const auto n = it->get<std::uint64_t>();
        return n > std::uint64_t(INT64_MAX) ? std::nullopt : std::optional<std::int64_t>(std::int64_t(n));
    }
    if (it->is_number_integer()) return it->get<std::int64_t>();
    if (it->is_number_float()) {
        const double d = std::trunc(it->get<double>());
        // Casting a double outside the integer's range is undefined; 9.0e18 lies just below the
        // limit of about 9.22e18. A value of 12.9 gives 12.
        if (!std::isfinite(d) || std::fabs(d) > 9.0e18) return std::nullopt;
        return std::int64_t(d);
    }
    if (it->is_string()) {
        bool ok = false;
        const qlonglong n = QString::fromStdString(it->get<std::string>()).trimmed().toLongLong(&ok);
        if (ok) return n;
    }
    return std::nullopt;
}

std::optional<QUrl> manifestSecureAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) return std::nullopt;
    return url;
}

}  // namespace

std::optional<UpdateManifest> UpdateManifest::tryParse(const QByteArray& text) {
    // The last argument turns exceptions off; bad JSON comes back as a discarded value.
    const ManifestJson root = ManifestJson::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    UpdateManifest manifest;
    manifest.version = manifestText(root, "version");
    if (manifest.version.isEmpty()) return std::nullopt;
    const std::optional<std::int64_t> build = manifestWholeNumber(root, "build");
    if (!build || *build <= 0) return std::nullopt;
    manifest.build = *build;
    const std::optional<QUrl> url = manifestSecureAddress(manifestText(root, "url"));
    if (!url) return std::nullopt;
    manifest.url = *url;
    manifest.notes = manifestText(root, "notes");
    // A negative or unreadable size becomes 0, for which sizeTextFor gives no text.
    manifest.sizeBytes = std::max<std::int64_t>(0, manifestWholeNumber(root, "sizeBytes").value_or(0));
    manifest.portableUrl = manifestSecureAddress(manifestText(root, "portableUrl"));
    if (manifest.portableUrl)
        manifest.portableSizeBytes = std::max<std::int64_t>(0, manifestWholeNumber(root, "portableSizeBytes").value_or(0));
    return manifest;
}

QString UpdateManifest::sizeTextFor(std::int64_t bytes, const QLocale& locale) {
    if (bytes < 1) return {};
    // The limit is measured in units of 1024 * 1024, so decimals stop at 104857600 bytes.
    const double megabytes = double(bytes) / (1024.0 * 1024.0);
    return locale.formattedDataSize(bytes, megabytes >= 100.0 ? 0 : 1, QLocale::DataSizeTraditionalFormat);
}

}  // namespace torvelina
