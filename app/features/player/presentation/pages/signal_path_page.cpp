/*
 * Shows the path of the playing sound as five step boxes and a verdict, or a single line of text
 * while there is no format. Provider changes come in through present(), which stores the format
 * and the facts and then calls refresh(); skin, language and parent changes call refresh() alone,
 * so it works from the stored copies. refresh() derives the steps from them and hands one to each
 * box through setStep(). A box keeps its title and step, so it can restyle itself on a skin change
 * without the page.
 */
#include "app/features/player/presentation/pages/signal_path_page.h"

#include "app/core/navigation/navigation_stack.h"
#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/features/playback/presentation/providers/now_playing_format_provider.h"
#include "app/features/player/presentation/providers/tract_lamp_provider.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/label_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace torvelina::player {

namespace {

constexpr QRgb kPathGreen = 0xFF4CD964;
constexpr int kStepIconSize = 22;

// Both arrays are indexed by step and must keep the order in which refresh() fills boxes_: index 2
// pairs "sync_alt" with "rate", and boxes_[2] is given the rate step.
const char* const kStepIcons[5] = {"insert_drive_file", "memory", "sync_alt", "tune", "headphones"};
const char* const kStepNames[5] = {"source", "decoder", "rate", "processing", "output"};

// HexArgb writes the alpha first, as #AARRGGBB, so translucent borders keep their alpha in a style
// sheet; the default name() would drop it.
QString colourCss(const QColor& colour) { return colour.name(QColor::HexArgb); }

// An unmarked step leaves the switch and gets the secondary text colour, as would a value outside
// the listed marks.
QColor markColour(StepMark mark, const PlayerSkin& skin) {
    switch (mark) {
    case StepMark::good: return QColor::fromRgba(kPathGreen);
    case StepMark::changed: return skin.accent;
    case StepMark::none: break;
    }
    return skin.textSecondary;
}

void stylePathText(QLabel* label, const QColor& colour, double pixelSize, int weight, const PlayerSkin& skin) {
    styleLabel(label, {colour, pixelSize, weight, skin.bodyFont});
}

}  // namespace

// The icon name is kept as a pointer and read at each refresh, so the string must outlive the box,
// as the literals in kStepIcons do. The labels stay empty until setStep() fills them.
SignalPathStepBox::SignalPathStepBox(const char* icon, QWidget* parent) : QFrame(parent), iconName_(icon) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    icon_ = new QLabel(this);
    icon_->setFixedSize(kStepIconSize, kStepIconSize);
    // Top alignment keeps the icon beside the title when the value wraps onto several lines.
    row->addWidget(icon_, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    titleLabel_ = new QLabel(this);
    value_ = new QLabel(this);
    value_->setObjectName(QStringLiteral("signalPathStepValue"));
    value_->setWordWrap(true);
    codec_ = new QLabel(this);
    codec_->setObjectName(QStringLiteral("signalPathStepCodec"));
    column->addWidget(titleLabel_);
    column->addWidget(value_);
    column->addWidget(codec_);
    row->addLayout(column, 1);
}

void SignalPathStepBox::setStep(const QString& title, const SignalPathStep& step) {
    title_ = title;
    step_ = step;
    refresh();
}

