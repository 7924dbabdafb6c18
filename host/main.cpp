// torvelina_audio: starts the application library inside the main window.

#include "platform/toolkit/toolkit_engine.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);

    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Torvelina Audio"));
    window.resize(960, 640);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);

    toolkit::ToolkitEngine engine({toolkit::ToolkitEngine::defaultApplicationLibraryPath(), arguments});
    if (auto started = engine.run(&window); !started) {
        std::fprintf(stderr, "%s\n", started.errorMessage().c_str());
        return 1;
    }
    layout->addWidget(engine.view());

    const bool exitAfterFirstFrame = qEnvironmentVariableIsSet("TORVELINA_EXIT_AFTER_FIRST_FRAME");
    engine.setNextFrameCallback([&] {
        if (exitAfterFirstFrame) QCoreApplication::quit();
    });
    window.show();
    return application.exec();
}
