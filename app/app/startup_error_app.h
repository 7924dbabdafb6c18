#pragma once
// Shown in place of the root view when start-up fails (or over its pages, when a stored box is
// found unreadable only after the window showed): on a black page an error icon, the start-up
// error title in the error colour and, below it, the text of the failure.

#include <QString>
#include <QWidget>

namespace torvelina {

class StartupErrorApp : public QWidget {
    Q_OBJECT
public:
    explicit StartupErrorApp(const QString& message, QWidget* parent = nullptr);
    const QString& message() const { return message_; }

    // From the localization holder, which still holds its start-up (Russian) table here.
    static QString title();

private:
    QString message_;
};

}  // namespace torvelina
