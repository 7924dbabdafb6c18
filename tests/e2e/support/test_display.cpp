/*
 * Runs an Xvfb server as a child process and holds a client connection to it, through which the
 * screen is read and the pointer driven. `start` has to succeed first: without a connection `grab`
 * returns a null image and `click` does nothing. The free functions then search a grabbed image
 * for pixels by colour, giving the place or the share of those that match.
 */
#include "e2e/support/test_display.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

// After Qt's headers: Xlib's macros (None, Bool, Status ...) would otherwise rename Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace torvelina::e2e {

TestDisplay::TestDisplay(const QString& folder, QSize size) : folder_(folder), size_(size) {}

TestDisplay::~TestDisplay() {
    // The connection is closed while the server still lives, since by default Xlib ends the
    // calling process when it finds its server gone.
    if (display_) XCloseDisplay(display_);
    if (server_.state() == QProcess::NotRunning) return;
    server_.terminate();
    if (!server_.waitForFinished(5000)) {
        server_.kill();
        server_.waitForFinished(5000);
    }
}

bool TestDisplay::start() {
    // The server picks a free number and writes it to descriptor 3 once it accepts clients.
    const QString numberFile = folder_ + QStringLiteral("/display-number");
    const QString screen = QStringLiteral("%1x%2x24").arg(size_.width()).arg(size_.height());
    server_.setProcessChannelMode(QProcess::MergedChannels);
    server_.setStandardOutputFile(folder_ + QStringLiteral("/xvfb.out"));
    // After `sh -c` and the script, the next arguments become $0 and $1, here the number file and
    // the screen size; quoted, they may contain spaces. `exec` puts Xvfb in the shell's place, so
    // the state, `terminate` and `kill` of `server_` concern the server itself.
    server_.start(QStringLiteral("sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("exec Xvfb -displayfd 3 -screen 0 \"$1\" -nolisten tcp 3>\"$0\""), numberFile,
                   screen});
    if (!server_.waitForStarted(10000)) return false;
    QElapsedTimer waited;
    waited.start();
    // A server that exits early ends the wait at once.
    while (waited.elapsed() < 20000 && server_.state() == QProcess::Running) {
        QFile file(numberFile);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray number = file.readAll();
            // The newline shows that the number is complete: reading only the "1" of "12\n" would
            // lead to another display. The full text gives ":12".
            if (number.endsWith('\n')) {
                name_ = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
                display_ = XOpenDisplay(name_.toLatin1().constData());
                return display_ != nullptr;
            }
        }
        QThread::msleep(20);
    }
    return false;
}

QImage TestDisplay::grab() const {
    if (!display_) return {};
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), 0, 0, unsigned(size_.width()),
                              unsigned(size_.height()), AllPlanes, ZPixmap);
    if (!image) return {};
    QImage screen(size_, QImage::Format_RGB32);
    for (int y = 0; y < size_.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(screen.scanLine(y));
        // The X pixel carries no alpha at this depth; setting the top byte makes each value an
        // opaque QRgb, comparable with `qRgb` colours.
        for (int x = 0; x < size_.width(); ++x) row[x] = QRgb(XGetPixel(image, x, y)) | 0xff000000u;
    }
    XDestroyImage(image);
    return screen;
}

void TestDisplay::click(QPoint at) const {
    if (!display_) return;
    XTestFakeMotionEvent(display_, 0, at.x(), at.y(), CurrentTime);
    XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
    // The release comes 50 ms after the press. `XSync` then waits until the server has processed
    // the events, but not until the program has reacted to them.
    XTestFakeButtonEvent(display_, Button1, False, 50);
    XSync(display_, False);
}

QRect areaOf(const QImage& screen, const std::function<bool(QRgb)>& wanted) {
    // Starts as a null rectangle, which a union ignores. Matches at (3, 5) and (10, 7) give a box
    // at (3, 5) of 8 by 3 pixels.
    QRect area;
    for (int y = 0; y < screen.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x)
            if (wanted(row[x])) area |= QRect(x, y, 1, 1);
    }
    return area;
}

double shareOf(const QImage& screen, const std::function<bool(QRgb)>& wanted) {
    // A null image has no pixels to divide by and counts as no match.
    if (screen.isNull()) return 0.0;
    std::size_t count = 0;
    for (int y = 0; y < screen.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x) count += wanted(row[x]) ? 1 : 0;
    }
    return double(count) / (double(screen.width()) * screen.height());
}

}  // namespace torvelina::e2e
