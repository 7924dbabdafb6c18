/*
 * Builds a scroll area holding a header above a body supplied by the caller, inside a column that
 * limits the content's width. The title and subtitle are kept as functions of the localizations,
 * not as strings, so refreshTexts can produce them again. It runs once at the end of construction,
 * when both labels exist, and again from event when the language, the parent or the skin changes.
 * The page colour is painted on the viewport beneath the content.
 */
#include "app/shared/widgets/utility_surface.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/torvelina_theme.h"
#include "app/shared/widgets/label_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace torvelina {

namespace {

// The header's icon: gold on a faint gold tint inside a gold rim.
class UtilityIconTile : public QWidget {
public:
    UtilityIconTile(MaterialIcon icon, QWidget* parent) : QWidget(parent), icon_(icon) {
        setFixedSize(44, 44);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor gold = QColor::fromRgba(TorvelinaColors::gold);
        QColor tint = gold;
        tint.setAlphaF(0.12);
        QColor rim = gold;
        rim.setAlphaF(0.45);
        QPainterPath tile;
        // The half-pixel inset centres the 1-pixel rim on whole pixels, which keeps its straight
        // sides sharp and inside the widget.
        tile.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.fillPath(tile, tint);
        p.setPen(QPen(rim, 1));
        p.drawPath(tile);
        // Insets of 11 leave the icon a square of 22 in the tile of 44.
        MaterialIcons::paint(p, icon_, QRectF(rect()).adjusted(11, 11, -11, -11), gold);
    }

private:
    MaterialIcon icon_;
};

// Keeps the content at most the maximum width and centred in whatever width the page has.
class CentredColumn : public QWidget {
public:
    CentredColumn(QWidget* content, QWidget* parent) : QWidget(parent) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(32, 28, 32, 32);
        row->addStretch(1);
        content->setMaximumWidth(UtilitySurface::kMaxContentWidth);
        // The large stretch gives the content nearly all the width until it reaches its maximum;
        // then the two side stretches share the rest. A page 1264 wide leaves 1200 inside the
        // margins: 920 for the content and 140 on either side.
        row->addWidget(content, 1000);
        row->addStretch(1);
    }
};

}  // namespace

UtilitySurface::UtilitySurface(MaterialIcon icon, Text title, Text subtitle, QWidget* body, QWidget* parent)
    : QScrollArea(parent), title_(std::move(title)), subtitle_(std::move(subtitle)) {
    setFrameShape(QFrame::NoFrame);
    // The inner widget follows the viewport's width, which CentredColumn needs in order to centre;
    // with no horizontal scroll bar, a wider minimum would be cut off.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    header->addWidget(new UtilityIconTile(icon, content), 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titleLabel_ = new QLabel(content);
    titleLabel_->setObjectName(QStringLiteral("utilityTitle"));
    subtitleLabel_ = new QLabel(content);
    subtitleLabel_->setObjectName(QStringLiteral("utilitySubtitle"));
    subtitleLabel_->setWordWrap(true);
    titles->addWidget(titleLabel_);
    titles->addWidget(subtitleLabel_);
    header->addLayout(titles, 1);
    column->addLayout(header);
    column->addSpacing(22);
    // The layout makes the body a child of the content, so the surface owns it from here on.
    column->addWidget(body);
    // Takes up spare height, so the header and body stay at the top of a tall page.
    column->addStretch(1);

    auto* centred = new CentredColumn(content, this);
    centred->setAutoFillBackground(false);
    setWidget(centred);
    refreshTexts();
}

QString UtilitySurface::titleText() const { return titleLabel_->text(); }
QString UtilitySurface::subtitleText() const { return subtitleLabel_->text(); }

void UtilitySurface::refreshTexts() {
    // Texts and fonts are looked up through this widget, which is why a new parent calls for a
    // refresh too.
    const AppLocalizations& texts = AppLocalizations::of(this);
    const PlayerSkin& skin = SkinScope::of(this);
    titleLabel_->setText(title_(texts));
    subtitleLabel_->setText(subtitle_(texts));
    styleLabel(titleLabel_, {Qt::white, 24, 700, skin.titleFont, 1.2});
    styleLabel(subtitleLabel_, {QColor::fromRgba(TorvelinaColors::hint), 13, 400, skin.bodyFont});
}

bool UtilitySurface::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange ||
        event->type() == SkinScope::changedEventType())
        refreshTexts();
    return QScrollArea::event(event);
}

void UtilitySurface::paintEvent(QPaintEvent*) {
    // A scroll area receives its viewport's paint events here, so the painter must open on the
    // viewport and not on the area itself.
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), QColor::fromRgba(TorvelinaColors::page));
}

}  // namespace torvelina
