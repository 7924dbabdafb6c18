#pragma once
// The disk log: every log entry is printed to the console and appended, line by line with a
// timestamp and as plain text (no colour escapes, no frame), to "torvelina-zhurnal.txt" in the
// application-support folder. At 512 KiB the file
// turns into the one backup "torvelina-zhurnal-1.txt". Any failure of the file only turns the
// disk half off; nothing here ever stops the application.

#include "app/core/logging/log.h"

#include <QFile>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace torvelina {

class ZhurnalNaDisk : public LogOutput {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    static constexpr std::int64_t kLimitBytes = 524288;
    static constexpr const char* kLogFileName = "torvelina-zhurnal.txt";
    static constexpr const char* kBackupFileName = "torvelina-zhurnal-1.txt";

    // Sets the disk log up once per process in `supportDirectory` and installs it as the output of
    // every log entry at info level and above (Qt's own messages included). Never throws.
    static void podnyat(const QString& supportDirectory);
    static std::shared_ptr<ZhurnalNaDisk> instance();

    ZhurnalNaDisk(QString supportDirectory, std::int64_t limitBytes = kLimitBytes, Clock clock = {},
                  std::shared_ptr<LogOutput> console = std::make_shared<ConsoleLogOutput>());

    // Opens the log file for appending (once); without it the log is console-only.
    void init();
    void writeBanner();
    void output(const QStringList& lines) override;

    bool hasStream() const { return stream_ != nullptr; }
    std::int64_t sizeCounter() const { return counter_; }
    const QString& logFilePath() const { return logFile_; }
    const QString& backupFilePath() const { return backupFile_; }

    // Local ISO time without zone; microseconds only when not zero.
    static QString timestamp(std::chrono::system_clock::time_point time);

private:
    void provernutKoltso();
    bool openStream();

    QString logFile_;
    QString backupFile_;
    std::int64_t limit_;
    Clock clock_;
    std::shared_ptr<LogOutput> console_;
    std::unique_ptr<QFile> stream_;
    std::int64_t counter_ = 0;
    bool rotating_ = false;
};

}  // namespace torvelina
