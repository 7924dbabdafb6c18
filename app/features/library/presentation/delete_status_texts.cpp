/*
 * Maps a deletion status to text through one shared switch for the failures. The error message
 * turns its absent result into an empty text, while the snack bar text settles four outcomes
 * itself and passes on the rest.
 */
#include "app/features/library/presentation/delete_status_texts.h"

#include "app/core/localization/l10n.h"

namespace torvelina::library {

namespace {

// The failures say what happened on the desktop rather than naming the platform.
std::optional<QString> failureText(MediaFileDeleteStatus status) {
    const AppLocalizations& l10n = L10n::current();
    switch (status) {
        case MediaFileDeleteStatus::permissionDenied:
            return l10n.deletePermissionDenied();
        case MediaFileDeleteStatus::trashUnavailable:
            return l10n.trashUnavailable();
        case MediaFileDeleteStatus::unavailable:
            return l10n.deleteFilesUnavailable();
        case MediaFileDeleteStatus::failed:
            return l10n.deleteFailed();
        // Naming these cases instead of using `default` lets compiler warnings point out a status
        // added later.
        case MediaFileDeleteStatus::deleted:
        case MediaFileDeleteStatus::notFound:
        case MediaFileDeleteStatus::cancelled:
            break;
    }
    return std::nullopt;
}

}  // namespace

QString deleteErrorMessage(MediaFileDeleteStatus status) { return failureText(status).value_or(QString()); }

QString deleteFailureMessage(MediaFileDeleteStatus status) {
    const AppLocalizations& l10n = L10n::current();
    switch (status) {
        // A file that was not found reads as deleted, since it is gone either way.
        case MediaFileDeleteStatus::deleted:
        case MediaFileDeleteStatus::notFound:
            return l10n.fileDeleted();
        case MediaFileDeleteStatus::cancelled:
            return l10n.deleteCancelled();
        // This wording differs from the one failureText gives for the same status, so the case
        // must stay out of `default`.
        case MediaFileDeleteStatus::unavailable:
            return l10n.deleteUnavailable();
        default:
            // The fallback serves only a status that failureText does not name.
            return failureText(status).value_or(l10n.deleteFailed());
    }
}

}  // namespace torvelina::library
