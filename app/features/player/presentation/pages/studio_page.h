#pragma once
// The studio page: the studio skin's base profile, the accent colour (opening the accent
// dialog), the monochrome switch and the richness slider with a live preview. Every control
// stores through the skin notifier and shows the stored values, read again at each new skin.

#include "app/core/skins/skin_options.h"

#include <QList>
#include <QString>
#include <QWidget>

class AppLocalizations;
class QLabel;

namespace torvelina {
class IconButton;
class ProviderContainer;
class ToggleSwitch;
class TorvelinaSlider;
}  // namespace torvelina

namespace torvelina::player {

class StudioLivePreview;
class StudioPresetCard;

// The level's name ("Minimum" … "Full") and what it adds ("+ glow"; the bare level's hint).
QString richnessName(SkinRichness level, const AppLocalizations& texts);
QString richnessChange(SkinRichness level, const AppLocalizations& texts);

class StudioPage : public QWidget {
    Q_OBJECT
public:
    explicit StudioPage(ProviderContainer* container, QWidget* parent = nullptr);

    StudioPresetCard* presetCard(StudioPreset preset) const;
    QWidget* colourRow() const { return colourRow_; }
    QWidget* colourSwatch() const { return swatch_; }
    QString colourCode() const;
    ToggleSwitch* monochromeSwitch() const { return monochrome_; }
    TorvelinaSlider* richnessSlider() const { return richness_; }
    QString levelText() const;
    QString changeText() const;
    StudioLivePreview* livePreview() const { return preview_; }
    IconButton* backButton() const { return back_; }

protected:
    bool event(QEvent* event) override;

private:
    void refresh();

    ProviderContainer* container_;
    IconButton* back_;
    QLabel* title_;
    QList<QLabel*> blockTitles_;
    QList<QWidget*> blocks_;
    StudioPresetCard* presets_[2];
    QWidget* colourRow_;
    QWidget* swatch_;
    QLabel* code_;
    QLabel* colourChevron_;
    QLabel* monochromeHint_;
    ToggleSwitch* monochrome_;
    StudioLivePreview* preview_;
    TorvelinaSlider* richness_;
    QLabel* level_;
    QLabel* change_;
};

}  // namespace torvelina::player
