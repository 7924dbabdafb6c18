/*
 * Lays out the studio skin's settings in four styled blocks and keeps the controls equal to the
 * stored values. Controls write through the skin notifier, and refresh() reads everything back:
 * the preset from the shared preferences, the accent from the current skin, the monochrome flag
 * and the richness from the notifier. It runs at the end of the constructor, after a click on the
 * monochrome switch, and on skin, language and parent changes. Blocks and their titles sit in two
 * lists that refresh() walks by index, so the order in which they are built matters.
 */
#include "app/features/player/presentation/pages/studio_page.h"

#include "app/core/skins/skin_notifier.h"
#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/core/widgets/torvelina_slider.h"
#include "app/features/player/domain/accent_color.h"
#include "app/shared/widgets/appearance_app_bar.h"
#include "app/features/player/presentation/widgets/accent_color_dialog.h"
#include "app/features/player/presentation/widgets/studio_live_preview.h"
#include "app/features/player/presentation/widgets/studio_preset_card.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/label_style.h"
#include "app/shared/widgets/toggle_switch.h"
#include "platform/state/provider_container.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace torvelina::player {

namespace {

constexpr int kStudioSwatch = 40;

// The colour row: a tap anywhere on it opens the accent dialog.
class StudioColourRow : public QWidget {
public:
    // onTap is called unchecked, so it must hold a function.
    StudioColourRow(std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), onTap_(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The release has to fall inside the row, so a press that is dragged off before letting go
    // opens nothing. The swatch and the labels leave mouse events unhandled, so clicks on them
    // reach the row as well.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onTap_();
    }

private:
    std::function<void()> onTap_;
};

class StudioSwatch : public QWidget {
public:
    explicit StudioSwatch(QWidget* parent) : QWidget(parent) { setFixedSize(kStudioSwatch, kStudioSwatch); }

protected:
    // The skin is looked up at each paint, so the page needs no setter here and calls update() to
    // show a new accent.
    void paintEvent(QPaintEvent*) override {
        const PlayerSkin& skin = SkinScope::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor rim = skin.textSecondary;
        rim.setAlphaF(0.35f);
        p.setPen(QPen(rim, 1));
        p.setBrush(skin.accent);
        // A pen one pixel wide is centred on its path. Moving the path in by half a pixel, from
        // 0.5 to 39.5 across the 40 pixels, keeps the whole rim inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

// Clamps before the cast, so an index off either end gives the nearest level: -1 becomes 0 and 5
// becomes 4.
SkinRichness richnessAt(int index) { return SkinRichness(std::clamp(index, 0, 4)); }

}  // namespace

QString richnessName(SkinRichness level, const AppLocalizations& t) {
    switch (level) {
        case SkinRichness::bare:
            return t.richnessBare();
        case SkinRichness::simple:
            return t.richnessSimple();
        case SkinRichness::usual:
            return t.richnessUsual();
        case SkinRichness::rich:
            return t.richnessRich();
        case SkinRichness::everything:
            break;
    }
    return t.richnessEverything();
}

// Each text names what its level adds, not everything it contains. The bare level adds nothing, so
// it gives a hint without the plus sign.
QString richnessChange(SkinRichness level, const AppLocalizations& t) {
    switch (level) {
        case SkinRichness::bare:
            return t.richnessBareHint();
        case SkinRichness::simple:
            return QStringLiteral("+ ") + t.richnessAddInstruments();
        case SkinRichness::usual:
            return QStringLiteral("+ ") + t.richnessAddGlow();
        case SkinRichness::rich:
            return QStringLiteral("+ ") + t.richnessAddTexture();
        case SkinRichness::everything:
            break;
    }
    return QStringLiteral("+ ") + t.richnessAddMotion();
}

StudioPage::StudioPage(ProviderContainer* container, QWidget* parent)
    : QWidget(parent), container_(container) {
    const AppearancePageFrame frame = buildAppearancePage(this, QStringLiteral("studio"));
    back_ = frame.bar.back;
    title_ = frame.bar.title;
    QWidget* content = frame.content;
    QVBoxLayout* column = frame.column;
    column->setContentsMargins(12, 4, 12, 24);
    column->setSpacing(12);
    // Appends one title and one block together, so both lists share an index: preset 0, colour 1,
    // monochrome 2, richness 3. The returned layout already holds the title, and the caller adds
    // its controls below it.
    const auto addBlock = [&](const QString& name) {
        auto* block = new QWidget(content);
        block->setObjectName(name);
        block->setAttribute(Qt::WA_StyledBackground);
        auto* blockColumn = new QVBoxLayout(block);
        blockColumn->setContentsMargins(16, 14, 16, 16);
        blockColumn->setSpacing(10);
        auto* title = new QLabel(block);
        blockColumn->addWidget(title);
        blockTitles_.append(title);
        blocks_.append(block);
        column->addWidget(block);
        return blockColumn;
    };

    auto* presetBlock = addBlock(QStringLiteral("studioPresetBlock"));
    auto* presetRow = new QHBoxLayout;
    presetRow->setSpacing(12);
    for (const StudioPreset preset : {StudioPreset::bench, StudioPreset::console}) {
        // The card starts as a child of content; adding its row to the block's layout moves it
        // under the block. The controls of the other blocks are moved the same way.
        auto* card = new StudioPresetCard(preset, content);
        card->setOnTap([this, preset] { container_->notifier(skinProvider).setStudioPreset(preset); });
        // The enum's number is the index. refresh() takes presets_[0] as bench and presets_[1] as
        // console, so the two enumerators must keep those values.
        presets_[int(preset)] = card;
        presetRow->addWidget(card, 1);
    }
    presetBlock->addLayout(presetRow);

    auto* colourBlock = addBlock(QStringLiteral("studioColourBlock"));
    colourRow_ = new StudioColourRow([this] { showAccentColorDialog(this, container_); }, content);
    colourRow_->setObjectName(QStringLiteral("studioColourRow"));
    auto* colourLine = new QHBoxLayout(colourRow_);
    colourLine->setContentsMargins(0, 0, 0, 0);
    colourLine->setSpacing(12);
    swatch_ = new StudioSwatch(colourRow_);
    swatch_->setObjectName(QStringLiteral("studioColourSwatch"));
    code_ = new QLabel(colourRow_);
    code_->setObjectName(QStringLiteral("studioColourCode"));
    colourChevron_ = new QLabel(colourRow_);
    colourChevron_->setFixedSize(24, 24);
    colourLine->addWidget(swatch_);
    colourLine->addWidget(code_, 1);
    colourLine->addWidget(colourChevron_);
    colourBlock->addWidget(colourRow_);

    auto* monoBlock = addBlock(QStringLiteral("studioMonochromeBlock"));
    auto* monoRow = new QHBoxLayout;
    monochromeHint_ = new QLabel(content);
    monochromeHint_->setWordWrap(true);
    monochrome_ = new ToggleSwitch(content);
    monochrome_->setObjectName(QStringLiteral("studioMonochromeSwitch"));
    // The switch shows the stored flag; a click asks for the other one.
    connect(monochrome_, &QAbstractButton::clicked, this, [this] {
        auto& notifier = container_->notifier(skinProvider);
        notifier.setMonochrome(!notifier.monochrome());
        // Sets the switch from the stored flag at once, without waiting for a skin event.
        refresh();
    });
    monoRow->addWidget(monochromeHint_, 1);
    monoRow->addWidget(monochrome_);
    monoBlock->addLayout(monoRow);

    auto* richBlock = addBlock(QStringLiteral("studioRichnessBlock"));
    preview_ = new StudioLivePreview(content);
    richBlock->addWidget(preview_);
    richness_ = new TorvelinaSlider(content);
    richness_->setObjectName(QStringLiteral("studioRichnessSlider"));
    richBlock->addWidget(richness_);
    auto* levelRow = new QHBoxLayout;
    level_ = new QLabel(content);
    level_->setObjectName(QStringLiteral("studioRichnessLevel"));
    change_ = new QLabel(content);
    change_->setObjectName(QStringLiteral("studioRichnessChange"));
    change_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    levelRow->addWidget(level_);
    levelRow->addWidget(change_, 1);
    richBlock->addLayout(levelRow);

    column->addStretch(1);
    // Must stay last, since refresh() uses the widgets and all four blocks made above.
    refresh();
}

StudioPresetCard* StudioPage::presetCard(StudioPreset preset) const { return presets_[int(preset)]; }

QString StudioPage::colourCode() const { return code_->text(); }
QString StudioPage::levelText() const { return level_->text(); }
QString StudioPage::changeText() const { return change_->text(); }

void StudioPage::refresh() {
    auto& notifier = container_->notifier(skinProvider);
    const PlayerSkin& skin = notifier.state();
    const AppLocalizations& t = AppLocalizations::of(this);
    styleAppearanceAppBar(this, {back_, title_}, t.skinNameStudio(), skin);

    QColor rim = skin.accent;
    // A quarter of 255 is about 64, so the rim is written with alpha 40 in hex.
    rim.setAlphaF(0.25f);
    // The titles follow the order of the addBlock() calls; a new or moved block needs the same
    // change here and in the loop's count.
    const QString titles[4] = {t.studioPresetTitle(), t.skinOwnColor(), t.studioMonochrome(),
                               t.settingsRichness()};
    for (int i = 0; i < 4; ++i) {
        // Selecting by object name keeps the background and border on the block itself and off the
        // widgets inside it.
        blocks_[i]->setStyleSheet(
            QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 16px; }")
                .arg(blocks_[i]->objectName(), skin.surface.name(), rim.name(QColor::HexArgb)));
        blockTitles_[i]->setText(titles[i]);
        styleLabel(blockTitles_[i], {skin.textPrimary, 15, 700, skin.titleFont});
    }

