/*
 * Keeps one current wait: edits, submits and clears cancel the previous token first, and the
 * detached coroutine holds the callback only weakly, so it can outlast this object but not the
 * Clock.
 */
#include "app/features/radio/presentation/radio_search_debounce.h"

#include "platform/state/async_tasks.h"

namespace torvelina {

RadioSearchDebounce::RadioSearchDebounce(Clock& clock, Search search)
    : clock_(clock), search_(std::make_shared<Search>(std::move(search))) {}

RadioSearchDebounce::~RadioSearchDebounce() { cancel(); }

void RadioSearchDebounce::edited(const QString& text) {
    cancel();
    wait_ = std::make_shared<DelayCancellation>();
    startDetached(searchLater(clock_, wait_, search_, text), "radio search wait");
}

void RadioSearchDebounce::submitted(const QString& text) {
    cancel();
    (*search_)(text);
}

void RadioSearchDebounce::cleared() { submitted(QString()); }

void RadioSearchDebounce::cancel() {
    if (wait_) wait_->cancel();
    wait_.reset();
}

QCoro::Task<> RadioSearchDebounce::searchLater(Clock& clock, std::shared_ptr<DelayCancellation> wait,
                                               std::weak_ptr<Search> search, QString text) {
    const bool elapsed = co_await clock.delay(kWait, wait);
    // A token cancelled by the time this resumes stops the search even if the delay itself ran
    // out.
    if (!elapsed || wait->cancelled()) co_return;
    wait->cancel();  // done: no longer pending
    // The lock fails once the owner is destroyed.
    if (const auto alive = search.lock()) (*alive)(text);
}

}  // namespace torvelina
