#pragma once
// The cards of the skin selection page: one per built-in skin, drawn in that skin's own look on
// its own background, and the studio card in the current skin's colours. A card's frame and
// selection mark move to their new state when it becomes or stops being the current one.

#include "app/core/skins/player_skin.h"

#include <QVariantAnimation>
#include <QWidget>

#include <functional>

class QLabel;

namespace torvelina::player {

class AppearanceCard : public QWidget {
    Q_OBJECT
public:
    bool isCurrent() const { return current_; }
    void setCurrent(bool current);
    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }
    // 0 (other) to 1 (current), as the frame shows now.
    double frameSelectedness() const { return frame_.currentValue().toDouble(); }

protected:
    explicit AppearanceCard(QWidget* parent);
    // The colours the frame is drawn with.
    virtual const PlayerSkin& frameSkin() const = 0;
    // The rim of a card that is not the current one.
    virtual QColor idleRim() const = 0;
    virtual bool hasGlow() const { return true; }
    virtual bool hasMark() const { return true; }
    QRectF frameRect() const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // Drawn over the content: the border and the selection mark.
    QWidget* overlay_;

private:
    friend class AppearanceCardOverlay;
    void paintOverlay(QPainter& p);

    bool current_ = false;
    std::function<void()> onTap_;
    QVariantAnimation frame_;
    QVariantAnimation mark_;
};

class SkinCard : public AppearanceCard {
    Q_OBJECT
public:
    SkinCard(PlayerSkin skin, QWidget* parent = nullptr);
    const PlayerSkin& skin() const { return skin_; }
    // Texts of the language in force.
    void retranslate();

protected:
    const PlayerSkin& frameSkin() const override { return skin_; }
    QColor idleRim() const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PlayerSkin skin_;
    QWidget* backdrop_;
    QLabel* name_;
    QLabel* description_;
};

class StudioCard : public AppearanceCard {
    Q_OBJECT
public:
    explicit StudioCard(QWidget* parent = nullptr);
    // The current skin, dressed: its colours, and whether it is the studio skin.
    void setSkin(const PlayerSkin& current);

protected:
    const PlayerSkin& frameSkin() const override { return skin_; }
    QColor idleRim() const override;
    bool hasGlow() const override { return false; }
    bool hasMark() const override { return false; }
    void paintEvent(QPaintEvent* event) override;

private:
    PlayerSkin skin_;
    QWidget* icon_;
    QLabel* name_;
    QLabel* description_;
    QLabel* chevron_;
};

}  // namespace torvelina::player
