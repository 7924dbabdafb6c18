#pragma once
// The question before a library file goes to the Trash: the song (or, for a song cut from a disc
// image, the image file and every song it holds) and two answers. Dismissing it answers no.

#include "app/features/playback/domain/entities/track.h"
#include "app/shared/widgets/dimmed_panel_entry.h"
#include "platform/state/once_answer.h"

#include <QFuture>
#include <QList>

namespace torvelina::library {

class TrackDeletionDialog : public DimmedPanelEntry {
    Q_OBJECT
public:
    // `songsOfFile` are the library's songs cut from the track's file; more than one names the
    // whole image in the question.
    TrackDeletionDialog(const playback::Track& track, const QList<playback::Track>& songsOfFile,
                        QWidget* parent = nullptr);

    // True once the user confirmed; false when cancelled, dismissed or torn down unanswered.
    QFuture<bool> answer() const { return answer_.future(); }
    void dismiss() override { answerWith(false); }

private:
    void answerWith(bool confirmed);

    OnceAnswer<bool> answer_{false};
};

}  // namespace torvelina::library
