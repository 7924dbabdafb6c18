/*
 * Checks host::resolveRuntimeFolder against a scratch directory. Each table row pairs an
 * environment of three paths with the folder expected back and says whether a fallback reason must
 * come with it. The rows share one scratch tree, so the parent folders they rely on are made
 * before the loop. A last call with three empty paths must fail.
 */
#include "host/runtime_directory.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <fstream>

namespace {

mode_t modeOf(const std::string& path) {
    struct stat info {};
    // A failed stat gives 0, which can never equal 0700, so a folder that was not created fails
    // the mode check too. The mask also keeps the setuid, setgid and sticky bits, so a stray one
    // of those breaks the comparison as well.
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

TEST(RuntimeDirectory, TheSessionsFolderOrElseAPrivateOneUnderTheCacheNeverNone) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const std::string base = scratch.path().toStdString();
    std::ofstream(base + "/not-a-folder") << "x";  // a runtime "folder" that is a file

    struct Row {
        const char* name;
        host::RuntimeEnvironment environment;
        std::string path;
        bool fellBack;
    };
    const Row rows[] = {
        {"the session's folder",
         {base + "/run", base + "/cache", base},
         base + "/run/torvelina-audio",
         false},
        {"no XDG_RUNTIME_DIR", {"", base + "/cache", base}, base + "/cache/torvelina-audio/runtime", true},
        {"no XDG_CACHE_HOME either",
         {"", "", base + "/home"},
         base + "/home/.cache/torvelina-audio/runtime",
         true},
        {"an unusable runtime folder",
         {base + "/not-a-folder", base + "/cache2", base},
         base + "/cache2/torvelina-audio/runtime",
         true},
    };
    ::mkdir((base + "/run").c_str(), 0700);
    ::mkdir((base + "/home").c_str(), 0700);
    for (const Row& row : rows) {
        const auto folder = host::resolveRuntimeFolder(row.environment);
        ASSERT_TRUE(folder.ok()) << row.name << ": " << folder.errorMessage();
        EXPECT_EQ(folder.value().path, row.path) << row.name;
        EXPECT_EQ(!folder.value().fallbackReason.empty(), row.fellBack) << row.name;
        EXPECT_EQ(modeOf(row.path), 0700u) << row.name;
    }
    // Nowhere at all: a clear failure rather than a silent shared folder.
    EXPECT_FALSE(host::resolveRuntimeFolder({"", "", ""}).ok());
}

}  // namespace
