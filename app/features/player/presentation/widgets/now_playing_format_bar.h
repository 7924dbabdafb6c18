#pragma once
// The format bar under the track title: the codec label (green for DSD, cyan to violet for a
// lossless codec, else in the accent), " • " and the detail line; under them the signal lamp and
// the output line. It takes no space while the format line is empty. A click anywhere on it,
// its blank parts included, opens the signal path page. Its owner hands it each new format.

#include "app/features/playback/domain/entities/now_playing_format.h"

#include "platform/state/provider_container.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace torvelina {
class ElidedLabel;
}  // namespace torvelina

namespace torvelina::player {

class TractLampDot;

// How the codec label is painted.
enum class CodecPaint { dsd, lossless, plain };
CodecPaint codecPaintOf(const QString& codecLabel);

// The codec label painted through a text path, filled with its gradient or the accent.
class CodecLabel : public QWidget {
    Q_OBJECT
public:
    explicit CodecLabel(QWidget* parent = nullptr);
    void setLook(const QString& text, const QColor& accent);
    const QString& text() const { return text_; }
    CodecPaint paint() const { return paint_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QFont font_;
    CodecPaint paint_ = CodecPaint::plain;
    QColor accent_;
};

class NowPlayingFormatBar : public QWidget {
    Q_OBJECT
public:
    explicit NowPlayingFormatBar(ProviderContainer* container, QWidget* parent = nullptr);
    ~NowPlayingFormatBar() override;

    // None while the format is being learned.
    void setFormat(const std::optional<playback::NowPlayingFormat>& format);
    // Whether the page has a place for the bar now (not for a station).
    void setPlaced(bool placed);

    // The first row as a user reads it: "FLAC • 44.1 kHz • 16 bit • Stereo".
    QString shownText() const;
    CodecLabel* codecLabel() const { return codec_; }
    QWidget* outputRow() const { return outputRow_; }
    QLabel* outputLabel() const;
    TractLampDot* lamp() const { return lamp_; }
    // Opens the signal path page on the page stack the bar is shown in.
    void openSignalPath();

protected:
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();

    ProviderContainer* container_;
    std::optional<playback::NowPlayingFormat> format_;
    bool placed_ = true;
    CodecLabel* codec_;
    QLabel* separator_;
    ElidedLabel* detail_;
    QWidget* outputRow_;
    TractLampDot* lamp_;
    ElidedLabel* output_;
};

}  // namespace torvelina::player
