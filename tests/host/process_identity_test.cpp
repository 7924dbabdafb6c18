/*
 * Checks how a start of the player derives its names from the executable path and how it treats
 * its arguments. The stem decides the lock name, the ready name and the window title, so
 * differently named copies do not take each other for the same instance. Arguments are read in two
 * ways: as a filtered list of files, and as the full list for the application.
 */
#include "host/process_identity.h"

#include <gtest/gtest.h>

using host::deriveProcessIdentity;

TEST(ProcessIdentity, NamesFollowTheExecutableStem) {
    struct Case {
        const char* modulePath;
        const char* stem;
        const char* mutexName;
        const char* eventName;
        const char* title;
    };
    // The short names belong to one exact stem: "Torvelina_Audio" differs in case and gets a
    // suffix. Only the final ".exe" is removed, so earlier dots stay in the stem.
    const Case cases[] = {
        {"/opt/torvelina/torvelina_audio", "torvelina_audio", "TorvelinaAudioSingleInstance",
         "TorvelinaAudioWindowReady", "Torvelina Audio"},
        {"C:\\Apps\\torvelina_audio.exe", "torvelina_audio", "TorvelinaAudioSingleInstance",
         "TorvelinaAudioWindowReady", "Torvelina Audio"},
        {"/usr/bin/player.exe", "player", "TorvelinaAudioSingleInstance.player",
         "TorvelinaAudioWindowReady.player", "player"},
        {"/x/Torvelina_Audio", "Torvelina_Audio", "TorvelinaAudioSingleInstance.Torvelina_Audio",
         "TorvelinaAudioWindowReady.Torvelina_Audio", "Torvelina_Audio"},
        {"/x/my.player.app.exe", "my.player.app", "TorvelinaAudioSingleInstance.my.player.app",
         "TorvelinaAudioWindowReady.my.player.app", "my.player.app"},
    };
    for (const auto& c : cases) {
        const auto identity = deriveProcessIdentity(c.modulePath);
        EXPECT_EQ(identity.stem, c.stem) << c.modulePath;
        EXPECT_EQ(identity.mutexName, c.mutexName) << c.modulePath;
        EXPECT_EQ(identity.readyEventName, c.eventName) << c.modulePath;
        EXPECT_EQ(identity.windowTitle, c.title) << c.modulePath;
    }
}

TEST(ProcessIdentity, FileListDropsEmptyAndOptionsButKeepsAbsolutePaths) {
    // A leading dash marks an option, while "/x" starts with a slash and counts as a path.
    const std::vector<std::string> arguments{"-v", "/music/a.flac", "", "b.mp3", "--x", "/x"};
    EXPECT_EQ(host::commandLineFileList(arguments),
              (std::vector<std::string>{"/music/a.flac", "b.mp3", "/x"}));
    // The application still sees every argument.
    EXPECT_EQ(host::entrypointArguments(arguments), arguments);
}

TEST(ProcessIdentity, EntrypointArgumentsThatAreNotUtf8BecomeEmpty) {
    // Invalid arguments become empty instead of being removed, so the others keep their positions.
    const std::vector<std::string> arguments{"ok", std::string("\xff\xfe", 2), "Радио",
                                             std::string("\xed\xa0\x80", 3)};
    EXPECT_EQ(host::entrypointArguments(arguments), (std::vector<std::string>{"ok", "", "Радио", ""}));
}
