/*
 * Builds a sheet with a header, an optional description and a scrolling list of option rows, and
 * emits chosen with a row's value when it is clicked. The skin is used only during construction:
 * colours and fonts are copied into the children, so a built sheet keeps its look. Its height is
 * the layout's natural height, cut at a limit set from outside, and the scroll area absorbs the
 * difference.
 */
#include "app/features/settings/presentation/widgets/settings_option_sheet.h"

#include "app/shared/widgets/label_style.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace torvelina {

namespace {

class IconBox : public QWidget {
public:
    IconBox(MaterialIcon icon, QColor colour, int size, QWidget* parent)
        : QWidget(parent), icon_(icon), colour_(colour) {
        setFixedSize(size, size);
        // Mouse events pass through to the widget beneath, so a click on an option's icon counts
        // as a click on its row.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        MaterialIcons::paint(p, icon_, QRectF(rect()), colour_);
    }

private:
    MaterialIcon icon_;
    QColor colour_;
};

// A button whose face is made of child labels and icons; its own painting adds only the wash
// behind them. The labels let the mouse through, as otherwise they could take hover and clicks
// away from the button.
class OptionRow : public QAbstractButton {
public:
    OptionRow(const SettingsOption& option, const PlayerSkin& skin, QWidget* parent)
        : QAbstractButton(parent), wash_(skin.accent) {
        setObjectName(QStringLiteral("settingsOption"));
        setProperty("optionValue", option.value);
        setProperty("optionCurrent", option.current);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // Not drawn, since paintEvent is replaced and the label shows the title; it still gives
        // the button a name for accessibility tools.
        setText(option.title);
        // A current and an emphasised option look alike in colour and weight; the check mark
        // further down is for the current one only.
        const bool marked = option.current || option.emphasised;
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 10, 16, 10);
        row->setSpacing(14);
        if (option.icon)
            row->addWidget(new IconBox(*option.icon, marked ? skin.accent : skin.textSecondary, 22, this));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = new QLabel(option.title, this);
        title->setObjectName(QStringLiteral("settingsOptionTitle"));
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        styleLabel(title, {.colour = marked ? skin.accent : skin.textPrimary,
                           .pixelSize = 15,
                           .weight = marked ? 700 : 400,
                           .family = skin.bodyFont});
        texts->addWidget(title);
        if (!option.subtitle.isEmpty()) {
            auto* subtitle = new QLabel(option.subtitle, this);
            subtitle->setObjectName(QStringLiteral("settingsOptionSubtitle"));
            subtitle->setWordWrap(true);
            subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
            styleLabel(subtitle, {.colour = skin.textSecondary, .pixelSize = 12.5, .family = skin.bodyFont});
            texts->addWidget(subtitle);
        }
        row->addLayout(texts, 1);
        // An option's own trailing icon wins over the check mark, so a current option that has one
        // is marked by colour and weight alone.
        if (option.trailing)
            row->addWidget(new IconBox(*option.trailing, skin.accent, 22, this));
        else if (option.current)
            row->addWidget(
                new IconBox(MaterialIcon{"check_circle", MaterialIcon::Style::round}, skin.accent, 22, this));
    }

