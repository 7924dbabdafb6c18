// The preset repository: saves that survive crashes and full disks, recovery before reads,
// quarantine of undecodable files, the id rule and the per-id order.

#include "app/features/eq/data/eq_preset_repository.h"
#include "app/core/utils/value_errors.h"
#include "app/features/eq/data/eq_preset_codec.h"
#include "app/features/eq/data/eq_preset_errors.h"

#include "eq_test_documents.h"
#include "support/faulty_preset_file_system.h"
#include "support/run_task.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace torvelina;
using namespace torvelina::eq;
using namespace std::chrono;
using testing_support::runTask;

const QString kId = QString::fromLatin1(EqPresetRepository::desktopDocumentId);

EqDocument document(const QString& name, const QString& id = kId) {
    EqDocument::Fields f = eq_test::parametric({eq_test::node(QStringLiteral("fluid_1"), 1000, 2)}).fields();
    f.presetId = id;
    f.name = name;
    return EqDocument(f);
}

// Each test has its own temporary folder and clock. read() and save() make a new repository per
// call, so no repository object carries anything from one call to the next, as after a restart.
// Tests of the lock and the order hold one repository themselves.
class PresetRepositoryTest : public ::testing::Test {
protected:
    // The clock is a lambda over the fixture's now, so moving now changes the time that the next
    // save sees, even for a repository already made. It captures this, so the repository must not
    // be used after the test ends.
    std::shared_ptr<EqPresetRepository> repository(std::shared_ptr<PresetFileSystem> fs = nullptr) {
        return EqPresetRepository::create(folder(), fs ? fs : std::make_shared<PosixPresetFileSystem>(),
                                          [this] { return now; });
    }
    QString folder() const { return dir.path() + QStringLiteral("/presets/eq"); }
    QString file(const QString& suffix = {}) const {
        return folder() + QLatin1Char('/') + kId + QStringLiteral(".json") + suffix;
    }
    QStringList quarantined() const {
        return QDir(folder() + QStringLiteral("/quarantine")).entryList(QDir::Files, QDir::Name);
    }
    // Puts bytes on disk without the repository, to stage corrupt or leftover files. WriteOnly
    // truncates what was there, and the QFile's destructor flushes and closes it on return.
    void write(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(folder());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray presetText(const QString& name, const QString& id = kId) {
        return EqPresetCodec::encode(EqStoredPreset(document(name, id), now, now)).value().toUtf8();
    }
    // The read's outcome: the preset's name, "none", or the failure's text.
    std::string read() {
        const Result<std::optional<EqStoredPreset>> preset = runTask(repository()->readIfExists());
        if (!preset) return preset.errorMessage();
        return preset.value() ? preset.value()->document().name().toStdString() : "none";
    }
    // A save's outcome: the preset saved, or the failure's kind and text.
    Result<EqStoredPreset> save(const QString& name, std::shared_ptr<PresetFileSystem> fs = nullptr) {
        return runTask(repository(std::move(fs))->saveDocument(document(name)));
    }

    QTemporaryDir dir;
    // 2024-05-06 07:00:00.123456 UTC. The microseconds are not a whole number of milliseconds, so
    // a time that lost precision on its way through the file would no longer compare equal.
    UtcMicros now = UtcMicros(sys_days(year(2024) / 5 / 6)) + hours(7) + microseconds(123456);
};

TEST_F(PresetRepositoryTest, TheFirstSaveCreatesTheFolderAndLaterSavesKeepWhatTheyDoNotEdit) {
    const EqStoredPreset first = save(QStringLiteral("One")).value();
    EXPECT_EQ(first.createdAt(), now);
    EXPECT_EQ(first.updatedAt(), now);
    EXPECT_TRUE(QFile::exists(file()));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral(".tmp"))));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral(".bak"))));

    // A newer writer's ceiling and unknown keys survive our save.
    QByteArray text = QFile(file()).open(QIODevice::ReadOnly) ? QByteArray() : QByteArray();
    {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        text = f.readAll();
    }
    text.replace("\"ceilingDbTp\": -1.0", "\"ceilingDbTp\": -2.0");
    // The encoded text has to end with the root's closing brace alone on its line for this to
    // match; the new key then follows the last existing one, after the added comma.
    text.replace("\n}\n", ",\n  \"futureKey\": [1, 2]\n}\n");
    write(file(), text);
    const UtcMicros created = now;
    now += seconds(5);
    const EqStoredPreset second = save(QStringLiteral("Two")).value();
    // createdAt comes from the file, while updatedAt follows the clock, five seconds later. The
    // document passed in names no ceiling and no extension, so the -2.0 and the futureKey below
    // must come from the stored file.
    EXPECT_EQ(second.createdAt(), created);
    EXPECT_EQ(second.updatedAt(), now);
    EXPECT_EQ(second.limiterCeilingDbTp(), -2.0);
    EXPECT_EQ(second.extensions().dump(), R"({"futureKey":[1,2]})");
    EXPECT_EQ(read(), "Two");
}

