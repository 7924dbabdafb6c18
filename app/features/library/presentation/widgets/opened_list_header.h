#pragma once
// The bar over an opened album or artist: a back button, a picture (the album's cover, the
// artist's initial), the name over a line of counts, and a filled play button that is off while
// there is nothing to play. Drawn on the surface colour at 72 % with a thin line below.

#include <QWidget>

#include <optional>

class QLabel;

namespace torvelina {
class IconButton;
}

namespace torvelina::library {

class OpenedListHeader : public QWidget {
    Q_OBJECT
public:
    OpenedListHeader(QWidget* picture, QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& detail);
    void setToolTips(const QString& back, const QString& play);
    void setPlayEnabled(bool enabled);
    IconButton* backButton() const { return back_; }
    IconButton* playButton() const { return play_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* detailLabel() const { return detail_; }

signals:
    void backRequested();
    void playRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshColours();
    void elide();

    IconButton* back_;
    IconButton* play_;
    QLabel* title_;
    QLabel* detail_;
    QString titleText_;
    QString detailText_;
};

// An initial in a circle, in the title font and the accent colour (the artists' rows and header).
class InitialCircle : public QWidget {
    Q_OBJECT
public:
    InitialCircle(int side, QWidget* parent = nullptr);
    void setInitial(const QString& initial);
    const QString& initial() const { return initial_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString initial_;
};

// A small square cover with rounded corners, decoded at `decodeSide` off the UI thread; the
// program's icon while it has none.
class CoverSquare : public QWidget {
    Q_OBJECT
public:
    CoverSquare(int side, int decodeSide, QWidget* parent = nullptr);
    void setSource(const std::optional<QString>& path);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> path_;
    int decodeSide_;
};

}  // namespace torvelina::library
