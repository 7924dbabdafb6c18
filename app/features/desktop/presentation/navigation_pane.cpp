/*
 * Lays out and paints the column through which the user switches sections. `setInputs` stores the
 * state and runs `refresh`, which hands it on to the brand, the group header, the section buttons
 * and the two bottom buttons. Clicks go the other way, through the callbacks in `inputs_`, and
 * leave the selection as it is until the next `setInputs`. A change of skin, language or parent
 * runs `refresh` again from the stored inputs. The constructor has to make the child widgets
 * before it calls `refresh`, which uses them without a null test.
 */
#include "app/features/desktop/presentation/navigation_pane.h"

#include "app/core/skins/skin_scope.h"
#include "app/features/desktop/domain/shell_layout.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/brand_mark.h"
#include "app/shared/widgets/icon_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace torvelina {

namespace {

constexpr int kHeaderHeight = 42;
constexpr int kBrandSide = 31;
constexpr int kButtonSpacing = 4;
constexpr int kIconSize = 20;
constexpr int kFadeMs = 200;
constexpr double kSelectedOpacity = 0.14;

// The neutral grey of unselected entries.
QColor neutral(const PlayerSkin& skin) { return skin.textSecondary; }

class BrandMark : public QWidget {
public:
    explicit BrandMark(QWidget* parent) : QWidget(parent) { setFixedSize(kBrandSide, kBrandSide); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintBrandMark(p, QRectF(rect()), SkinScope::of(this).accent);
    }
};

class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QColor line = SkinScope::of(this).border;
        line.setAlphaF(0.8);
        p.fillRect(rect(), line);
    }
};

}  // namespace

const std::vector<NavigationDestination>& navigationDestinations() {
    // Built at the first call and kept to the end of the program, so the returned reference stays
    // valid. The order here is the order of the buttons. The alarm entry must stay, exactly once:
    // the pane's constructor makes the group header just before it, and `refresh` relies on that
    // header.
    static const std::vector<NavigationDestination> list{
        {DesktopSection::library, icons::libraryMusicOutlined},
        {DesktopSection::player, icons::playCircleOutlineRounded},
        {DesktopSection::radio, icons::radioOutlined},
        {DesktopSection::equalizer, icons::tuneRounded},
        {DesktopSection::alarm, icons::alarmRounded},
        {DesktopSection::sleepTimer, icons::bedtimeOutlined},
        {DesktopSection::volumeSchedule, icons::scheduleRounded},
        {DesktopSection::about, icons::infoOutlineRounded},
    };
    return list;
}

NavigationButton::NavigationButton(NavigationDestination destination, QWidget* parent)
    : QAbstractButton(parent), destination_(destination) {
    setObjectName(QStringLiteral("navButton_") + desktopSectionName(destination.section));
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    fade_.setDuration(kFadeMs);
    fade_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        highlight_ = v.toDouble();
        update();
    });
}

// Both widths fit inside the list's 10-pixel side margins: 208 - 20 = 188 in the normal form, 72 -
// 20 = 52 in the compact one.
QSize NavigationButton::sizeHint() const { return {compact_ ? 52 : 188, kHeight}; }

// Called for each button on every `refresh`, so the texts are set anew each time (the language may
// have changed), while geometry and fade are touched only when their flag really changes. A
// repeated call with the same look therefore doesn't restart a running fade.
void NavigationButton::setLook(bool compact, bool selected) {
    const QString label = desktopSectionLabel(AppLocalizations::of(this), destination_.section);
    setText(label);
    setAccessibleName(label);
    // The compact form shows the label as the tooltip only.
    setToolTip(compact ? label : QString());
    if (compact != compact_) {
        compact_ = compact;
        // The size hint changed: without this a window made narrow keeps the wide buttons, and
        // the compact icons, centred in them, fall outside the pane.
        updateGeometry();
    }
    if (selected != selected_) {
        selected_ = selected;
        // The fade starts from the present `highlight_`, not from 0 or 1, so a reversal midway
        // doesn't jump: a button deselected at 0.6 fades from 0.6 down to 0.
        fade_.stop();
        fade_.setStartValue(highlight_);
        fade_.setEndValue(selected ? 1.0 : 0.0);
        if (isVisible()) {
            fade_.start();
        } else {
            // A hidden button takes the final value at once. This is the case in the pane's
            // constructor, so the first selected entry appears fully highlighted instead of fading
            // in.
            highlight_ = selected ? 1.0 : 0.0;
        }
    }
    update();
}

bool NavigationButton::event(QEvent* event) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        hovered_ = event->type() == QEvent::Enter;
        update();
    }
    return QAbstractButton::event(event);
}

