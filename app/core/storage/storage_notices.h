#pragma once
// What start-up did to stored files the user should know of: a box repaired around damage, a
// file that could not be read set aside and started afresh. Each names the file and where the
// kept copy lies; the home screen says them once, in the user's language. The log has its own
// line for each, written where it happened.

#include "app/l10n/lookup_app_localizations.h"
#include "platform/state/provider.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace torvelina {

struct StorageNotice {
    enum class Kind { repaired, setAside };
    Kind kind = Kind::repaired;
    QString file;  // the box or preferences file, as it lies now
    QString copy;  // the kept copy of what was found
    bool operator==(const StorageNotice&) const = default;
};

// One message for all of them, one line each; empty when there are none.
inline QString storageNoticesText(const QList<StorageNotice>& notices, const AppLocalizations& texts) {
    QStringList lines;
    for (const StorageNotice& notice : notices)
        lines << (notice.kind == StorageNotice::Kind::repaired ? texts.storageBoxRepaired(notice.file, notice.copy)
                                                               : texts.storageFileSetAside(notice.file, notice.copy));
    return lines.join(QLatin1Char('\n'));
}

// Start-up hands in what it found; without a start-up (screens built alone) there is nothing.
extern const Provider<QList<StorageNotice>> storageNoticesProvider;

}  // namespace torvelina
