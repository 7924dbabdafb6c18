/*
 * Drives a station list whose rows are painted, not built from widgets: it holds the press, the
 * animations and one overlay bar, and passes their state to the model for the delegate to draw.
 * Page input arrives through setStations and setFacts, pointer input through viewportEvent, which
 * leads to pressAt and releaseAt. While a hold, a spinner or a slide is running, the frame timer
 * calls stepAnimations, which writes the next values to the model; keepFrameTimer decides after
 * each change whether the timer is still needed. The bar is a real child widget, so
 * placeBufferingBar has to run whenever rows move.
 */
#include "app/features/radio/presentation/widgets/radio_station_list_view.h"

#include "app/features/radio/presentation/widgets/radio_buffering_indicator.h"

#include <QMouseEvent>
#include <QScrollBar>

namespace torvelina {

using namespace std::chrono;

RadioStationListView::RadioStationListView(Actions actions, Clock& clock, QWidget* parent)
    : QListView(parent),
      actions_(std::move(actions)),
      clock_(clock),
      model_(new RadioStationListModel(this)),
      delegate_(new RadioStationDelegate(model_, this)),
      hold_(clock, kHoldDuration, [this] {
          // The held station is looked up by id when the callback runs, so a reordered list still
          // gives the right one, and a station no longer listed gives no action.
          if (facts_.heldStationId)
              if (const auto row = model_->rowOfStationId(*facts_.heldStationId))
                  if (actions_.hold) actions_.hold(*model_->station(*row));
      }) {
    setObjectName(QStringLiteral("radioStationList"));
    setModel(model_);
    setItemDelegate(delegate_);
    // Updates the row's rectangle alone, and skips rows scrolled out of sight.
    connect(model_, &RadioStationListModel::rowLookChanged, this, [this](int row) {
        const QRect rect = visualRect(model_->index(row));
        if (rect.intersects(viewport()->rect())) viewport()->update(rect);
    });
    connect(model_, &RadioStationListModel::allLooksChanged, viewport(), qOverload<>(&QWidget::update));
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    verticalScrollBar()->setSingleStep(kRadioRowPitch / 3);
    frames_.setInterval(16);
    connect(&frames_, &QTimer::timeout, this, &RadioStationListView::stepAnimations);
    spin_.start();
    // Its parent is the viewport, so the rectangles from visualRect can be used as its geometry
    // without conversion.
    buffering_ = new radio::RadioBufferingIndicator(200, 6, QColor::fromRgb(0x3DDCFF), QColor::fromRgb(0xB388FF),
                                                    viewport(), 11);
    buffering_->setObjectName(QStringLiteral("radioRowBuffering"));
    buffering_->hide();
}

RadioStationListView::~RadioStationListView() = default;

void RadioStationListView::setStations(const QList<radio::RadioStation>& stations) {
    const QList<radio::RadioStation> before = model_->stations();
    if (before == stations) return;
    QHash<QString, int> oldRows;
    // Filled backwards so that a URL listed twice keeps its first row, the same choice the model
    // makes.
    for (int i = int(before.size()) - 1; i >= 0; --i) oldRows.insert(before[i].streamUrl, i);
    const auto now = clock_.now();
    QHash<QString, int> seen;
    for (int i = 0; i < stations.size(); ++i) {
        const QString& url = stations[i].streamUrl;
        if (seen.contains(url)) continue;
        seen.insert(url, i);
        const auto old = oldRows.constFind(url);
        // A station that is new or stays on its row gets no new slide; one going from row 5 to row
        // 2 does, starting from the place of row 5.
        if (old == oldRows.cend() || *old == i) continue;
        slides_.insert(url, Slide{radioSlideStartOffset(*old, i), now});
    }
    // Slides of stations that left the list are dropped, as no row remains to move.
    for (auto it = slides_.begin(); it != slides_.end();)
        it = seen.contains(it.key()) ? std::next(it) : slides_.erase(it);
    // The model needs the new order first, because stepAnimations passes it offsets that it
    // resolves to rows by URL. Both happen before control returns to the event loop, so moved rows
    // are first painted near their old places.
    model_->setStations(stations);
    stepAnimations();
    placeBufferingBar();
}

void RadioStationListView::setFacts(RadioRowFacts facts) {
    hold_.setEnabled(facts.favouritesMode);
    // The held id, the hold's progress and the spinner angle belong to this view. Taking them from
    // the page's facts would wipe a hold or jerk the spinner at each update.
    facts.heldStationId = facts_.heldStationId;
    facts.holdProgress = hold_.progress();
    facts.spinTurn = facts_.spinTurn;
    facts_ = std::move(facts);
    model_->setFacts(facts_);
    buffering_->setQuiet(facts_.quiet, facts_.skin.textSecondary);
    placeBufferingBar();
    keepFrameTimer();
}

QRect RadioStationListView::rowRect(const QString& stationId) const {
    const auto row = model_->rowOfStationId(stationId);
    return row ? visualRect(model_->index(*row)) : QRect();
}

void RadioStationListView::keepFrameTimer() {
    const bool spinning = facts_.pendingStationId && !facts_.quiet;
    const bool needed = hold_.moving() || spinning || !slides_.isEmpty();
    // Starting a QTimer that is already active restarts its interval, so frequent calls here could
    // keep postponing the next frame.
    if (needed && !frames_.isActive()) frames_.start();
    if (!needed) frames_.stop();
}

void RadioStationListView::stepAnimations() {
    RadioRowFacts facts = facts_;
    hold_.tick();
    facts.holdProgress = hold_.progress();
    // The id outlives the release until the progress is back at zero, so the row can go on showing
    // it.
    if (!hold_.moving() && facts.holdProgress <= 0) facts.heldStationId.reset();
    else facts.heldStationId = facts_.heldStationId;
    // One turn takes 900 ms: after 1350 ms the remainder is 450, which gives 0.5, half a turn.
    if (facts_.pendingStationId && !facts_.quiet) facts.spinTurn = double(spin_.elapsed() % 900) / 900.0;
    facts_ = facts;
    model_->setFacts(facts_);

    const auto now = clock_.now();
    QHash<QString, double> offsets;
    for (auto it = slides_.begin(); it != slides_.end();) {
        // The elapsed share of the slide, 0 at its start. From 1 on the slide is erased, which
        // leaves the row without an offset and so at its own place.
        const double t = double(duration_cast<microseconds>(now - it->startedAt).count()) /
                         double(duration_cast<microseconds>(kRadioSlideDuration).count());
        if (t >= 1.0) {
            it = slides_.erase(it);
            continue;
        }
        offsets.insert(it.key(), radioSlideOffsetAt(it->startOffset, t));
        ++it;
    }
    // Has to be read before the offsets are replaced: on the last frame the new ones are empty,
    // and just the model's old ones tell that the viewport needs a final full repaint.
    const bool wasSliding = model_->hasSlides() || !offsets.isEmpty();
    model_->setSlideOffsets(offsets);
    if (wasSliding) viewport()->update();  // a sliding row paints over its neighbours' places
    keepFrameTimer();
}

bool RadioStationListView::viewportEvent(QEvent* event) {
    switch (event->type()) {
        // Returning true for press, release and double-click keeps QListView's own selection and
        // click handling out of the way.
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) pressAt(mouse->position().toPoint());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) releaseAt(mouse->position().toPoint());
            return true;
        }
        // The second press of a double-click arrives as this event. Since it sets no pressed_, the
        // release after it does nothing, and a double-click acts as one tap.
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::Leave:
        case QEvent::Hide:
            hold_.release();
            keepFrameTimer();
            break;
        default:
            break;
    }
    return QListView::viewportEvent(event);
}

