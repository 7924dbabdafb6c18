#pragma once
// A settings card: a title that folds and unfolds it, and its rows below. The open state is
// kept in the preferences under "settings_section_open_" and the title; open when nothing is
// stored.

#include "app/core/storage/preferences_store.h"

#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace torvelina {

class SettingsSection : public QWidget {
    Q_OBJECT
public:
    SettingsSection(const QString& title, std::shared_ptr<PreferencesStore> preferences,
                    QWidget* parent = nullptr);

    void addRow(QWidget* row);
    void setTitle(const QString& title);
    QString title() const;
    bool isOpen() const;
    void setOpen(bool open);

protected:
    bool event(QEvent* event) override;

private:
    void restyle();
    QString preferenceKey() const;

    std::shared_ptr<PreferencesStore> preferences_;
    QString storedTitle_;
    QToolButton* header_;
    QWidget* body_;
    QVBoxLayout* rows_;
};

}  // namespace torvelina
