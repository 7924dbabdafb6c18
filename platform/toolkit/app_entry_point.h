#pragma once
// The contract between the toolkit engine and the application library it loads.
// The engine resolves `kAppEntryPointSymbol` in the library and calls it once, on the UI
// thread; the application builds its root widget and hands it back for the host's view.

#include <string>
#include <vector>

class QWidget;

namespace toolkit {

class BinaryMessenger;

struct AppEntryContext {
    std::vector<std::string> arguments;    // the program's arguments, UTF-8, unfiltered
    BinaryMessenger* messenger = nullptr;  // lives as long as the engine
    // The host widget the root view goes into: a root made inside it is not styled a second time
    // when it moves there.
    QWidget* viewParent = nullptr;
};

using AppEntryPoint = QWidget* (*)(const AppEntryContext* context);

inline constexpr const char* kAppEntryPointSymbol = "torvelina_app_main";

}  // namespace toolkit
