#pragma once
// The studio's bottom cards. The band card (parametric surface): without a selection a hint;
// with one the node's frequency, own gain and Q, its type chips, bypass and delete; always the
// node count, "add" (at the first free candidate frequency, on the current curve) and reset.
// The simple card (graphic surface): the selected band's label and a gain slider, or a hint.
// The balance bar, in place of either while open: the player's stereo balance in half decibels
// from L 6 to R 6, with a button back to the centre.

#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QColor>
#include <QWidget>

#include <cmath>
#include <functional>
#include <optional>

class QLabel;

namespace torvelina {
class IconButton;
class TorvelinaSlider;
}

namespace torvelina::smart_eq {

class CardReadout;
class TypeChip;

class StudioBandCard : public QWidget {
    Q_OBJECT
public:
    using Selection = std::function<std::optional<QString>()>;
    using Select = std::function<void(std::optional<QString>)>;

    StudioBandCard(ProviderContainer& container, Selection selection, Select select, QWidget* parent = nullptr);

    void refresh();
    QLabel* hint() const { return hint_; }
    QLabel* count() const { return count_; }
    IconButton* addButton() const { return add_; }
    // Adds a node as the "add" button does: selected and committed; none when no slot is free.
    std::optional<QString> addNode();

private:
    ProviderContainer& container_;
    Selection selection_;
    Select select_;
    QLabel* hint_;
    QWidget* details_;
    CardReadout* frequency_;
    CardReadout* gain_;
    CardReadout* quality_;
    QList<TypeChip*> types_;
    IconButton* bypass_;
    IconButton* delete_;
    QLabel* count_;
    IconButton* add_;
    IconButton* reset_;
};

class StudioSimpleCard : public QWidget {
    Q_OBJECT
public:
    explicit StudioSimpleCard(ProviderContainer& container, QWidget* parent = nullptr);

    void refresh();
    TorvelinaSlider* slider() const { return slider_; }

protected:
    // A slider drag cut short (focus lost, the card hidden) commits what it previewed.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ProviderContainer& container_;
    QLabel* hint_;
    QLabel* name_;
    QLabel* band_;
    TorvelinaSlider* slider_;
    QLabel* value_;
};

// One of the right rails, 42 pixels wide: an icon, a vertical slider over 0..1 (0 at the bottom)
// and a label. Every move calls the change action; the end of a drag, a click or a key step calls
// the change-end action, and so does a drag cut short by lost focus or the rail going away.
class StudioRail : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QColor colour;
        QString icon;  // a short glyph drawn above the track
        double value = 0.0;
        std::function<void(double)> onChanged;
        std::function<void(double)> onChangeEnd;
        std::optional<QString> label;  // default: the value in percent without a sign
    };
    static constexpr int kWidth = 42;

    explicit StudioRail(QWidget* parent = nullptr);
    void setParams(Params params);
    const Params& params() const { return params_; }
    QString labelText() const;
    bool dragging() const { return dragging_; }
    // The value at a height of the track (1 at its top).
    double valueAt(double y) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QRectF track() const;
    void end();

    Params params_;
    bool dragging_ = false;
};

class StudioBalanceBar : public QWidget {
    Q_OBJECT
public:
    explicit StudioBalanceBar(ProviderContainer& container, QWidget* parent = nullptr);

    TorvelinaSlider* slider() const { return slider_; }
    QLabel* value() const { return value_; }
    // The balance a slider value sets: the nearest half decibel.
    static double toHalfDecibels(double balanceDb) { return std::round(balanceDb * 2.0) / 2.0; }

private:
    void refresh();

    ProviderContainer& container_;
    TorvelinaSlider* slider_;
    QLabel* value_;
    Subscription balance_;
};

}  // namespace torvelina::smart_eq
