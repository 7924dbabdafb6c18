#pragma once
// Back-press handlers that inner screens register while they are open; the newest is asked
// first. A handler returns true when it consumed the press.

#include <functional>
#include <memory>
#include <vector>

namespace torvelina {

class BackHandlers {
public:
    using Handler = std::shared_ptr<const std::function<bool()>>;

    static Handler makeHandler(std::function<bool()> body) {
        return std::make_shared<const std::function<bool()>>(std::move(body));
    }

    void add(Handler handler);
    // Removes the first occurrence of the handler.
    void remove(const Handler& handler);
    // Asks the handlers from the newest to the oldest; true when one consumed the press.
    bool handle() const;
    std::size_t size() const { return handlers_.size(); }

private:
    std::vector<Handler> handlers_;
};

// Keeps a handler registered for as long as it lives (a screen holds one while open).
class BackHandlerRegistration {
public:
    BackHandlerRegistration(BackHandlers& list, std::function<bool()> body);
    ~BackHandlerRegistration();
    BackHandlerRegistration(const BackHandlerRegistration&) = delete;
    BackHandlerRegistration& operator=(const BackHandlerRegistration&) = delete;

private:
    BackHandlers& list_;
    BackHandlers::Handler handler_;
};

}  // namespace torvelina
