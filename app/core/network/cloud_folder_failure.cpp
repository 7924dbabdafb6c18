/*
 * Carries cloud folder failures through the general Error type and back. Packing puts the kind
 * into the code, and a prefix with the detail into the message; unpacking recognises the code
 * range and cuts the prefix off again. HTTP statuses map to the same kinds, and each kind has a
 * fixed name for messages and a localised text.
 */
#include "app/core/network/cloud_folder_failure.h"

#include "app/l10n/app_localizations.h"

namespace torvelina {

namespace {

// Errors of other origins keep code 0; the kinds are told apart from them by this offset.
constexpr int kCloudCodeBase = 0x43460000;  // "CF"
// Counts up to badAnswer, which must stay the last kind: one added after it would not be
// recognised when unpacked.
constexpr int kCloudKinds = int(CloudFolderFailure::badAnswer) + 1;

}  // namespace

const char* cloudFolderFailureName(CloudFolderFailure failure) {
    switch (failure) {
    case CloudFolderFailure::notSupported: return "notSupported";
    case CloudFolderFailure::notFound: return "notFound";
    case CloudFolderFailure::accessClosed: return "accessClosed";
    case CloudFolderFailure::tooManyRequests: return "tooManyRequests";
    case CloudFolderFailure::network: return "network";
    case CloudFolderFailure::badAnswer: return "badAnswer";
    }
    return "badAnswer";
}

QString CloudFolderError::text() const {
    return QStringLiteral("CloudFolderException(") + QLatin1String(cloudFolderFailureName(failure)) +
           QStringLiteral("): ") + detail;
}

Error CloudFolderError::toError() const { return Error(text().toStdString(), kCloudCodeBase + int(failure)); }

std::optional<CloudFolderError> CloudFolderError::of(const Error& error) {
    const int kind = error.code - kCloudCodeBase;
    // An Error with code 0 gives a negative kind and is left alone as an error of another origin.
    if (kind < 0 || kind >= kCloudKinds) return std::nullopt;
    const auto failure = CloudFolderFailure(kind);
    // With an empty detail, text() gives just the part before it, such as
    // "CloudFolderException(notFound): ". A message that starts differently is kept whole as the
    // detail.
    const QString prefix = CloudFolderError{failure, {}}.text();
    QString detail = QString::fromStdString(error.message);
    if (detail.startsWith(prefix)) detail = detail.mid(prefix.size());
    return CloudFolderError{failure, detail};
}

std::optional<CloudFolderError> cloudFolderFailureForStatus(int status, AccessStatuses access) {
    if (status == 200) return std::nullopt;
    // Without closeAccess, 401 and 403 fall through to the last line and become badAnswer with the
    // status in the detail.
    if ((status == 401 || status == 403) && access == AccessStatuses::closeAccess)
        return CloudFolderError{CloudFolderFailure::accessClosed, {}};
    if (status == 404) return CloudFolderError{CloudFolderFailure::notFound, {}};
    if (status == 429) return CloudFolderError{CloudFolderFailure::tooManyRequests, {}};
    return CloudFolderError{CloudFolderFailure::badAnswer, QStringLiteral("код %1").arg(status)};
}

QString cloudFolderFailureText(const AppLocalizations& texts, CloudFolderFailure failure) {
    switch (failure) {
    case CloudFolderFailure::notSupported: return texts.cloudFolderNotSupported();
    case CloudFolderFailure::notFound: return texts.cloudFolderNotFound();
    case CloudFolderFailure::accessClosed: return texts.cloudFolderAccessClosed();
    case CloudFolderFailure::tooManyRequests: return texts.cloudFolderBusy();
    case CloudFolderFailure::network: return texts.cloudFolderNoNetwork();
    case CloudFolderFailure::badAnswer: return texts.cloudFolderBadAnswer();
    }
    return texts.cloudFolderBadAnswer();
}

}  // namespace torvelina
