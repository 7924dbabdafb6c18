#pragma once
// The studio's preset panel, 172 pixels wide left of the graph: "save preset", the user's presets,
// a gold divider, the built-in favourites, another divider and the other built-ins, each group in
// its list order. A built-in row applies its preset to the active surface and its heart marks it a
// favourite; a user row applies its curve (projected onto the bands on the graphic surface), and a
// long press or a right click asks to delete it. Saving refuses a built-in name; a saved preset
// gives the active document its name. The flows check after every wait that the panel is there.

#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QScrollArea>

#include <vector>

class QVBoxLayout;

namespace torvelina::smart_eq {

class PresetRow;

class StudioPresetPanel : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kWidth = 172;
    static constexpr int kLongPressMs = 500;

    explicit StudioPresetPanel(ProviderContainer& container, QWidget* parent = nullptr);

    // The rows in their order (dividers are not rows): user presets, favourites, other built-ins.
    QList<PresetRow*> rows() const;
    int dividers() const;
    void saveCurrentAsPreset();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void applyUserPreset(const QString& name);
    void askToDelete(const QString& name);

    ProviderContainer& container_;
    QWidget* content_;
    QVBoxLayout* column_;
    std::vector<Subscription> watches_;
    QObject* pressed_ = nullptr;
    bool longPressed_ = false;
    class QTimer* longPress_;
};

}  // namespace torvelina::smart_eq
