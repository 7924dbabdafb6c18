#pragma once
// The system's fonts (a few hundred on a desktop) are read into Qt's font database on a thread of
// their own while the window, the engine and the application are made; the application's first
// text would otherwise wait for them. Qt's font database may be used from any thread.

#include <thread>

namespace host {

// Starts reading the font database; the thread is joined when the handle goes. Needs the
// QGuiApplication to exist.
[[nodiscard]] std::jthread readFontDatabaseAside();

}  // namespace host