void SignalPathStepBox::refresh() {
    const PlayerSkin& skin = SkinScope::of(this);
    QColor border = skin.accent;
    // 0.18 of 255 is about 46, so the accent goes into the style sheet with alpha 2E.
    border.setAlphaF(0.18);
    // Qt style sheets write the :: of a namespaced class as --. Naming this class keeps the frame
    // off the labels inside, which are QFrames too and would match a plain QFrame rule.
    setStyleSheet(QStringLiteral("torvelina--player--SignalPathStepBox { background: %1; border: 1px solid %2; "
                                 "border-radius: 14px; }")
                      .arg(colourCss(skin.surface), colourCss(border)));
    // Colour and pixel ratio are fixed in a pixmap once drawn, so a new one is made at each
    // refresh.
    icon_->setPixmap(MaterialIcons::pixmap({iconName_, MaterialIcon::Style::round}, kStepIconSize, skin.accent,
                                           devicePixelRatioF()));
    titleLabel_->setText(title_.toUpper());
    stylePathText(titleLabel_, skin.textSecondary, 11, 600, skin);
    value_->setText(step_.value);
    stylePathText(value_, markColour(step_.mark, skin), 16, 700, skin);
    codec_->setText(step_.codecLine);
    // A hidden label takes no room in the layout, so a step without a codec line gets a shorter
    // box.
    codec_->setVisible(!step_.codecLine.isEmpty());
    stylePathText(codec_, skin.textSecondary, 11, 400, skin);
}

// refresh() sets a style sheet, which makes Qt send style change events here; reacting to those as
// well would recurse. Language needs no case, because the page hands over translated titles again
// when it refreshes with a format.
bool SignalPathStepBox::event(QEvent* event) {
    if (event->type() == SkinScope::changedEventType()) refresh();
    return QFrame::event(event);
}

SignalPathPage::SignalPathPage(ProviderContainer* container, QWidget* parent)
    : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("signalPathPage"));
    // The application's style sheet paints pages; this one takes the skin's background through its own.
    setAttribute(Qt::WA_StyledBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 0);
    outer->setSpacing(0);

    auto* bar = new QHBoxLayout;
    back_ = new IconButton(icons::arrowBackRounded, 24, this);
    back_->setObjectName(QStringLiteral("signalPathBack"));
    back_->setFixedSize(44, 44);
    // The stack is looked up at the click, since the page can be built before it is pushed; with
    // no stack the click does nothing.
    connect(back_, &QAbstractButton::clicked, this, [this] {
        if (auto* stack = NavigationStack::of(this)) stack->pop();
    });
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("signalPathTitle"));
    bar->addWidget(back_);
    bar->addWidget(title_, 1);
    outer->addLayout(bar);

    nothing_ = new QLabel(this);
    nothing_->setObjectName(QStringLiteral("signalPathNothingPlaying"));
    nothing_->setAlignment(Qt::AlignCenter);
    outer->addWidget(nothing_, 1);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("signalPathSteps"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content widget is a grandchild of the scroll area, with the viewport between them, hence
    // the two-level selector. The step boxes lie deeper and keep their own backgrounds.
    scroll_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 8, 12, 24);
    column->setSpacing(10);
    for (int i = 0; i < 5; ++i) {
        boxes_[i] = new SignalPathStepBox(kStepIcons[i], content);
        boxes_[i]->setObjectName(QStringLiteral("signalPathStep_") + QLatin1String(kStepNames[i]));
        column->addWidget(boxes_[i]);
    }
    // The layout still puts its own 10 between the last step and the verdict, so the extra 18 - 10
    // = 8 makes a gap of 18.
    column->addSpacing(18 - column->spacing());
    verdictBox_ = new QFrame(content);
    verdictBox_->setObjectName(QStringLiteral("signalPathVerdictBox"));
    auto* verdictColumn = new QVBoxLayout(verdictBox_);
    verdictColumn->setContentsMargins(16, 14, 16, 14);
    verdictColumn->setSpacing(4);
    verdictTitle_ = new QLabel(verdictBox_);
    verdict_ = new QLabel(verdictBox_);
    verdict_->setObjectName(QStringLiteral("signalPathVerdict"));
    verdict_->setWordWrap(true);
    verdictColumn->addWidget(verdictTitle_);
    verdictColumn->addWidget(verdict_);
    column->addWidget(verdictBox_);
    column->addStretch(1);
    scroll_->setWidget(content);
    outer->addWidget(scroll_, 1);

    // This comes last because it ends in refresh(), which touches the widgets made above.
    follow();
}