void NavigationButton::paintEvent(QPaintEvent*) {
    const PlayerSkin& skin = SkinScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect());
    if (highlight_ > 0) {
        QColor fill = skin.accent;
        // The fade scales the opacity: halfway, 0.14 × 0.5 = 0.07. Icon and label don't fade with
        // it, since they go by `selected_`, which switches at once.
        fill.setAlphaF(kSelectedOpacity * highlight_);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(area, 10, 10);
    }
    // Keyboard focus gets the same faint white veil as the mouse, so moving with Tab stays
    // visible. The selected entry has its accent background and gets no veil.
    if ((hovered_ || hasFocus()) && !selected_) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 12));
        p.drawRoundedRect(area, 10, 10);
    }
    const QColor color = selected_ ? skin.accent : neutral(skin);
    if (compact_) {
        MaterialIcons::paint(p, destination_.icon,
                             QRectF(area.center().x() - kIconSize / 2.0, area.center().y() - kIconSize / 2.0,
                                    kIconSize, kIconSize),
                             color);
        return;
    }
    // In a button 188 wide the icon spans 14 to 34, and the label starts at 48 with 188 - 34 - 14
    // - 10 = 130 pixels; a longer text is cut with an ellipsis.
    const QRectF icon(14, area.center().y() - kIconSize / 2.0, kIconSize, kIconSize);
    MaterialIcons::paint(p, destination_.icon, icon, color);
    QFont font(skin.bodyFont);
    font.setPixelSize(14);
    font.setWeight(selected_ ? QFont::Bold : QFont::Medium);
    p.setFont(font);
    p.setPen(color);
    const QRectF label(icon.right() + 14, 0, area.width() - icon.right() - 14 - 10, area.height());
    p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(font).elidedText(text(), Qt::ElideRight, int(label.width())));
}

