#pragma once
// A short message at the bottom of the window that goes away by itself. A new message replaces
// the one shown.

#include <QColor>
#include <QLabel>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace torvelina {

class SnackBar : public QLabel {
    Q_OBJECT
public:
    // Shows `text` over the window of `context` for `duration`, on the skin's surface unless a
    // background is given (a failure shows on red); returns the message shown.
    static SnackBar* show(QWidget* context, const QString& text, std::chrono::milliseconds duration,
                          std::optional<QColor> background = std::nullopt);
    std::chrono::milliseconds duration() const { return duration_; }
    // A button at the message's end ("Restore"); a click runs `onAction` and closes the message.
    void addAction(const QString& text, std::function<void()> onAction);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SnackBar(QWidget* window, const QString& text, std::chrono::milliseconds duration,
             std::optional<QColor> background);
    void place();

    std::chrono::milliseconds duration_;
};

}  // namespace torvelina
