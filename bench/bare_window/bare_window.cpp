// The yardstick of the start-up benchmark: a bare Qt Widgets window of the program's size, built by
// the same compiler with the same options. It says when its first frame is painted, as the program
// does under TORVELINA_EXIT_AFTER_FIRST_FRAME, and ends then unless started with --stay (its
// resident memory is read while it idles).

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

class BareWindow : public QWidget {
public:
    explicit BareWindow(bool stay) : stay_(stay) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        if (painted_) return;
        painted_ = true;
        // After this paint has been handled, as the program reports its own.
        QTimer::singleShot(0, this, [stay = stay_] {
            std::fputs("bare window: first frame\n", stdout);
            std::fflush(stdout);
            if (!stay) QCoreApplication::quit();
        });
    }

private:
    bool stay_ = false;
    bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    const bool stay = argc > 1 && std::strcmp(argv[1], "--stay") == 0;
    QApplication application(argc, argv);
    BareWindow window(stay);
    window.setWindowTitle(QStringLiteral("bare window"));
    window.move(10, 10);
    window.resize(960, 640);
    window.show();
    return application.exec();
}
