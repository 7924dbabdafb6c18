#include "e2e/support/in_process_program.h"

#include "app/app/torvelina_audio_app.h"
#include "tests/support/build_folders.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace torvelina::e2e {

namespace {

std::vector<std::string> utf8(const QStringList& arguments) {
    std::vector<std::string> out;
    for (const QString& a : arguments) out.push_back(a.toStdString());
    return out;
}

}  // namespace

InProcessProgram::InProcessProgram(const QStringList& arguments)
    : window_(std::make_unique<host::MainWindow>(toolkit::ToolkitProject{
          QString::fromStdString(testing_support::buildFolder() + "/bin/app.so"), utf8(arguments)})) {
    QStringList files;
    for (const QString& a : arguments)
        if (!a.isEmpty() && !a.startsWith(QLatin1Char('-'))) files << a;
    window_->setPendingPaths(files);
}

InProcessProgram::~InProcessProgram() {
    window_->destroyWindow();
    window_.reset();
    // Let the application's last posted work run while its objects still exist.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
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
    return waitUntil([this] { return shown_; }, limit);
}

QString InProcessProgram::startError() const { return startError_; }

TorvelinaAudioApp* InProcessProgram::root() const {
    return window_->findChild<TorvelinaAudioApp*>(QStringLiteral("torvelinaAudioApp"));
}

ProviderContainer& InProcessProgram::container() const { return root()->container(); }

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
