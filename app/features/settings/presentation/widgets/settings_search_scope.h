#pragma once
// Hands the settings search text to every section below it. A section reads it with
// SettingsSearchScope::queryOf(this) and follows changes by handling changedEventType(), which the
// scope sends to all of its descendants when the text changes.

#include <QEvent>
#include <QString>
#include <QWidget>

namespace torvelina {

class SettingsSearchScope : public QWidget {
    Q_OBJECT
public:
    explicit SettingsSearchScope(QWidget* parent = nullptr);

    const QString& query() const { return query_; }
    void setQuery(const QString& query);

    // The query of the nearest scope above `context` (itself included); empty without one.
    static QString queryOf(const QWidget* context);
    static QEvent::Type changedEventType();

private:
    QString query_;
};

}  // namespace torvelina
