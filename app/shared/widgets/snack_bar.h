#pragma once
// A short message at the bottom of the window that goes away by itself. A new message replaces
// the one shown.

#include <QLabel>
#include <QString>

#include <chrono>

namespace torvelina {

class SnackBar : public QLabel {
    Q_OBJECT
public:
    // Shows `text` over the window of `context` for `duration`; returns the message shown.
    static SnackBar* show(QWidget* context, const QString& text, std::chrono::milliseconds duration);
    std::chrono::milliseconds duration() const { return duration_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SnackBar(QWidget* window, const QString& text, std::chrono::milliseconds duration);
    void place();

    std::chrono::milliseconds duration_;
};

}  // namespace torvelina
