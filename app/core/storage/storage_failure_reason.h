#pragma once
// Why a stored file could not be opened or written, in the user's language: the common kinds of
// the system's error number in words, anything else as the system's own words.

#include "app/l10n/lookup_app_localizations.h"
#include "platform/base/result.h"

#include <QString>

#include <cerrno>

namespace torvelina {

// `failure.code` is the system's error number; `failure.reason` its own words, when kept.
inline QString storageFailureReason(const Error& failure, const AppLocalizations& texts) {
    switch (failure.code) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:  // the largest file the system lets the player write
            return texts.storageReasonDiskFull();
        case EACCES:
        case EPERM:
            return texts.storageReasonNoPermission();
        case EISDIR:
            return texts.storageReasonIsFolder();
        case EIO:
            return texts.storageReasonIoError();
        case EROFS:
            return texts.storageReasonReadOnly();
        default:
            return texts.storageReasonOther(QString::fromStdString(failure.reason.value_or(failure.message)));
    }
}

}  // namespace torvelina
