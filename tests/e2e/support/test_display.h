#pragma once
// An X display of the test's own (Xvfb on a free number) for a program started as a separate
// process: the test sees the screen as the user does and clicks on it with the real pointer
// (XTEST), so what it finds is what the program drew, not what a widget says of itself.

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

struct _XDisplay;

namespace torvelina::e2e {

class TestDisplay {
public:
    // The server files go into `folder`.
    TestDisplay(const QString& folder, QSize size);
    ~TestDisplay();
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;

    // False when the server did not come up within 20 s.
    bool start();
    // ":N", for the program's DISPLAY.
    QString name() const { return name_; }

    // The whole screen as it is now.
    QImage grab() const;
    // A left click at `at`, in screen pixels.
    void click(QPoint at) const;

private:
    QString folder_;
    QSize size_;
    QProcess server_;
    QString name_;
    _XDisplay* display_ = nullptr;
};

// The bounding box of the screen's pixels that `wanted` accepts; empty when none does.
QRect areaOf(const QImage& screen, const std::function<bool(QRgb)>& wanted);
// The share of the screen's pixels that `wanted` accepts, from 0 to 1.
double shareOf(const QImage& screen, const std::function<bool(QRgb)>& wanted);

}  // namespace torvelina::e2e
