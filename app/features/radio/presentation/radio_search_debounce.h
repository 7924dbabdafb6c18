#pragma once
// The search field's wait: an edit asks for a search 550 ms after the last key, Enter and the
// clear button ask at once, and every one of them (and a tab tap or a refresh) drops the wait in
// progress. Time comes from a Clock, so tests drive it by hand.

#include "platform/state/clock.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace torvelina {

class RadioSearchDebounce {
public:
    static constexpr std::chrono::milliseconds kWait{550};
    using Search = std::function<void(const QString& text)>;

    RadioSearchDebounce(Clock& clock, Search search);
    ~RadioSearchDebounce();
    RadioSearchDebounce(const RadioSearchDebounce&) = delete;
    RadioSearchDebounce& operator=(const RadioSearchDebounce&) = delete;

    void edited(const QString& text);
    void submitted(const QString& text);
    // The clear button: only the empty search is sent.
    void cleared();
    void cancel();
    bool pending() const { return wait_ && !wait_->cancelled(); }

private:
    static QCoro::Task<> searchLater(Clock& clock, std::shared_ptr<DelayCancellation> wait,
                                     std::weak_ptr<Search> search, QString text);

    Clock& clock_;
    std::shared_ptr<Search> search_;
    std::shared_ptr<DelayCancellation> wait_;
};

}  // namespace torvelina
