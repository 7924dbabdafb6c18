#pragma once
// The frame of the desktop's utility pages: a scrolling page on the dark background whose
// content, at most 920 pixels wide, stays centred. A header (the icon on a gold tile, the title
// and a subtitle under it) sits above the body, which takes the content's full width.

#include "app/core/theme/material_icons.h"
#include "app/l10n/app_localizations.h"

#include <QScrollArea>

#include <functional>

class QLabel;

namespace torvelina {

class UtilitySurface : public QScrollArea {
    Q_OBJECT
public:
    using Text = std::function<QString(const AppLocalizations&)>;
    static constexpr int kMaxContentWidth = 920;

    UtilitySurface(MaterialIcon icon, Text title, Text subtitle, QWidget* body, QWidget* parent = nullptr);

    QString titleText() const;
    QString subtitleText() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshTexts();

    Text title_;
    Text subtitle_;
    QLabel* titleLabel_;
    QLabel* subtitleLabel_;
};

}  // namespace torvelina
