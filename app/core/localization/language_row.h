#pragma once
// One row of the language page: an icon, the language's label and, when selected, a check
// mark, on a rounded box in the skin's colours. The change of marking blends over 200 ms.

#include "app/core/skins/player_skin.h"

#include <QVariantAnimation>
#include <QWidget>

#include <functional>

namespace torvelina {

class LanguageRow : public QWidget {
    Q_OBJECT
public:
    enum class Icon { phone, translate };
    static constexpr int kMarkingMs = 200;

    LanguageRow(QString label, Icon icon, bool selected, PlayerSkin skin, std::function<void()> onTap,
                QWidget* parent = nullptr);

    void setLabel(const QString& label);
    void setSelected(bool selected);
    void setSkin(const PlayerSkin& skin);
    const QString& label() const { return label_; }
    bool isSelected() const { return selected_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString label_;
    Icon icon_;
    bool selected_;
    PlayerSkin skin_;
    std::function<void()> onTap_;
    QVariantAnimation marking_;
    double mark_;  // 0 plain .. 1 selected
};

}  // namespace torvelina
