#include "host/engine/output/shared_pcm_names.h"

#include <gtest/gtest.h>

namespace torvelina::engine {
namespace {

TEST(SharedPcmNames, AChosenCardPlaysThroughItsMixThenTheSystemDefaultNeverItsRawDevice) {
    struct Row {
        std::string id;
        std::vector<std::string> candidates;
    };
    const Row rows[] = {
        {"", {"default"}},
        {"hw:CARD=PCH,DEV=0", {"default:CARD=PCH", "default"}},
        {"hw:CARD=DAC,DEV=3", {"plug:'dmix:CARD=DAC,DEV=3'", "default"}},
        // Names that are no endpoint of ours are the user's own PCMs: used as they are.
        {"pulse", {"pulse"}},
        {"dmix", {"dmix"}},
        // Another raw device still goes through its card's mix.
        {"hw:1,0", {"plug:'dmix:1,0'", "default"}},
        {"hw:CARD=PCH,DEV=x", {"plug:'dmix:CARD=PCH,DEV=x'", "default"}},
        // A name that would change what ALSA parses is left to ALSA as it is.
        {"hw:CARD=Odd',DEV=0", {"hw:CARD=Odd',DEV=0"}},
    };
    for (const Row& row : rows) EXPECT_EQ(sharedPcmCandidates(row.id), row.candidates) << row.id;
}

}  // namespace
}  // namespace torvelina::engine
