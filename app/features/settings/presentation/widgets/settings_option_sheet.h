#pragma once
// The content of the settings' option sheets and choosers: a header (icon and title), an optional
// description, and one row per option. The current option is drawn bold in the accent colour with
// a check mark at its end. A tap on a row reports its value. Rows that do not fit the height the
// sheet is given scroll under the header.

#include "app/core/skins/player_skin.h"
#include "app/core/theme/material_icons.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <optional>

namespace torvelina {

// One row of an option sheet.
struct SettingsOption {
    SettingsOption(QVariant optionValue, QString optionTitle)
        : value(std::move(optionValue)), title(std::move(optionTitle)) {}
    SettingsOption& withSubtitle(QString text) {
        subtitle = std::move(text);
        return *this;
    }
    SettingsOption& withIcon(MaterialIcon picture) {
        icon = picture;
        return *this;
    }
    SettingsOption& markedCurrent(bool isCurrent) {
        current = isCurrent;
        return *this;
    }
    // Bold and in the accent colour, with `end` at its end instead of a check mark.
    SettingsOption& emphasisedWith(MaterialIcon end) {
        emphasised = true;
        trailing = end;
        return *this;
    }

    QVariant value;
    QString title;
    QString subtitle;                      // empty: one line
    std::optional<MaterialIcon> icon;      // at the row's start
    bool current = false;                  // bold, accent, check mark
    bool emphasised = false;               // bold and accent without the check mark
    std::optional<MaterialIcon> trailing;  // at the row's end instead of the check mark
};

class SettingsOptionSheet : public QWidget {
    Q_OBJECT
public:
    // In `skin`'s colours: the sheet is built before it joins the window.
    SettingsOptionSheet(const PlayerSkin& skin, MaterialIcon icon, const QString& title,
                        const QString& description, const QList<SettingsOption>& options,
                        QWidget* parent = nullptr);

    // The rows, in order (object name "settingsOption", property "optionValue").
    QList<QWidget*> optionRows() const { return rows_; }

    // The tallest the sheet asks to be; taller content scrolls.
    void setHeightLimit(int pixels);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void chosen(const QVariant& value);

private:
    QList<QWidget*> rows_;
    int heightLimit_ = QWIDGETSIZE_MAX;
};

}  // namespace torvelina
