// torvelina_audio: one instance per user and program name. A second start hands its files to the
// running instance and exits; the first starts the application inside its main window.

#include "host/file_name_check.h"
#include "host/font_database_warm_up.h"
#include "host/hand_over_receiver.h"
#include "host/hand_over_sender.h"
#include "host/main_window.h"
#include "host/process_identity.h"
#include "host/single_instance_lock.h"
#include "host/sound_server_announcement.h"
#include "host/termination_signals.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string modulePath(const char* argv0) {
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return self.isEmpty() ? std::string(argv0) : self.toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const host::ProcessIdentity identity = host::deriveProcessIdentity(modulePath(argv[0]));
    const host::FileNameCheck checked = host::checkFileNames(host::commandLineFileList(arguments));
    for (const std::string& refusal : checked.refusals)
        std::fprintf(stderr, "torvelina_audio: %s\n", refusal.c_str());
    const std::vector<std::string>& files = checked.openable;

    host::SingleInstanceLock instanceLock(identity.mutexName);
    if (instanceLock.alreadyExisted()) {
        // The running instance has its own working folder: relative paths are resolved here.
        std::error_code error;
        const std::string here = std::filesystem::current_path(error).string();
        const host::HandOverOutcome outcome =
            host::handOverFiles(identity, host::absoluteHandOverPaths(files, error ? std::string() : here));
        // A start whose files went nowhere says so: the caller (a file manager, a script) learns it.
        for (const std::string& file : outcome.undelivered)
            std::fprintf(stderr, "torvelina_audio: the running player did not take %s\n", file.c_str());
        return outcome.undelivered.empty() ? 0 : 1;
    }

    host::announceToSoundServer();
    QApplication application(argc, argv);
    const std::jthread fontDatabase = host::readFontDatabaseAside();
    host::HandOverReceiver receiver(identity.readyEventName, QString::fromStdString(identity.windowTitle));

    toolkit::ToolkitProject project{toolkit::ToolkitEngine::defaultApplicationLibraryPath(),
                                    host::entrypointArguments(arguments)};
    auto window = std::make_unique<host::MainWindow>(project);
    QStringList pending;
    for (const auto& file : files) pending.append(QString::fromStdString(file));
    window->setPendingPaths(pending);

    if (auto created =
            window->create(QString::fromStdString(identity.windowTitle), QPoint(10, 10), QSize(960, 640));
        !created) {
        std::fprintf(stderr, "torvelina_audio: %s\n", created.errorMessage().c_str());
        return 1;
    }
    window->setQuitOnClose(true);
    // For smoke tests and start-up measurements: say when the first frame is up, then end.
    if (qEnvironmentVariableIsSet("TORVELINA_EXIT_AFTER_FIRST_FRAME"))
        window->setShownCallback([] {
            std::fputs("torvelina_audio: first frame\n", stdout);
            std::fflush(stdout);
            QCoreApplication::quit();
        });

    receiver.setMessageHandler([w = window.get()](std::uint32_t tag, const QByteArray& data) {
        return w->handleCopyData(tag, data);
    });
    // Without the socket a second start finds nobody to hand its files to and opens its own window.
    if (auto listening = receiver.signalReady(); !listening) {
        std::fprintf(stderr, "torvelina_audio: %s\n", listening.errorMessage().c_str());
    }
    // Asked to end by the system: close the window as its close button would.
    host::TerminationSignals termination([w = window.get()] { w->close(); });

    const int code = application.exec();
    window->destroyWindow();
    window.reset();
    instanceLock.release();
    return code;
}