SignalPathPage::~SignalPathPage() = default;

// With a null container nothing is subscribed, and the page shows the text for no format until
// present() is called. Otherwise a change in either provider reads both again, and the closing
// pull() fills the page for the first time.
void SignalPathPage::follow() {
    if (!container_) {
        refresh();
        return;
    }
    const auto pull = [this] {
        // A missing value becomes nullopt and a present one is copied, so the page keeps no
        // pointer into the provider's state.
        const auto* format = container_->read(playback::nowPlayingFormatProvider).valueOrNull();
        present(format ? std::optional(*format) : std::nullopt, container_->read(soundPathFactsProvider));
    };
    followFormat_ = container_->listen(playback::nowPlayingFormatProvider, [pull](const auto&) { pull(); });
    followFacts_ = container_->listen(soundPathFactsProvider, [pull](const auto&) { pull(); });
    pull();
}

void SignalPathPage::present(const std::optional<playback::NowPlayingFormat>& format, const SoundPathFacts& facts) {
    format_ = format;
    facts_ = facts;
    refresh();
}

// isHidden() reports the label's own flag. isVisible() would also be false while the page itself
// is not yet on screen.
bool SignalPathPage::showsNothingPlaying() const { return !nothing_->isHidden(); }

QString SignalPathPage::verdictText() const { return verdict_->text(); }

void SignalPathPage::refresh() {
    const PlayerSkin& skin = SkinScope::of(this);
    const AppLocalizations& t = AppLocalizations::of(this);
    setStyleSheet(QStringLiteral("#signalPathPage { background: %1; }").arg(colourCss(skin.background)));
    back_->setIconColor(skin.accent);
    back_->setToolTip(t.back());
    back_->setAccessibleName(t.back());
    title_->setText(t.signalPathTitle());
    stylePathText(title_, skin.accent, 20, 800, skin);

    nothing_->setVisible(!format_);
    scroll_->setVisible(format_.has_value());
    nothing_->setText(t.signalPathNothingPlaying());
    stylePathText(nothing_, skin.textSecondary, 15, 400, skin);
    // Without a format, steps_, the boxes and the verdict keep their last contents behind the
    // hidden scroll area.
    if (!format_) return;

    // The step texts are made with the current language, so they are derived again at each refresh
    // and not just when the format changes.
    steps_ = signalPathSteps(*format_, facts_, t);
    boxes_[0]->setStep(t.signalPathSource(), steps_.source);
    boxes_[1]->setStep(t.signalPathDecoder(), steps_.decoder);
    boxes_[2]->setStep(t.signalPathRate(), steps_.rate);
    boxes_[3]->setStep(t.signalPathProcessing(), steps_.processing);
    boxes_[4]->setStep(t.signalPathOutput(), steps_.output);

    // The clean verdict in green; a changed sound in the accent, as the steps that change it.
    const QColor tone = steps_.clean ? QColor::fromRgba(kPathGreen) : skin.accent;
    // The border is the verdict's colour at 0.45 of full alpha, about 115 of 255: a clean verdict
    // gives #734cd964.
    QColor border = tone;
    border.setAlphaF(0.45);
    verdictBox_->setStyleSheet(QStringLiteral("#signalPathVerdictBox { background: %1; border: 1px solid %2; "
                                              "border-radius: 14px; }")
                                   .arg(colourCss(skin.surface), colourCss(border)));
    verdictTitle_->setText(t.signalPathVerdict().toUpper());
    stylePathText(verdictTitle_, skin.textSecondary, 11, 600, skin);
    verdict_->setText(steps_.verdict);
    stylePathText(verdict_, tone, 16, 700, skin);
}

bool SignalPathPage::event(QEvent* event) {
    // Pushed onto the page stack it comes under the window's skin and language.
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType() ||
        event->type() == QEvent::ParentChange)
        refresh();
    return QWidget::event(event);
}

}  // namespace torvelina::player
