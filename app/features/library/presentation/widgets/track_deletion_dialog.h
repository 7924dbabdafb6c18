#pragma once
// The question before a library file goes to the Trash: the song (or, for a song cut from a disc
// image, the image file and every song it holds) and two answers. Dismissing it answers no.

#include "app/core/navigation/overlay_layer.h"
#include "app/features/playback/domain/entities/track.h"

#include <QFuture>
#include <QList>
#include <QPromise>

#include <memory>

class QLabel;
class QPushButton;

namespace torvelina::library {

class TrackDeletionDialog : public OverlayEntry {
    Q_OBJECT
public:
    // `songsOfFile` are the library's songs cut from the track's file; more than one names the
    // whole image in the question.
    TrackDeletionDialog(const playback::Track& track, const QList<playback::Track>& songsOfFile,
                        QWidget* parent = nullptr);
    ~TrackDeletionDialog() override;

    // True once the user confirmed; false when cancelled, dismissed or torn down unanswered.
    QFuture<bool> answer() const { return future_; }
    void dismiss() override { answerWith(false); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void answerWith(bool confirmed);
    void placePanel();

    QWidget* panel_ = nullptr;
    std::shared_ptr<QPromise<bool>> promise_;
    QFuture<bool> future_;
    bool answered_ = false;
};

}  // namespace torvelina::library
