// The dependency rules between the layers, each checked like one grep over the source tree: every
// source file whose path starts with `scope` is read, and none of its include lines may name a
// header that starts with one of `forbidden`. In both, `*` stands for one folder name. The feature
// folders keep one order, bottom to top: a feature includes only features below it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/build_folders.h"

namespace {

namespace fs = std::filesystem;

struct LayerRule {
    const char* name;
    const char* scope;
    std::initializer_list<const char*> forbidden;
};

const LayerRule kRules[] = {
    {"EngineHasNoQt", "host/engine/", {"Q", "qcoro"}},
    {"AppNeverIncludesHost", "app/", {"host/"}},
    {"PlatformIncludesNeitherAppNorHost", "platform/", {"app/", "host/"}},
    {"FfmpegLoaderHasNoQt", "platform/ffmpeg/", {"Q", "qcoro"}},
    {"FeatureDataNeverIncludesPresentation", "app/features/*/data/", {"app/features/*/presentation/"}},
    {"FeatureDomainIncludesNeitherDataNorPresentation",
     "app/features/*/domain/",
     {"app/features/*/data/", "app/features/*/presentation/"}},
    {"CoreNeverIncludesFeaturesOrShared", "app/core/", {"app/features/", "app/shared/"}},
};

// The feature folders of app/features, bottom to top (the README's layout table says what each
// holds). A new feature takes its place here.
const std::vector<std::string> kFeatureOrder = {
    "window",  "engine", "eq",       "audio_dna", "playback", "output", "cloud",   "radio",
    "library", "alarm",  "smart_eq", "settings",  "player",   "main",   "desktop",
};

void PrintTo(const LayerRule& rule, std::ostream* os) { *os << rule.name; }

// Whether `text` starts with `pattern`, where `*` in the pattern matches one non-empty folder name.
bool startsWith(std::string_view text, std::string_view pattern) {
    while (!pattern.empty()) {
        if (pattern.front() == '*') {
            const auto slash = text.find('/');
            if (slash == 0 || slash == std::string_view::npos) return false;
            text.remove_prefix(slash);
        } else {
            if (text.empty() || text.front() != pattern.front()) return false;
            text.remove_prefix(1);
        }
        pattern.remove_prefix(1);
    }
    return true;
}

// The header an include line names, or empty for any other line.
std::string includedHeader(const std::string& line) {
    std::string_view rest(line);
    const auto skipBlanks = [&rest] {
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    };
    skipBlanks();
    if (rest.empty() || rest.front() != '#') return {};
    rest.remove_prefix(1);
    skipBlanks();
    if (!rest.starts_with("include")) return {};
    rest.remove_prefix(7);
    skipBlanks();
    if (rest.empty() || (rest.front() != '<' && rest.front() != '"')) return {};
    const char close = rest.front() == '<' ? '>' : '"';
    rest.remove_prefix(1);
    const auto end = rest.find(close);
    return end == std::string_view::npos ? std::string() : std::string(rest.substr(0, end));
}

bool isSource(const fs::path& p) {
    const auto ext = p.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".c";
}

// Calls `visit(file, line number, header)` for every include of every source file under `top`.
template <class Visit>
void forEachInclude(const char* top, Visit visit) {
    const fs::path root(testing_support::sourceFolder());
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
        if (!entry.is_regular_file() || !isSource(entry.path())) continue;
        const std::string relative = fs::relative(entry.path(), root).generic_string();
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::string header = includedHeader(line);
            if (!header.empty()) visit(relative, number, header);
        }
    }
}

// "file:line: included" for every include in scope that the rule forbids.
std::vector<std::string> violations(const LayerRule& rule) {
    std::vector<std::string> found;
    for (const char* top : {"app", "host", "platform"}) {
        forEachInclude(top, [&](const std::string& file, int number, const std::string& header) {
            if (!startsWith(file, rule.scope)) return;
            for (const char* forbidden : rule.forbidden)
                if (startsWith(header, forbidden))
                    found.push_back(file + ":" + std::to_string(number) + ": " + header);
        });
    }
    return found;
}

// The feature folder a path lies in ("app/features/<feature>/..."), or empty.
std::string featureOf(std::string_view path) {
    constexpr std::string_view prefix = "app/features/";
    if (!path.starts_with(prefix)) return {};
    path.remove_prefix(prefix.size());
    const auto slash = path.find('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

// Its place in kFeatureOrder, or -1 for a folder the order does not name.
int rankOf(const std::string& feature) {
    const auto found = std::find(kFeatureOrder.begin(), kFeatureOrder.end(), feature);
    return found == kFeatureOrder.end() ? -1 : static_cast<int>(found - kFeatureOrder.begin());
}

// "file:line: included" for every include of a feature at or above the including one's place, and
// "file: not in the feature order" for a feature folder the order does not name.
std::vector<std::string> featureOrderViolations() {
    std::vector<std::string> found;
    forEachInclude("app", [&](const std::string& file, int number, const std::string& header) {
        const std::string from = featureOf(file);
        const std::string to = featureOf(header);
        if (from.empty() || to.empty() || from == to) return;
        if (rankOf(from) < 0) {
            found.push_back(file + ": not in the feature order");
        } else if (rankOf(to) < 0 || rankOf(to) > rankOf(from)) {
            found.push_back(file + ":" + std::to_string(number) + ": " + header);
        }
    });
    return found;
}

class LayerRules : public ::testing::TestWithParam<LayerRule> {};

TEST_P(LayerRules, Hold) { EXPECT_EQ(violations(GetParam()), std::vector<std::string>{}); }

TEST(FeatureOrder, NoFeatureIncludesOneAboveIt) {
    EXPECT_EQ(featureOrderViolations(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(SourceTree, LayerRules, ::testing::ValuesIn(kRules),
                         [](const auto& info) { return std::string(info.param.name); });

// A pattern that never matches would pass silently: each must catch what it forbids.
TEST(LayerRulesSelfCheck, PatternsMatchWhatTheyName) {
    EXPECT_EQ(includedHeader("  #  include <QString>"), "QString");
    EXPECT_EQ(includedHeader("#include \"app/core/storage/record_box.h\" // why"),
              "app/core/storage/record_box.h");
    EXPECT_EQ(includedHeader("// #include <QString>"), "");
    EXPECT_TRUE(startsWith("app/features/playback/data/audio_engine.h", "app/features/*/data/"));
    EXPECT_FALSE(startsWith("app/features/data/audio_engine.h", "app/features/*/data/"));
    EXPECT_FALSE(startsWith("app/features//data/x.h", "app/features/*/data/"));
    EXPECT_TRUE(startsWith("app/features/playback/presentation/providers/player_notifier.h",
                           "app/features/*/presentation/"));
    EXPECT_FALSE(startsWith("app/core/storage/record_box.h", "app/features/"));
    EXPECT_EQ(featureOf("app/features/eq/domain/eq_plan.h"), "eq");
    EXPECT_EQ(featureOf("app/features/eq"), "");
    EXPECT_EQ(featureOf("app/core/storage/record_box.h"), "");
    EXPECT_LT(rankOf("engine"), rankOf("eq"));
    EXPECT_LT(rankOf("playback"), rankOf("library"));
    EXPECT_LT(rankOf("settings"), rankOf("desktop"));
    EXPECT_EQ(rankOf("windows"), -1);
}

}  // namespace