// The first save is stamped 7 May 07:00 and the clock then returns to 6 May 07:00, so the stored
// creation time lies 24 hours ahead. Clamping it to now keeps createdAt from passing updatedAt,
// and the save goes through instead of failing.
TEST_F(PresetRepositoryTest, ACreationTimeInTheFutureIsClampedAndTheEditSaved) {
    now += hours(24);
    ASSERT_TRUE(save(QStringLiteral("Before the clock went back")));
    now -= hours(24);
    const EqStoredPreset saved = save(QStringLiteral("After")).value();
    EXPECT_EQ(saved.createdAt(), now);
    EXPECT_EQ(saved.updatedAt(), now);
    EXPECT_EQ(read(), "After");
}

TEST_F(PresetRepositoryTest, SavesOfOneIdRunInCallOrderAndAFailureDoesNotBlockTheNext) {
    auto repo = repository();
    auto first = repo->saveDocument(document(QStringLiteral("First")));
    auto second = repo->saveDocument(document(QStringLiteral("Second")));
    // Neither task has been awaited yet, so the id counts as locked from the call of saveDocument
    // on. The lock must be gone once the last of the tasks has finished.
    EXPECT_TRUE(repo->isLocked(kId));
    EXPECT_EQ(runTask(std::move(first)).value().document().name(), QStringLiteral("First"));
    EXPECT_EQ(runTask(std::move(second)).value().document().name(), QStringLiteral("Second"));
    EXPECT_FALSE(repo->isLocked(kId));

    // Corrupting the file makes the first of two queued saves fail. That save moves the bad file
    // to quarantine, so the next one finds no preset and writes a fresh one; the count of 1 at the
    // end shows that it met no second bad file.
    write(file(), "not json");
    auto failing =
        repo->saveDocument(document(QStringLiteral("Refused")));  // the corrupt file is quarantined
    auto next = repo->saveDocument(document(QStringLiteral("Next")));
    const Result<EqStoredPreset> refused = runTask(std::move(failing));
    ASSERT_FALSE(refused);
    EXPECT_EQ(presetErrorKind(refused.error()), PresetErrorKind::corruptFile);
    EXPECT_EQ(runTask(std::move(next)).value().document().name(), QStringLiteral("Next"));
    EXPECT_EQ(quarantined().size(), 1);
}

TEST_F(PresetRepositoryTest, InvalidIdsAreRefusedAtOnce) {
    auto repo = repository();
    // One letter and 127 more make 128 characters, the longest id allowed; the bad ids start with
    // the same text plus one letter, 129.
    const QString longest = QStringLiteral("a") + QString(127, QLatin1Char('b'));
    EXPECT_TRUE(EqPresetRepository::isValidPresetId(longest));
    EXPECT_TRUE(EqPresetRepository::isValidPresetId(QStringLiteral("0.a_b-c")));
    // The other bad ids break the rule for the first character or contain a character outside the
    // allowed set. The one ending in a line break matters because a pattern that ends in $ can
    // match just before a final newline and let it through.
    for (const QString& bad :
         {longest + QLatin1Char('b'), QStringLiteral("_a"), QStringLiteral(".a"), QStringLiteral("a b"),
          QStringLiteral("a\\b"), QStringLiteral("a/b"), QStringLiteral("abc\n"), QStringLiteral("é")}) {
        EXPECT_FALSE(EqPresetRepository::isValidPresetId(bad)) << bad.toStdString();
        try {
            (void)repo->saveDocument(document(QStringLiteral("X"), bad));  // no task to await: refused here
            ADD_FAILURE() << bad.toStdString();
        } catch (const ArgumentError& e) {
            EXPECT_EQ(e.name(), QStringLiteral("presetId"));
            EXPECT_TRUE(
                std::string(e.what()).starts_with("Invalid argument (presetId): Use 1-128 ASCII letters, "
                                                  "digits, dots, underscores or hyphens: \""));
        }
    }
    EXPECT_FALSE(repo->isLocked(QStringLiteral("_a")));
}

