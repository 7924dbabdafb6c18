/*
 * Appends log entries as timestamped text to a file and passes the same entries to a console
 * output. podnyat builds the shared journal, opens its file and only then installs it in Log, so
 * output() meets a stream that has already been tried. A null stream_ means console only. output()
 * counts what it writes, and once the count reaches the limit provernutKoltso turns the file into
 * the backup and opens a fresh one.
 */
#include "app/core/logging/zhurnal_na_disk.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <mutex>

namespace torvelina {
namespace {

std::shared_ptr<ZhurnalNaDisk>& theInstance() {
    static std::shared_ptr<ZhurnalNaDisk> instance;
    return instance;
}

std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}

}  // namespace

ZhurnalNaDisk::ZhurnalNaDisk(QString supportDirectory, std::int64_t limitBytes, Clock clock,
                             std::shared_ptr<LogOutput> console)
    : logFile_(supportDirectory + QLatin1Char('/') + QLatin1String(kLogFileName)),
      backupFile_(supportDirectory + QLatin1Char('/') + QLatin1String(kBackupFileName)),
      limit_(limitBytes),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })),
      console_(std::move(console)) {}

void ZhurnalNaDisk::podnyat(const QString& supportDirectory) {
    std::lock_guard lock(instanceMutex());
    if (theInstance()) return;
    try {
        // An empty folder leaves the shared instance unset, so a later call with a real folder can
        // still set the log up.
        if (supportDirectory.isEmpty()) return;
        auto journal = std::make_shared<ZhurnalNaDisk>(supportDirectory);
        journal->init();
        // Published even if init() could not open the file; entries then go to the console only.
        theInstance() = journal;
        Log::setLevel(LogLevel::info);
        Log::setOutput(journal);
        Log::routeQtMessages();
        journal->writeBanner();
    } catch (...) {
        // Start-up goes on without the disk log.
    }
}

std::shared_ptr<ZhurnalNaDisk> ZhurnalNaDisk::instance() {
    std::lock_guard lock(instanceMutex());
    return theInstance();
}

QString ZhurnalNaDisk::timestamp(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto us = duration_cast<microseconds>(time.time_since_epoch()).count();
    std::int64_t ms = us / 1000;
    std::int64_t micros = us % 1000;
    // Division truncates toward zero, so times before 1970 leave a negative remainder. -1500 µs
    // splits into -1 ms and -500 µs, which becomes -2 ms and 500 µs.
    if (micros < 0) {
        micros += 1000;
        ms -= 1;
    }
    QString text = QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // The digits directly follow the milliseconds, so they need zero padding: 5 µs after ".123"
    // gives ".123005".
    if (micros != 0) text += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    return text;
}

bool ZhurnalNaDisk::openStream() {
    auto file = std::make_unique<QFile>(logFile_);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    stream_ = std::move(file);
    return true;
}

void ZhurnalNaDisk::init() {
    if (stream_) return;
    try {
        const QFileInfo info(logFile_);
        if (info.exists()) {
            // Counting resumes from the existing file's size, so restarts do not postpone the
            // rotation.
            counter_ = info.size();
        } else {
            if (!QDir().mkpath(info.absolutePath())) return;
            counter_ = 0;
        }
        openStream();
    } catch (...) {
        stream_.reset();
    }
}

void ZhurnalNaDisk::writeBanner() {
    if (!stream_) return;
    const QString banner =
        QStringLiteral("\n===== плеер запущен ") + timestamp(clock_()) + QStringLiteral(" =====\n");
    stream_->write(banner.toUtf8());
    stream_->flush();
}

void ZhurnalNaDisk::output(const QStringList& lines) {
    if (console_) console_->output(lines);
    if (!stream_) return;
    try {
        const QString stamp = timestamp(clock_());
        QByteArray block;
        // The console keeps its colours and frames; the file gets plain text lines.
        for (const QString& line : unframedLogLines(lines)) {
            const QString text = stamp + QStringLiteral("  ") + line + QLatin1Char('\n');
            block += text.toUtf8();
            counter_ += text.size();  // UTF-16 code units, as the size estimate has always counted
        }
        // One write per entry; the operating system queues it, nothing waits for the disk.
        if (stream_->write(block) != block.size() || !stream_->flush()) {
            // The entry is lost for the file; it reached the console.
        }
        // Checked after the write, so an entry is not split between two files; the one that
        // reaches the limit stays in the old file.
        if (counter_ >= limit_ && !rotating_) {
            rotating_ = true;
            provernutKoltso();
            rotating_ = false;
        }
    } catch (...) {
    }
}

void ZhurnalNaDisk::provernutKoltso() {
    std::unique_ptr<QFile> old = std::move(stream_);
    // A return inside the lambda gives up only the renaming. The steps below still run, so logging
    // then continues in the same file, and the next attempt comes after another full limit has
    // been counted.
    [&] {
        if (!old->flush()) return;
        old->close();
        if (old->error() != QFileDevice::NoError) return;
        // QFile::rename does not overwrite an existing file, so the old backup has to go first.
        if (QFile::exists(backupFile_) && !QFile::remove(backupFile_)) return;
        QFile::rename(logFile_, backupFile_);
    }();
    old.reset();
    counter_ = 0;
    openStream();
}

}  // namespace torvelina
