/*
 * Keeps back-press handlers in order of registration and asks them from the end of the list.
 * Handlers are matched by pointer, so a registration holds its own copy to remove that entry
 * later.
 */
#include "app/core/navigation/back_handlers.h"

#include <algorithm>

namespace torvelina {

void BackHandlers::add(Handler handler) {
    if (handler) handlers_.push_back(std::move(handler));
}

void BackHandlers::remove(const Handler& handler) {
    const auto it = std::find(handlers_.begin(), handlers_.end(), handler);
    if (it != handlers_.end()) handlers_.erase(it);
}

bool BackHandlers::handle() const {
    // A copy: a handler may remove itself (its screen closes) while the walk goes on.
    const std::vector<Handler> snapshot = handlers_;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
        if ((**it)()) return true;
    return false;
}

BackHandlerRegistration::BackHandlerRegistration(BackHandlers& list, std::function<bool()> body)
    : list_(list), handler_(BackHandlers::makeHandler(std::move(body))) {
    list_.add(handler_);
}

// Uses the list by reference, so the list must outlive the registration.
BackHandlerRegistration::~BackHandlerRegistration() { list_.remove(handler_); }

}  // namespace torvelina
