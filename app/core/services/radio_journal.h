#pragma once
// The radio diagnostic journal: lines on the debug console only, never in the disk log.

#include <QString>

#include <functional>

namespace torvelina {

class RadioJournal {
public:
    using Sink = std::function<void(const QString& line)>;

    static void write(const QString& text);
    // The route a station takes: "дорога: наш движок Windows — " and the URL.
    static void road(const QString& url);

    // The default sink prints to standard error; tests may catch the lines instead.
    static void setSink(Sink sink);
};

}  // namespace torvelina