// What a read finds, by which of the three files exist when it starts.
TEST_F(PresetRepositoryTest, RecoveryBeforeEveryRead) {
    const QByteArray oldText = presetText(QStringLiteral("Old"));
    const QByteArray newText = presetText(QStringLiteral("New"));
    const QByteArray junk = "{ broken";
    struct Row {
        const char* what;
        std::optional<QByteArray> preset, temporary, backup;
        std::string result;
        int quarantinedAfter;
    };
    // A preset that is present wins, and the leftovers beside it are dropped without quarantine,
    // even the junk backup. Without a preset the temporary comes before the backup, and the backup
    // is used once the temporary has proved undecodable.
    const Row rows[] = {
        {"preset present", oldText, newText, junk, "Old", 0},
        {"valid temporary", std::nullopt, newText, oldText, "New", 0},
        {"undecodable temporary alone", std::nullopt, junk, std::nullopt, "corrupt:.tmp", 1},
        {"undecodable temporary, valid backup", std::nullopt, junk, oldText, "Old", 1},
        {"undecodable backup", std::nullopt, std::nullopt, junk, "corrupt:.bak", 1},
        {"valid backup alone", std::nullopt, std::nullopt, oldText, "Old", 0},
        {"nothing", std::nullopt, std::nullopt, std::nullopt, "none", 0},
    };
    for (const Row& row : rows) {
        // The quarantine folder lies inside folder(), so this clears it too and each row's count
        // starts from zero.
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        if (row.preset) write(file(), *row.preset);
        if (row.temporary) write(file(QStringLiteral(".tmp")), *row.temporary);
        if (row.backup) write(file(QStringLiteral(".bak")), *row.backup);
        const std::string result = read();
        // substr(8) drops the eight characters of "corrupt:" and leaves ".tmp" or ".bak", so the
        // error must name the leftover file that failed, not the preset's own path.
        if (std::string(row.result).starts_with("corrupt:")) {
            const std::string suffix = row.result.substr(8);
            EXPECT_TRUE(result.starts_with(
                "WindowsEqPresetRepositoryException (" + file().toStdString() + suffix +
                "): Preset file is corrupt and was quarantined: WindowsEqPresetFormatException: "))
                << row.what << ": " << result;
        } else {
            EXPECT_EQ(result, row.result) << row.what;
        }
        EXPECT_EQ(quarantined().size(), row.quarantinedAfter) << row.what;
        if (row.result != "none" && !std::string(row.result).starts_with("corrupt")) {
            EXPECT_FALSE(QFile::exists(file(QStringLiteral(".tmp")))) << row.what;
            EXPECT_FALSE(QFile::exists(file(QStringLiteral(".bak")))) << row.what;
        }
    }
}

TEST_F(PresetRepositoryTest, UndecodableFilesGoToQuarantineWithACounter) {
    // The clock does not move between the reads, so all three files would get the same quarantine
    // name without a counter.
    for (int i = 0; i < 3; ++i) {
        write(file(), "[]");
        EXPECT_TRUE(read().ends_with("WindowsEqPresetFormatException: Preset root must be a JSON object"));
    }
    // The stamp is now, down to the microsecond. The first file gets no counter, yet comes last in
    // the sorted list, since digits sort before the "c" of "corrupt".
    const QString stamp = QStringLiteral("20240506070000123456");
    EXPECT_EQ(quarantined(),
              (QStringList{kId + ".json." + stamp + ".1.corrupt", kId + ".json." + stamp + ".2.corrupt",
                           kId + ".json." + stamp + ".corrupt"}));
    EXPECT_EQ(read(), "none");  // quarantined files are never read again

    // This text decodes well; it is refused because the id inside differs from the one in the file
    // name, and it joins the three earlier files in quarantine.
    write(file(), presetText(QStringLiteral("Other"), QStringLiteral("someone_else")));
    EXPECT_TRUE(read().ends_with("File ID " + kId.toStdString() + " does not match payload ID someone_else"));
    EXPECT_EQ(quarantined().size(), 4);
}

TEST_F(PresetRepositoryTest, AFileThatIsNotUtf8IsReportedAndLeftInPlace) {
    // The bytes FF and FE cannot occur in UTF-8, so this counts as a failed read, not as a corrupt
    // preset, and the file is not moved.
    write(file(), QByteArray("{\"name\": \"\xff\xfe\"}"));
    EXPECT_TRUE(read().starts_with("WindowsEqPresetRepositoryException (" + file().toStdString() +
                                   "): Preset file could not be read: "));
    EXPECT_TRUE(QFile::exists(file()));
    EXPECT_TRUE(quarantined().isEmpty());
}

TEST_F(PresetRepositoryTest, AFullDiskKeepsTheOldPreset) {
    ASSERT_TRUE(save(QStringLiteral("Old")));
    auto fs = std::make_shared<eq_test::FaultyPresetFileSystem>();
    fs->diskFull = true;
    const Result<EqStoredPreset> refused = save(QStringLiteral("New"), fs);
    ASSERT_FALSE(refused);
    EXPECT_EQ(presetErrorKind(refused.error()), PresetErrorKind::fileSystem);
    EXPECT_EQ(read(), "Old");
    EXPECT_FALSE(QFile::exists(file(QStringLiteral(".tmp"))));  // the read cleared the partial file
}

