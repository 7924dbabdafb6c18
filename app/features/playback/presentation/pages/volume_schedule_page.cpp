/*
 * Nests the schedule editor in a clipping widget, that in a card, and the card in the utility
 * surface that fills the page. The page only assembles these parts and hands the container on to
 * the editor, which does the actual work.
 */
#include "app/features/playback/presentation/pages/volume_schedule_page.h"

#include "app/features/playback/presentation/widgets/volume_schedule_sheet.h"
#include "app/shared/widgets/utility_card.h"
#include "app/shared/widgets/utility_surface.h"

#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

namespace torvelina {

namespace {

// Clips the editor to the card's rounded panel.
class RoundedClip : public QWidget {
public:
    RoundedClip(QWidget* content, int radius, QWidget* parent) : QWidget(parent), radius_(radius) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
    }

protected:
    // The mask is a fixed shape in the widget's own coordinates, so it has to be made again for
    // each new size. It cuts off the child widgets too, which is how the editor's square corners
    // disappear.
    void resizeEvent(QResizeEvent*) override {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), radius_, radius_);
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }

private:
    int radius_;
};

}  // namespace

VolumeSchedulePage::VolumeSchedulePage(ProviderContainer* container, QWidget* parent) : QWidget(parent) {
    auto* card = new UtilityCard;
    card->setObjectName(QStringLiteral("volumeScheduleCard"));
    card->setContentsMargins(UtilityCard::kGlowMargin, UtilityCard::kGlowMargin, UtilityCard::kGlowMargin,
                             UtilityCard::kGlowMargin);
    auto* inside = new QVBoxLayout(card);
    // The card's own contents margins already keep the editor clear of the glow; layout margins
    // would be added to them and leave a gap inside the panel.
    inside->setContentsMargins(0, 0, 0, 0);
    // Created without a parent; the layout in RoundedClip gives it one, so Qt deletes it with the
    // page and sheet_ is only a borrowed pointer.
    sheet_ = new playback::VolumeScheduleSheet(container);
    inside->addWidget(new RoundedClip(sheet_, UtilityCard::kRadius, card));

    auto* surface = new UtilitySurface(
        icons::scheduleRounded, [](const AppLocalizations& t) { return t.volumeScheduleTitleUpper(); },
        [](const AppLocalizations& t) { return t.volumeScheduleSubtitle(); }, card, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(surface);
}

}  // namespace torvelina
