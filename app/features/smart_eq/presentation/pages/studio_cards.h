#pragma once
// The studio's bottom cards. The band card (parametric surface): without a selection a hint;
// with one the node's frequency, own gain and Q, its type chips, bypass and delete; always the
// node count, "add" (at the first free candidate frequency, on the current curve) and reset.
// The simple card (graphic surface): the selected band's label and a gain slider, or a hint.
// The balance bar, in place of either while open: the player's stereo balance in half decibels
// from L 6 to R 6, with a button back to the centre.

#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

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
