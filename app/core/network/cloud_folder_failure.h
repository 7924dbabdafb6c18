#pragma once
// How a cloud listing fails. A screen shows only the kind's fixed text in the user's language;
// the detail (an HTTP status, a fixed diagnostic, the underlying error's text) goes to the log.
// The failure travels as an Error whose code is the kind, so readers return Result values.

#include "platform/base/result.h"

#include <QString>

#include <optional>

class AppLocalizations;

namespace torvelina {

enum class CloudFolderFailure { notSupported, notFound, accessClosed, tooManyRequests, network, badAnswer };

struct CloudFolderError {
    CloudFolderFailure failure = CloudFolderFailure::badAnswer;
    QString detail;

    // "CloudFolderException(<kind>): <detail>".
    QString text() const;
    Error toError() const;
    // The cloud failure an Error carries; none for an Error that is not one.
    static std::optional<CloudFolderError> of(const Error& error);

    bool operator==(const CloudFolderError&) const = default;
};

const char* cloudFolderFailureName(CloudFolderFailure failure);

// The failure an HTTP status gives, or none for 200. 401 and 403 close the access, except for
// readers that report them as any other unexpected status.
enum class AccessStatuses { closeAccess, unexpected };
std::optional<CloudFolderError> cloudFolderFailureForStatus(int status,
                                                            AccessStatuses access = AccessStatuses::closeAccess);

// The text a screen shows for the failure.
QString cloudFolderFailureText(const AppLocalizations& texts, CloudFolderFailure failure);

}  // namespace torvelina
