#pragma once
// The centred title block of the player page: the title (or an override), then the artist (or a
// subtitle override) and the album, the album optionally a link that opens it. Without a track it
// asks the user to choose one.

#include "app/features/playback/domain/entities/track.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace torvelina::player {

class AlbumLink;

class TrackInfo : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        std::optional<playback::Track> track{};
        bool showAlbum = true;
        std::function<void()> onOpenAlbum{};        // makes the album a link
        std::optional<QString> titleOverride{};     // used when not empty after trimming
        std::optional<QString> subtitleOverride{};  // used trimmed whenever given, even empty
        std::optional<int> maxLines{};              // also fixes the title's height
    };

    explicit TrackInfo(QWidget* parent = nullptr);
    void setInputs(Inputs inputs);

    // What the block shows, for its owner and for tests.
    QString shownTitle() const;
    QString shownSubtitle() const;
    QString shownAlbum() const;
    bool albumIsLink() const;
    bool showsEmptyState() const;
    QLabel* titleLabel() const { return title_; }
    AlbumLink* albumLink() const { return album_; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void elideTitle();

    Inputs inputs_;
    QString fullTitle_;
    QLabel* title_;
    QWidget* secondLine_;
    QLabel* subtitle_;
    QLabel* separator_;
    AlbumLink* album_;
    QLabel* emptyTitle_;
    QLabel* emptyHint_;
};

// The album of the title block: plain text, or a link in the accent colour, underlined, that
// presents itself as a button.
class AlbumLink : public QWidget {
    Q_OBJECT
public:
    explicit AlbumLink(QWidget* parent = nullptr);
    void setAlbum(const QString& album, std::function<void()> open, const QColor& linkColor,
                  const QColor& plainColor, const QFont& font);
    const QString& album() const { return album_; }
    bool isLink() const { return static_cast<bool>(open_); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString album_;
    std::function<void()> open_;
    QColor linkColor_;
    QColor plainColor_;
};

// `text` cut into at most `lines` lines of `width`, the last one ended with an ellipsis when cut.
QString elideToLines(const QString& text, const QFont& font, int width, int lines);

}  // namespace torvelina::player
