#pragma once
// A chip of the studio's top bar: a 28-pixel pill centred in a 40-pixel area that takes the tap.
// Lit: frame and text in the accent (gold without one). Unlit: dark frame and fill, grey text at
// 65 %. A lit chip with an accent glows by its amount (0..1): a shadow under its text and a
// blurred edge around its frame. A value text, when given, sits in a 34-pixel box after the label
// so changing numbers do not move the chip's edge.

#include "app/features/smart_eq/presentation/widgets/studio_glow.h"

#include <QAbstractButton>

#include <functional>
#include <optional>

namespace torvelina {
class LitAnimation;
}

namespace torvelina::smart_eq {

class TopChip : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        QString label;
        bool lit = false;
        std::optional<QColor> accent;
        double glow = 0.0;
        std::optional<QString> value;
    };
    static constexpr double kValueBoxWidth = 34.0;

    TopChip(std::function<void()> onTap, QWidget* parent = nullptr);
    void setLook(Look look);
    const Look& look() const { return look_; }

    bool glows() const { return look_.lit && look_.accent.has_value(); }
    double glowAmount() const;
    QColor frameColor() const;
    QColor textColor() const;

    QSize sizeHint() const override;
    // The value text's box: 34 px, or the text's width when a word is wider; 0 without a value.
    double valueBoxWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF pill() const;

    std::function<void()> onTap_;
    Look look_;
    LitAnimation* lit_;
};

}  // namespace torvelina::smart_eq