    // The controls show what is stored, read again at every published skin.
    const StudioPreset stored = SkinNotifier::loadPreset(*container_->read(sharedPreferencesProvider));
    presets_[0]->show(skin, stored == StudioPreset::bench, t.skinNameBench());
    presets_[1]->show(skin, stored == StudioPreset::console, t.skinNameConsole());

    swatch_->update();
    code_->setText(u'#' + hexOfColor(skin.accent));
    styleLabel(code_, {skin.textPrimary, 16, 600, skin.bodyFont});
    colourChevron_->setPixmap(
        MaterialIcons::pixmap(icons::chevronRightRounded, 24, skin.accent, devicePixelRatioF()));

    monochromeHint_->setText(t.studioMonochromeHint());
    styleLabel(monochromeHint_, {skin.textSecondary, 13, 400, skin.bodyFont});
    // setChecked() does not emit clicked, so showing the stored flag does not run the handler that
    // would flip it.
    monochrome_->setChecked(notifier.monochrome());
    monochrome_->update();

    preview_->setSkin(skin);
    const SkinRichness level = notifier.richness();
    TorvelinaSlider::Params params;
    // The slider counts from 1 to 5 and the enum from 0 to 4, so level number 2 sits at 3. Four
    // divisions over that range put the stops exactly 1 apart.
    params.value = int(level) + 1;
    params.min = 1;
    params.max = 5;
    params.divisions = 4;
    params.keyboardStep = 0.25;
    // Undoes the shift: 3.0 rounds to 3 and gives level number 2. Rounding matters because a plain
    // cast would turn 2.99 into 2. The comparison stops a drag within one level from storing it
    // again and again. The lambda captures just the page, as the slider keeps it after the locals
    // of refresh() are gone.
    params.onChanged = [this](double v) {
        auto& n = container_->notifier(skinProvider);
        const SkinRichness picked = richnessAt(int(std::lround(v)) - 1);
        if (picked != n.richness()) n.setRichness(picked);
    };
    params.activeColor = skin.accent;
    QColor inactive = skin.textMuted;
    inactive.setAlphaF(0.5f);
    params.inactiveColor = inactive;
    richness_->setParams(std::move(params));
    // The theme is read, changed and written back, so the fields not set here keep their values.
    SliderThemeData theme = richness_->sliderTheme();
    theme.trackHeight = 6;
    theme.thumbColor = skin.accent;
    richness_->setSliderTheme(theme);
    // Shows the slider's number and not the enum's: level number 2 reads as 3, a middle dot and
    // the level's name.
    level_->setText(QStringLiteral("%1 \u00B7 %2").arg(int(level) + 1).arg(richnessName(level, t)));
    styleLabel(level_, {skin.textPrimary, 14, 700, skin.bodyFont});
    change_->setText(richnessChange(level, t));
    styleLabel(change_, {skin.textSecondary, 12, 400, skin.bodyFont});
}

// The skin page creates this page without a parent, so the parent change on being pushed is what
// brings in the window's language.
bool StudioPage::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType() ||
        event->type() == QEvent::ParentChange)
        refresh();
    return QWidget::event(event);
}

}  // namespace torvelina::player
