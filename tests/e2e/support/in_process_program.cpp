#include "e2e/support/in_process_program.h"

#include "app/app/torvelina_audio_app.h"
#include "app/features/desktop/presentation/shell_page.h"
#include "tests/support/build_folders.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>

namespace torvelina::e2e {

namespace {

std::vector<std::string> utf8(const QStringList& arguments) {
    std::vector<std::string> out;
    for (const QString& a : arguments) out.push_back(a.toStdString());
    return out;
}

}  // namespace

// The library this test links, not the program's copy of it (bin/app.so, which shows nothing but its
// entry point): loading that one too would bring a second copy of every class into the process.
InProcessProgram::InProcessProgram(const QStringList& arguments)
    : window_(std::make_unique<host::MainWindow>(toolkit::ToolkitProject{
          QString::fromStdString(testing_support::buildFolder() + "/bin/app_exported.so"), utf8(arguments)})) {
    QStringList files;
    for (const QString& a : arguments)
        if (!a.isEmpty() && !a.startsWith(QLatin1Char('-'))) files << a;
    window_->setPendingPaths(files);
}

InProcessProgram::~InProcessProgram() {
    window_->destroyWindow();
    window_.reset();
    // A process that ends takes its background work with it; this one goes on, and the next
    // start opens the same stores. So background jobs of this start finish, and the coroutines
    // that wait on them resume, see their owner gone and let go of the stores, before it returns.
    for (int round = 0; round < 20; ++round) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        if (QThreadPool::globalInstance()->activeThreadCount() == 0 && round >= 4) break;
    }
}

bool InProcessProgram::start(std::function<void(host::MainWindow&)> created,
                             std::chrono::milliseconds limit) {
    if (auto created = window_->create(QStringLiteral("Torvelina Audio"), QPoint(10, 10), QSize(960, 640));
        !created) {
        startError_ = QString::fromStdString(created.errorMessage());
        return false;
    }
    if (created) created(*window_);
    window_->setShownCallback([this] { shown_ = true; });
    if (!waitUntil([this] { return shown_; }, limit)) return false;
    // The desktop picks the section it opens on after its first frame: a user's first click
    // comes after that.
    auto* shell = window_->findChild<ShellPage*>(QStringLiteral("windowsShellPage"));
    return !shell || waitUntil([shell] { return shell->startSectionShown(); }, limit);
}

QString InProcessProgram::startError() const { return startError_; }

TorvelinaAudioApp* InProcessProgram::root() const {
    return window_->findChild<TorvelinaAudioApp*>(QStringLiteral("torvelinaAudioApp"));
}

ProviderContainer& InProcessProgram::container() const { return root()->container(); }

QWidget* InProcessProgram::sectionPage(DesktopSection section) const {
    auto* shell = window_->findChild<ShellPage*>(QStringLiteral("windowsShellPage"));
    return shell ? shell->page(section) : nullptr;
}

bool InProcessProgram::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limit.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

}  // namespace torvelina::e2e
