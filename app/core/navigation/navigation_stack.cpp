/*
 * Keeps pages as child widgets in a stack and slides one in on push or out on pop. Pushes and pops
 * first end a running transition, change entries_, then start a slide or settle at once. settle
 * brings the widgets in line with entries_: it deletes a popped page and leaves just the last
 * entry visible. QPointer makes a page destroyed elsewhere read as null, and such entries are
 * skipped.
 */
#include "app/core/navigation/navigation_stack.h"

#include <QResizeEvent>

namespace torvelina {

NavigationStack* NavigationStack::of(QWidget* context) {
    // The search starts at the parent, so a stack passed as context finds the stack around it, not
    // itself.
    for (QWidget* w = context ? context->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* stack = qobject_cast<NavigationStack*>(w)) return stack;
    }
    return nullptr;
}

NavigationStack::NavigationStack(QWidget* parent) : QWidget(parent) {
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (moving_) placeAt(moving_, SlideRoute::offsetAt(movingDirection_, value.toDouble()));
    });
    connect(&animation_, &QVariantAnimation::finished, this, [this] { settle(); });
}

void NavigationStack::adopt(QWidget* page) {
    page->setParent(this);
    page->setGeometry(rect());
    // Reparenting hides a widget, so it has to be shown again.
    page->show();
    page->raise();
}

void NavigationStack::setHome(QWidget* page) {
    finishTransition();
    for (const Entry& e : entries_)
        if (e.page) e.page->deleteLater();
    entries_.clear();
    if (!page) return;
    adopt(page);
    entries_.append({page, std::nullopt});
}

QWidget* NavigationStack::top() const { return entries_.isEmpty() ? nullptr : entries_.last().page.data(); }

bool NavigationStack::isAnimating() const { return animation_.state() == QAbstractAnimation::Running; }

void NavigationStack::push(QWidget* page) {
    if (!page) return;
    finishTransition();
    adopt(page);
    entries_.append({page, std::nullopt});
    settle();
}

void NavigationStack::push(SlideRoute route) {
    if (!route.page) return;
    finishTransition();
    QWidget* below = top();
    adopt(route.page);
    entries_.append({route.page, route.direction});
    animate(route.page, route.direction, true, below);
}

bool NavigationStack::pushNamed(const QString& name) {
    const auto it = routes_.constFind(name);
    if (it == routes_.constEnd() || !*it) return false;
    QWidget* page = (*it)();
    if (!page) return false;
    push(page);
    return true;
}

bool NavigationStack::pop() {
    if (entries_.size() <= 1) return false;
    finishTransition();
    const Entry entry = entries_.takeLast();
    QWidget* below = top();
    if (below) below->show();
    if (!entry.page) return true;
    // A page pushed without a slide closes at once. A sliding one has already left entries_, so
    // leaving_ holds it until settle deletes it.
    if (entry.slide) {
        leaving_ = entry.page;
        animate(entry.page, *entry.slide, false, below);
    } else {
        entry.page->hide();
        entry.page->deleteLater();
        settle();
    }
    return true;
}

bool NavigationStack::handleBack() {
    // BackConsumer is not a QObject, hence dynamic_cast. An empty stack gives null here and goes
    // on to pop, which answers false.
    if (auto* consumer = dynamic_cast<BackConsumer*>(top())) {
        if (consumer->handleBackPress()) return true;
    }
    return pop();
}

void NavigationStack::animate(QWidget* moving, SlideDirection direction, bool forward, QWidget* below) {
    moving_ = moving;
    movingDirection_ = direction;
    if (below) below->show();
    moving->raise();
    animation_.setDirection(forward ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    animation_.setDuration(forward ? SlideRoute::kForwardMs : SlideRoute::kReverseMs);
    // Progress runs 0 to 1 for a push and 1 to 0 for a pop; the page is put at its starting offset
    // before the first tick.
    placeAt(moving, SlideRoute::offsetAt(direction, forward ? 0.0 : 1.0));
    animation_.start();
}

void NavigationStack::placeAt(QWidget* page, QPointF offset) {
    // Offsets are fractions of the stack's size: x = 0.25 in a stack 800 wide moves the page to
    // 200.
    page->move(int(std::lround(offset.x() * width())), int(std::lround(offset.y() * height())));
}

void NavigationStack::finishTransition() {
    if (!isAnimating()) return;
    // Stopping before the end emits no finished signal, so settle must be called here.
    animation_.stop();
    settle();
}

void NavigationStack::settle() {
    moving_ = nullptr;
    if (leaving_) {
        leaving_->hide();
        leaving_->deleteLater();
        leaving_ = nullptr;
    }
    // An opaque route hides everything under the top page once it is in place.
    for (int i = 0; i < entries_.size(); ++i) {
        QWidget* page = entries_[i].page;
        if (!page) continue;
        page->setGeometry(rect());
        page->setVisible(i == entries_.size() - 1);
    }
}

void NavigationStack::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (const Entry& e : entries_)
        if (e.page && e.page != moving_) e.page->setGeometry(rect());
    // The sliding page takes the new size but keeps its progress, since its offset is worked out
    // again from the animation's current value.
    if (moving_) {
        moving_->resize(size());
        placeAt(moving_, SlideRoute::offsetAt(movingDirection_, animation_.currentValue().toDouble()));
    }
}

}  // namespace torvelina