    // Measured from the labels and icons in the layout, which the constructor always sets.
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        // A row at rest paints nothing and lets the sheet's background show through.
        if (!underMouse() && !isDown() && !hasFocus()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor wash = wash_;
        // Pressed is twice as strong as hovered or focused, so a press shows even with the pointer
        // already on the row.
        wash.setAlphaF(isDown() ? 0.16 : 0.08);
        p.setPen(Qt::NoPen);
        p.setBrush(wash);
        // Inset by 6 pixels at the sides and 1 above and below. With the 2-pixel spacing of the
        // rows, neighbouring washes stay 1 + 2 + 1 = 4 pixels apart.
        p.drawRoundedRect(QRectF(rect()).adjusted(6, 1, -6, -1), 12, 12);
    }
    void enterEvent(QEnterEvent* event) override {
        // paintEvent depends on underMouse(), so crossing the row's edge has to schedule a
        // repaint; leaving does the same.
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override {
        update();
        QAbstractButton::leaveEvent(event);
    }

private:
    QColor wash_;
};

// Asks for the whole height of its rows, and settles for less.
class RowsScroll : public QScrollArea {
public:
    explicit RowsScroll(QWidget* parent) : QScrollArea(parent) {
        setObjectName(QStringLiteral("settingsOptionRows"));
        setFrameShape(QFrame::NoFrame);
        // Lets the rows take the viewport's width, so subtitles wrap to it. The horizontal bar can
        // therefore stay off.
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
        setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    }
    bool hasHeightForWidth() const override { return true; }
    // Passes on the height the rows need at this width, wrapped subtitles included, so the sheet
    // can ask for enough to show them all. Before setWidget there is nothing to measure and the
    // answer is 0.
    int heightForWidth(int width) const override {
        const QWidget* rows = widget();
        if (!rows) return 0;
        return rows->hasHeightForWidth() ? rows->heightForWidth(width) : rows->sizeHint().height();
    }
    QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QSize(); }
    // The small minimum is what lets the layout squeeze the list below its full height, down to 48
    // pixels, when the sheet is limited; the rows then scroll.
    QSize minimumSizeHint() const override { return {0, 48}; }
};

}  // namespace

SettingsOptionSheet::SettingsOptionSheet(const PlayerSkin& skin, MaterialIcon icon, const QString& title,
                                         const QString& description, const QList<SettingsOption>& options,
                                         QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("settingsOptionSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 20, 8, 16);
    column->setSpacing(2);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 0, 16, 0);
    header->setSpacing(12);
    header->addWidget(new IconBox(icon, skin.accent, 24, this));
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("settingsOptionSheetTitle"));
    styleLabel(heading, {.colour = skin.accent, .pixelSize = 19, .weight = 700, .family = skin.titleFont});
    header->addWidget(heading, 1);
    column->addLayout(header);
    if (!description.isEmpty()) {
        auto* text = new QLabel(description, this);
        text->setObjectName(QStringLiteral("settingsOptionSheetDescription"));
        text->setWordWrap(true);
        styleLabel(text, {.colour = skin.textSecondary, .pixelSize = 13, .family = skin.bodyFont});
        // The margins sit on a layout: a style sheet would override the label's own.
        auto* indent = new QHBoxLayout;
        indent->setContentsMargins(16, 6, 16, 4);
        indent->addWidget(text);
        column->addLayout(indent);
    }
    column->addSpacing(8);
    auto* scroll = new RowsScroll(this);
    auto* rows = new QWidget(scroll);
    rows->setAutoFillBackground(false);
    auto* rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(2);
    for (const SettingsOption& option : options) {
        auto* row = new OptionRow(option, skin, rows);
        // The value is copied into the callback, because the options list belongs to the caller
        // and may be gone when the click comes.
        connect(row, &QAbstractButton::clicked, this, [this, value = option.value] { emit chosen(value); });
        rows_.append(row);
        rowColumn->addWidget(row);
    }
    // Takes up spare height, so a few rows stay at the top instead of being spread out.
    rowColumn->addStretch(1);
    // Called once the rows have their layout, as QScrollArea requires; it also takes ownership of
    // the widget.
    scroll->setWidget(rows);
    column->addWidget(scroll, 1);
    // The labels take their fonts from style sheets: the height asked for is measured with them.
    ensurePolished();
}

void SettingsOptionSheet::setHeightLimit(int pixels) {
    // A negative limit counts as 0. updateGeometry then tells the parent's layout that the size
    // hints have changed, as it would otherwise keep the old height.
    heightLimit_ = std::max(0, pixels);
    updateGeometry();
}

int SettingsOptionSheet::heightForWidth(int width) const {
    // With a natural height of 620 and a limit of 480 the sheet asks for 480, and the list gives
    // up the other 140 by scrolling.
    return std::min(layout()->heightForWidth(width), heightLimit_);
}

QSize SettingsOptionSheet::sizeHint() const {
    const QSize natural = layout()->sizeHint();
    // Only the height is limited; the width stays the natural one. The same limit applies here as
    // in heightForWidth, so both ways of asking agree.
    return {natural.width(), std::min(natural.height(), heightLimit_)};
}

}  // namespace torvelina
