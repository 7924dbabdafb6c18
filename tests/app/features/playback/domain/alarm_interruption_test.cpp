// What a ringing alarm does to playback, step by step.

#include "app/features/playback/domain/utils/alarm_interruption.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvelina::playback {
namespace {

// One run of events; each step's answer ("pause", "resume" or "-") is compared in order.
struct AlarmRun {
    // Printed when a run fails, to tell the runs apart.
    const char* name;
    std::vector<std::string> events;
    // Holds one answer for each event, so both lists of a run must have the same length.
    std::vector<std::string> answers;
};

// Translates an event name into one call on the alarm. Calls that return nothing fall through to
// "-", and so would a misspelt event, which is then noticed only if the run expects another
// answer.
std::string step(AlarmInterruption& alarm, const std::string& event) {
    if (event == "ring while playing") return alarm.begin(true) ? "pause" : "-";
    if (event == "ring while paused") return alarm.begin(false) ? "pause" : "-";
    if (event == "silence") return alarm.end() ? "resume" : "-";
    if (event == "user pause") alarm.userPaused();
    if (event == "play asked") alarm.deferResume(true);
    if (event == "play asked without a track") alarm.deferResume(false);
    return "-";
}

TEST(AlarmInterruption, PausesWhatPlayedAndResumesItUnlessTheUserDecidedOtherwise) {
    // The second ring reports playback as paused, since the first ring paused it; the run expects
    // "resume" all the same, so a repeated begin must not overwrite what the first one remembered.
    const AlarmRun runs[] = {
        {"playing comes back", {"ring while playing", "silence"}, {"pause", "resume"}},
        {"paused stays paused", {"ring while paused", "silence"}, {"-", "-"}},
        {"a user pause sticks", {"ring while playing", "user pause", "silence"}, {"pause", "-", "-"}},
        {"a play asked meanwhile waits",
         {"ring while paused", "play asked", "silence"},
         {"-", "-", "resume"}},
        {"no track, nothing to resume",
         {"ring while playing", "play asked without a track", "silence"},
         {"pause", "-", "-"}},
        {"a second ring changes nothing",
         {"ring while playing", "ring while paused", "silence"},
         {"pause", "-", "resume"}},
        {"silence without a ring", {"silence", "user pause", "silence"}, {"-", "-", "-"}},
    };
    for (const AlarmRun& run : runs) {
        // A fresh object for each run, so no decision carries over from the run before.
        AlarmInterruption alarm;
        std::vector<std::string> answers;
        for (const std::string& event : run.events) answers.push_back(step(alarm, event));
        EXPECT_EQ(answers, run.answers) << run.name;
        // The runs all end with "silence", after which the interruption must be over, even where
        // nothing was resumed.
        EXPECT_FALSE(alarm.active()) << run.name;
    }
}

}  // namespace
}  // namespace torvelina::playback
