#pragma once
// A base profile of the studio skin as a card in that profile's own look: its background, a dot
// of its accent and its name; framed in the current skin's accent while it is the stored one.

#include "app/core/skins/player_skin.h"

#include <QWidget>

#include <functional>

namespace torvelina::player {

class StudioPresetCard : public QWidget {
    Q_OBJECT
public:
    StudioPresetCard(StudioPreset preset, QWidget* parent = nullptr);

    StudioPreset preset() const { return preset_; }
    bool isStored() const { return stored_; }
    // The current (dressed) skin frames the card; `stored`: its preset is the stored one.
    void show(const PlayerSkin& current, bool stored, const QString& name);
    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    StudioPreset preset_;
    PlayerSkin look_;
    PlayerSkin current_;
    bool stored_ = false;
    QString name_;
    std::function<void()> onTap_;
};

}  // namespace torvelina::player
