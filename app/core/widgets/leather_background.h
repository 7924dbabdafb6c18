#pragma once
// The leather backdrop of the default skin behind a page's content: a dark gradient, the
// leather texture and a vignette. The backdrop of a size is painted once and reused by every
// page of that size; the first one is made on a worker thread while the window paints the rest
// of its first frame.

#include <QImage>
#include <QWidget>

namespace torvelina {

class LeatherBackground : public QWidget {
    Q_OBJECT
public:
    LeatherBackground(QWidget* child, double intensity = 0.06, QWidget* parent = nullptr);

    double intensity() const { return intensity_; }
    QWidget* child() const { return child_; }

    // The backdrop (without the child) for a size in units at a device pixel ratio; cached, and
    // opaque (RGB32).
    static QImage backdrop(QSize size, double intensity, double devicePixelRatio);
    // Starts making that backdrop on a worker thread unless it is cached; backdrop() waits for it.
    static void prepareBackdrop(QSize size, double intensity, double devicePixelRatio);
    // Empties the cache (benchmarks measure the first painting with it).
    static void clearCache();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* child_;
    double intensity_;
    bool painted_ = false;
};

}  // namespace torvelina