void RadioStationListView::pressAt(const QPoint& point) {
    const QModelIndex index = indexAt(point);
    // A point below the last row gives an invalid index and a null station, which ends the press
    // as a miss.
    const radio::RadioStation* station = model_->station(index.row());
    pressed_.reset();
    pressedHit_ = station ? RadioStationDelegate::hitTest(visualRect(index), point) : RadioStationDelegate::Hit::none;
    if (pressedHit_ == RadioStationDelegate::Hit::none) return;
    // A copy, because the list may be replaced before the button is released.
    pressed_ = *station;
    if (hold_.enabled()) {
        facts_.heldStationId = station->id;
        hold_.press();
        keepFrameTimer();
    }
}

void RadioStationListView::releaseAt(const QPoint& point) {
    hold_.release();
    keepFrameTimer();
    if (!pressed_) return;
    const radio::RadioStation station = *pressed_;
    pressed_.reset();
    const QModelIndex index = indexAt(point);
    const radio::RadioStation* under = model_->station(index.row());
    // Compares ids, not rows, so a list reordered during the press cannot pass the tap to another
    // station.
    if (!under || under->id != station.id) return;
    // Press and release must hit the same part: pressing the heart and letting go on the rest of
    // the row does nothing.
    if (RadioStationDelegate::hitTest(visualRect(index), point) != pressedHit_) return;
    if (pressedHit_ == RadioStationDelegate::Hit::heart) {
        if (actions_.heart) actions_.heart(station);
    } else if (actions_.tap) {
        actions_.tap(station);
    }
}

void RadioStationListView::placeBufferingBar() {
    const bool show = facts_.currentStationId && facts_.buffering && !facts_.quiet;
    const QRect row = show ? rowRect(*facts_.currentStationId) : QRect();
    // The rectangle is also empty when the current station is not listed. Past this check the id
    // and its row are both known, which the dereferences below rely on.
    if (row.isEmpty()) {
        buffering_->hide();
        return;
    }
    const radio::RadioStation* station = model_->station(*model_->rowOfStationId(*facts_.currentStationId));
    const QRect mark =
        RadioStationDelegate::stateMarkRect(row, RadioRowStateMark::bufferBar, delegate_->badgeOf(*station));
    buffering_->setGeometry(mark);
    buffering_->show();
    buffering_->raise();
}

void RadioStationListView::scrollContentsBy(int dx, int dy) {
    // The base class scrolls first, so that the bar is placed by the rows' new positions.
    QListView::scrollContentsBy(dx, dy);
    placeBufferingBar();
}

void RadioStationListView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    placeBufferingBar();
}

}  // namespace torvelina
