/*
 * Makes this program the desktop's default player for its file types. forThisProgram collects the
 * program path and the user's data directories, writeEntry puts the icon and the desktop entry
 * there, and makeDefault writes both and then runs `xdg-mime default` on the entry. Failures come
 * back as a Result whose text starts with "Default player:".
 */
#include "app/features/settings/data/default_player_registration.h"

#include "app/features/settings/data/desktop_entry.h"

#include <QCoreApplication>
#include <QCoroProcess>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <memory>

namespace torvelina {

namespace {

// `xdg-mime` only edits a small list file; far longer means it hangs.
constexpr int kXdgMimeTimeoutMs = 30'000;

// QSaveFile writes to a temporary file and puts it in place only on commit, so a failed or short
// write leaves an existing file as it was.
Result<void> writeWhole(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return Result<void>::failure("Default player: cannot create " +
                                     QFileInfo(path).absolutePath().toStdString());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Result<void>::failure("Default player: cannot write " + path.toStdString() + ": " +
                                     file.errorString().toStdString());
    return {};
}

}  // namespace

DefaultPlayerRegistration DefaultPlayerRegistration::forThisProgram() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return DefaultPlayerRegistration{
        .programPath = QCoreApplication::applicationFilePath(),
        .applicationsDir = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation),
        .iconDir = QDir(data).filePath(QStringLiteral("icons/hicolor/scalable/apps")),
    };
}

Result<void> DefaultPlayerRegistration::writeEntry() const {
    QFile icon(QStringLiteral(":/torvelina-audio/torvelina-audio.svg"));
    if (!icon.open(QIODevice::ReadOnly)) return Result<void>::failure("Default player: the icon is missing");
    TORVELINA_TRY(
        writeWhole(QDir(iconDir).filePath(QString::fromLatin1(kDesktopIconName) + ".svg"), icon.readAll()));
    return writeWhole(QDir(applicationsDir).filePath(QString::fromLatin1(kDesktopEntryFileName)),
                      desktopEntryText(programPath).toUtf8());
}

QCoro::Task<Result<void>> DefaultPlayerRegistration::makeDefault() const {
    if (Result<void> written = writeEntry(); !written) co_return written;
    // Found first: a missing command fails at once instead of after the start timeout.
    const QString command = xdgMime.contains(u'/') ? (QFileInfo(xdgMime).isExecutable() ? xdgMime : QString())
                                                   : QStandardPaths::findExecutable(xdgMime);
    // An empty command covers both a path that is not executable and a bare name not found on the
    // search path.
    if (command.isEmpty())
        co_return Result<void>::failure("Default player: cannot find " + xdgMime.toStdString());
    // `xdg-mime default` takes the desktop entry's file name first, followed by the MIME types it
    // should open.
    QStringList arguments{QStringLiteral("default"), QString::fromLatin1(kDesktopEntryFileName)};
    arguments += desktopEntryMimeTypes();
    // Owned by the coroutine's frame, so the process object survives the waits below.
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    auto coroutine = qCoro(process.get());
    if (!co_await coroutine.start(command, arguments))
        co_return Result<void>::failure("Default player: cannot run " + command.toStdString());
    if (!co_await coroutine.waitForFinished(kXdgMimeTimeoutMs)) {
        // Killed and given up to a second to end, since a QProcess destroyed while still running
        // has to kill and wait in its destructor. This wait blocks the calling thread.
        process->kill();
        process->waitForFinished(1000);
        co_return Result<void>::failure("Default player: " + command.toStdString() + " did not finish");
    }
    // An exit code means something only after a normal exit, so a crash is tested first.
    if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0)
        co_return Result<void>::failure("Default player: " + command.toStdString() + " failed with code " +
                                        std::to_string(process->exitCode()));
    co_return Result<void>{};
}

}  // namespace torvelina
