#pragma once
// The library's diagnostic lines: on the console only, never in the disk log. Safe from any
// thread (the CUE expansion prints from a pool thread).

#include <QString>

#include <functional>

namespace torvelina::library {

class LibraryConsole {
public:
    using Sink = std::function<void(const QString& line)>;

    // "TorvelinaLibrary: " and the text.
    static void library(const QString& text);
    // "TorvelinaCue: " and the text.
    static void cue(const QString& text);

    // The default sink prints to standard error; tests catch the lines instead. An empty sink
    // restores the default.
    static void setSink(Sink sink);
};

}  // namespace torvelina::library