NavigationPane::NavigationPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("windowsNavigationPane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(8);

    auto* header = new QWidget(this);
    header->setFixedHeight(kHeaderHeight);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(14, 0, 10, 0);
    headerRow->setSpacing(10);
    brandMark_ = new BrandMark(header);
    brandText_ = new QLabel(QStringLiteral("TORVELINA AUDIO"), header);
    brandText_->setObjectName(QStringLiteral("navBrandText"));
    headerRow->addWidget(brandMark_);
    headerRow->addWidget(brandText_, 1);
    column->addWidget(header);
    column->addWidget(new Divider(this));

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("navDestinations"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // A thin, quiet scroll bar: the list scrolls only in short windows.
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea { background: transparent; }"
        "QScrollBar:vertical { width: 4px; background: transparent; margin: 0; }"
        "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 40); border-radius: 2px; min-height: "
        "24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    auto* list = new QWidget(scroll);
    list->setAutoFillBackground(false);
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(10, 4, 10, 4);
    listColumn->setSpacing(kButtonSpacing);
    for (const NavigationDestination& destination : navigationDestinations()) {
        // The header stands above the alarm button and so heads all entries from there on.
        // `groupHeader_` is set only in this branch.
        if (destination.section == DesktopSection::alarm) {
            groupHeader_ = new QLabel(list);
            groupHeader_->setObjectName(QStringLiteral("navGroupHeader"));
            groupHeader_->setContentsMargins(8, 12, 0, 4);
            listColumn->addWidget(groupHeader_);
        }
        auto* button = new NavigationButton(destination, list);
        // The section is captured by value, but `inputs_.select` is looked up at the click, so a
        // later `setInputs` swaps the action without a new connection.
        connect(button, &QAbstractButton::clicked, this, [this, section = destination.section] {
            // Also when already selected: the shell writes the same index again.
            if (inputs_.select) inputs_.select(section);
        });
        listColumn->addWidget(button);
        buttons_.push_back(button);
    }
    listColumn->addStretch();
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
    column->addWidget(new Divider(this));

    auto* footer = new QWidget(this);
    // This outer layout stays for the pane's life and is left empty here. `refresh` puts one inner
    // layout into it, which holds the two buttons and is replaced when the form changes.
    bottom_ = new QVBoxLayout(footer);
    bottom_->setContentsMargins(10, 0, 10, 0);
    settings_ = new IconButton(icons::settingsOutlined, 22, footer);
    settings_->setObjectName(QStringLiteral("navSettings"));
    settings_->setFixedSize(44, 44);
    fullscreen_ = new IconButton(icons::fullscreenRounded, 24, footer);
    fullscreen_->setObjectName(QStringLiteral("navFullscreen"));
    fullscreen_->setFixedSize(44, 44);
    connect(settings_, &QAbstractButton::clicked, this, [this] {
        if (inputs_.select) inputs_.select(DesktopSection::settings);
    });
    connect(fullscreen_, &QAbstractButton::clicked, this, [this] {
        if (inputs_.toggleFullscreen) inputs_.toggleFullscreen();
    });
    column->addWidget(footer);
    refresh();
}

void NavigationPane::setInputs(Inputs inputs) {
    inputs_ = std::move(inputs);
    refresh();
}

// Gives null for `DesktopSection::settings`, which has no `NavigationButton`; callers have to
// allow for that.
NavigationButton* NavigationPane::button(DesktopSection section) const {
    for (auto* button : buttons_)
        if (button->section() == section) return button;
    return nullptr;
}

void NavigationPane::refresh() {
    const PlayerSkin& skin = SkinScope::of(this);
    const AppLocalizations& t = AppLocalizations::of(this);
    const bool compact = inputs_.compact;
    setFixedWidth(compact ? ShellLayout::kCompactNavigationWidth : ShellLayout::kNavigationWidth);

    brandText_->setVisible(!compact);
    QFont brandFont(skin.titleFont);
    brandFont.setPixelSize(15);
    brandFont.setWeight(QFont::Bold);
    brandFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    brandText_->setFont(brandFont);
    brandText_->setStyleSheet(QStringLiteral("color: %1;").arg(skin.accent.name()));
    // Measured after `setFont`, since the cut depends on the font's metrics, and always cut from
    // the full name, as the label's own text may already be shortened.
    brandText_->setText(
        brandText_->fontMetrics().elidedText(QStringLiteral("TORVELINA AUDIO"), Qt::ElideRight, 150));
    // The cast holds because the constructor gives the brand mark's parent a `QHBoxLayout`. In the
    // compact form the margins go to 0, so the mark is centred in the whole width.
    auto* headerRow = static_cast<QHBoxLayout*>(brandMark_->parentWidget()->layout());
    headerRow->setContentsMargins(compact ? 0 : 14, 0, compact ? 0 : 10, 0);
    headerRow->setAlignment(brandMark_, compact ? Qt::AlignCenter : Qt::AlignVCenter | Qt::AlignLeft);

    groupHeader_->setVisible(!compact);
    groupHeader_->setText(t.torvelinaServices());
    QFont groupFont(skin.bodyFont);
    groupFont.setPixelSize(10);
    groupFont.setWeight(QFont::Bold);
    groupFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    groupHeader_->setFont(groupFont);
    groupHeader_->setStyleSheet(QStringLiteral("color: %1;").arg(skin.textMuted.name()));

    // With settings selected no button matches, so the entry highlighted before fades out and only
    // the settings icon below takes the accent.
    for (auto* button : buttons_) button->setLook(compact, button->section() == inputs_.selected);

    const bool settingsSelected = inputs_.selected == DesktopSection::settings;
    settings_->setIconColor(settingsSelected ? skin.accent : neutral(skin));
    settings_->setToolTip(t.navSettings());
    settings_->setAccessibleName(t.navSettings());
    // The icon and tooltip name what a click will do, so they show the exit while fullscreen is
    // on. They follow `inputs_.fullscreen`, not the click itself.
    fullscreen_->setIcon(inputs_.fullscreen ? icons::fullscreenExitRounded : icons::fullscreenRounded);
    fullscreen_->setIconColor(inputs_.fullscreen ? skin.accent : QColor(0x9E, 0x9E, 0x9E));
    fullscreen_->setToolTip(inputs_.fullscreen ? t.exitFullscreenTooltip() : t.enterFullscreenTooltip());
    fullscreen_->setAccessibleName(fullscreen_->toolTip());

    // Normal form: the two buttons side by side; compact form: one above the other.
    if (bottomCompact_ == compact) {
        // The buttons already stand in the right form, so their layout is kept. The first call
        // never ends here: `bottomCompact_` is still empty, which equals neither true nor false.
        update();
        return;
    }
    // `takeAt` hands over the old inner layout, and deleting it frees the layout alone. The two
    // buttons are children of the footer, so they survive and move into the new holder.
    bottomCompact_ = compact;
    while (bottom_->count() > 0) delete bottom_->takeAt(0);
    QBoxLayout* holder = compact ? static_cast<QBoxLayout*>(new QVBoxLayout) : new QHBoxLayout;
    holder->setSpacing(4);
    holder->addWidget(settings_, 0, Qt::AlignCenter);
    holder->addWidget(fullscreen_, 0, Qt::AlignCenter);
    // Side by side the buttons take 44 + 4 + 44 = 92 pixels; the stretch takes up the rest and
    // keeps them at the left.
    if (!compact) holder->addStretch();
    bottom_->addLayout(holder);
    update();
}

bool NavigationPane::event(QEvent* event) {
    // Handled besides skin and language because skin and texts are looked up from the widget, and
    // a new parent can change what is found.
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType() ||
        event->type() == QEvent::ParentChange)
        refresh();
    return QWidget::event(event);
}

void NavigationPane::paintEvent(QPaintEvent*) {
    const PlayerSkin& skin = SkinScope::of(this);
    QPainter p(this);
    QLinearGradient fill(QPointF(0, 0), QPointF(width(), 0));
    QColor base = skin.background;
    QColor lift = skin.surface;
    fill.setColorAt(0, lift);
    fill.setColorAt(1, base);
    p.fillRect(rect(), fill);
}

}  // namespace torvelina
