#pragma once
// The page stack of the window: pages are pushed and popped, each with the transition it
// asked for. Only the top page is shown (and, while a transition runs, the one below it).

#include "app/core/utils/slide_route.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

namespace torvelina {

// A page that answers the back button itself instead of being popped.
class BackConsumer {
public:
    virtual ~BackConsumer() = default;
    // True when the press was consumed (the page stays).
    virtual bool handleBackPress() = 0;
};

class NavigationStack : public QWidget {
    Q_OBJECT
public:
    using PageBuilder = std::function<QWidget*()>;

    explicit NavigationStack(QWidget* parent = nullptr);

    // The stack that `context` is shown in (the nearest along its ancestors); null when none.
    static NavigationStack* of(QWidget* context);

    // The first page; it is never popped.
    void setHome(QWidget* page);
    void setRoutes(QHash<QString, PageBuilder> routes) { routes_ = std::move(routes); }

    void push(QWidget* page);
    void push(SlideRoute route);
    // False when the name has no route.
    bool pushNamed(const QString& name);
    // Closes the top page (backwards through its transition); false when only home is left.
    bool pop();
    // The back button: the top page first, then a pop.
    bool handleBack();

    QWidget* top() const;
    int depth() const { return int(entries_.size()); }
    bool isAnimating() const;
    // Ends a running transition at once (tests, and a new push during one).
    void finishTransition();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> page;
        std::optional<SlideDirection> slide;
    };

    void adopt(QWidget* page);
    void animate(QWidget* moving, SlideDirection direction, bool forward, QWidget* below);
    void placeAt(QWidget* page, QPointF offset);
    void settle();

    QList<Entry> entries_;
    QHash<QString, PageBuilder> routes_;
    QVariantAnimation animation_;
    QPointer<QWidget> moving_;
    QPointer<QWidget> leaving_;  // popped, deleted when its transition ends
    SlideDirection movingDirection_ = SlideDirection::right;
};

}  // namespace torvelina
