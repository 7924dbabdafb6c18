#pragma once
// The track action "edit tags": read the file's tags, let the user correct them in the sheet,
// and rescan the library when the file was written, so its entry shows the new tags.

#include "platform/state/provider_container.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace torvelina::library {

enum class TagEditOutcome {
    readFailed,  // the caller tells the user (tagsReadFailed); no sheet was shown
    unchanged,   // cancelled, or saved without a change
    written,
};

QCoro::Task<TagEditOutcome> editTrackTags(QPointer<QWidget> screen, ProviderContainer* container,
                                          QString path);

}  // namespace torvelina::library
