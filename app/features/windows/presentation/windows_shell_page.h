#pragma once
// The desktop main window's layout, the root view's home screen. It arrives with the desktop
// shell; until then this page shows the application's name on the skin's background.

#include <QWidget>

namespace torvelina {

class WindowsShellPage : public QWidget {
    Q_OBJECT
public:
    explicit WindowsShellPage(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    void rebuild();
    QWidget* content_ = nullptr;
};

}  // namespace torvelina
