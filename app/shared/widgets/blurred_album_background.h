#pragma once
// The player page's backdrop made from the current cover: the cover blurred, under a tint
// and a vignette, behind the page's content. Without a cover file only the content shows.

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

namespace torvelina {

class BlurredAlbumBackground : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QString imagePath;
        QColor tint;
        double opacity = 0.55;
        double blurSigma = 30;
        bool operator==(const Look&) const = default;
    };

    // The cover is decoded at most this wide before it is blurred.
    static constexpr int kDecodeWidth = 256;

    BlurredAlbumBackground(Look look, QWidget* child, QWidget* parent = nullptr);

    void setLook(Look look);
    const Look& look() const { return look_; }
    QWidget* child() const { return child_; }

    // What is painted behind the content for a size: null when no file exists at the path;
    // tint and vignette alone when the file cannot be decoded. Cached for the last look/size.
    static QImage backdrop(const Look& look, QSize size, double devicePixelRatio);
    static void clearCache();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
    QWidget* child_;
};

}  // namespace torvelina
