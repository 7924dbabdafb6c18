/*
 * Runs one tag edit as a coroutine: the tags are read first, then the sheet is awaited, and a
 * library rescan is started only after the sheet reports a write.
 */
#include "app/features/library/presentation/edit_track_tags.h"

#include "app/features/library/data/tags/track_tag_editor.h"
#include "app/features/library/presentation/providers/library_refresher.h"
#include "app/features/library/presentation/widgets/edit_tags_sheet.h"
#include "platform/state/async_tasks.h"

namespace torvelina::library {

QCoro::Task<TagEditOutcome> editTrackTags(QPointer<QWidget> screen, ProviderContainer* container,
                                          QString path) {
    const std::optional<TrackTags> asRead = TrackTagEditor::read(path);
    if (!asRead) co_return TagEditOutcome::readFailed;
    if (!screen) co_return TagEditOutcome::unchanged;
    QCoro::Task<bool> editing = showEditTagsSheet(screen, path, *asRead);
    const bool written = co_await std::move(editing);
    if (!written) co_return TagEditOutcome::unchanged;
    // The rescan is not awaited, so the caller gets `written` at once; a null refresher skips it
    // and the outcome stays `written`.
    if (const auto refresher = container->read(libraryRefresherProvider)) {
        startDetached(refresher->refresh(), "rescanning the library after a tag edit");
    }
    co_return TagEditOutcome::written;
}

}  // namespace torvelina::library