TEST_F(PresetRepositoryTest, ACrashAtAnyStepOfASaveLeavesTheOldOrTheNewPreset) {
    // Count the changing steps of one save over an existing preset.
    ASSERT_TRUE(save(QStringLiteral("Old")));
    auto counter = std::make_shared<eq_test::FaultyPresetFileSystem>();
    // This run without a fault gives the number of steps to crash at. The loop repeats the same
    // situation, Old on disk and New being saved, so its step numbers line up with this count.
    ASSERT_TRUE(save(QStringLiteral("New"), counter));
    const int steps = counter->changingSteps();
    ASSERT_GE(steps, 5);  // write, rename to backup, rename into place, folder sync, ...

    for (int crashAt = 1; crashAt <= steps; ++crashAt) {
        QDir(folder()).removeRecursively();
        ASSERT_TRUE(save(QStringLiteral("Old")));
        auto fs = std::make_shared<eq_test::FaultyPresetFileSystem>();
        fs->crashAtStep = crashAt;
        (void)save(QStringLiteral("New"), fs);  // fails or not, depending on the step
        ASSERT_TRUE(fs->crashed()) << crashAt;
        const std::string after = read();
        EXPECT_TRUE(after == "Old" || after == "New") << "crash at step " << crashAt << ": " << after;
        EXPECT_EQ(read(), after) << crashAt;  // and it stays so
        EXPECT_TRUE(quarantined().isEmpty()) << crashAt;
    }
}

// Old has been moved to .bak and New renamed into place when the removal of .bak is refused. The
// save therefore reports a failure although the new text is on disk, and the next read keeps New
// and clears the backup.
TEST_F(PresetRepositoryTest, AFailureAfterTheNewFileIsInPlaceFailsTheSaveButKeepsTheNewFile) {
    ASSERT_TRUE(save(QStringLiteral("Old")));
    auto fs = std::make_shared<eq_test::FaultyPresetFileSystem>();
    fs->refuseRemoveSuffix = ".bak";
    const Result<EqStoredPreset> refused = save(QStringLiteral("New"), fs);
    ASSERT_FALSE(refused);
    EXPECT_EQ(presetErrorKind(refused.error()), PresetErrorKind::repository);
    // The message names the preset file, then the failure, then its cause.
    EXPECT_TRUE(refused.errorMessage().starts_with("WindowsEqPresetRepositoryException (" +
                                                   file().toStdString() +
                                                   "): Atomic preset replacement failed: "))
        << refused.errorMessage();
    EXPECT_TRUE(refused.errorMessage().ends_with("Permission denied"));
    EXPECT_TRUE(QFile::exists(file(QStringLiteral(".bak"))));
    EXPECT_EQ(read(), "New");
    EXPECT_FALSE(QFile::exists(file(QStringLiteral(".bak"))));
}

TEST_F(PresetRepositoryTest, AFailedReplacementPutsTheOldFileBack) {
    ASSERT_TRUE(save(QStringLiteral("Old")));
    auto fs = std::make_shared<eq_test::FaultyPresetFileSystem>();
    fs->refuseRenameFromSuffix = ".tmp";
    const Result<EqStoredPreset> refused = save(QStringLiteral("New"), fs);
    ASSERT_FALSE(refused);
    EXPECT_EQ(presetErrorKind(refused.error()), PresetErrorKind::repository);
    // Checked before any read, so it is the failed save that put the old file back, not the
    // recovery that a read would run.
    EXPECT_TRUE(QFile::exists(file()));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral(".bak"))));
    EXPECT_EQ(read(), "Old");
}

TEST(EqPresetRepositoryForCurrentUser, NeedsAnXdgDataFolder) {
    const QByteArray home = qgetenv("HOME");
    const QByteArray xdg = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/tmp/xdg-data");
    EXPECT_EQ(EqPresetRepository::forCurrentUser().value()->folder(),
              QStringLiteral("/tmp/xdg-data/TORVELINA AUDIO/presets/eq"));
    qunsetenv("XDG_DATA_HOME");
    // A home folder made of blanks counts as none, so with XDG_DATA_HOME unset there is nothing to
    // build the path from.
    qputenv("HOME", "  ");
    const auto none = EqPresetRepository::forCurrentUser();
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.errorMessage(), "Bad state: The XDG data folder is unavailable for EQ presets");
    // The environment is shared by the whole process, so the variables are put back for the tests
    // that run later.
    qputenv("HOME", home);
    if (!xdg.isEmpty()) qputenv("XDG_DATA_HOME", xdg);
}

}  // namespace
