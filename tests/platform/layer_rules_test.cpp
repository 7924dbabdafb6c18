// The dependency rules between the layers, each checked like one grep over the source tree: every
// source file whose path matches `scope` is read, and none of its include lines may match
// `forbidden`.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct LayerRule {
    const char* name;
    const char* scope;      // over the path relative to the source tree
    const char* forbidden;  // over the text an include line names
};

const LayerRule kRules[] = {
    {"EngineHasNoQt", "^host/engine/", R"(^(Q|qcoro|QCoro))"},
    {"AppNeverIncludesHost", "^app/", R"(^host/)"},
    {"PlatformIncludesNeitherAppNorHost", "^platform/", R"(^(app|host)/)"},
    {"FeatureDataNeverIncludesPresentation", "^app/features/[^/]+/data/",
     R"(^app/features/[^/]+/presentation/)"},
    {"FeatureDomainIncludesNeitherDataNorPresentation", "^app/features/[^/]+/domain/",
     R"(^app/features/[^/]+/(data|presentation)/)"},
    {"CoreNeverIncludesFeaturesOrShared", "^app/core/", R"(^app/(features|shared)/)"},
};

void PrintTo(const LayerRule& rule, std::ostream* os) { *os << rule.name; }

bool isSource(const fs::path& p) {
    const auto ext = p.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".c";
}

// "file:line: included" for every include in scope that the rule forbids.
std::vector<std::string> violations(const LayerRule& rule) {
    const fs::path root(TORVELINA_SOURCE_DIR);
    const std::regex scope(rule.scope);
    const std::regex forbidden(rule.forbidden);
    static const std::regex includeLine(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    std::vector<std::string> found;
    for (const char* top : {"app", "host", "platform"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            if (!entry.is_regular_file() || !isSource(entry.path())) continue;
            const std::string relative = fs::relative(entry.path(), root).generic_string();
            if (!std::regex_search(relative, scope)) continue;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch m;
                if (line.find("include") == std::string::npos || !std::regex_search(line, m, includeLine))
                    continue;
                if (std::regex_search(m[1].str(), forbidden))
                    found.push_back(relative + ":" + std::to_string(number) + ": " + m[1].str());
            }
        }
    }
    return found;
}

class LayerRules : public ::testing::TestWithParam<LayerRule> {};

TEST_P(LayerRules, Hold) { EXPECT_EQ(violations(GetParam()), std::vector<std::string>{}); }

INSTANTIATE_TEST_SUITE_P(SourceTree, LayerRules, ::testing::ValuesIn(kRules),
                         [](const auto& info) { return std::string(info.param.name); });

// A pattern that never matches would pass silently: each must catch what it forbids.
TEST(LayerRulesSelfCheck, ForbiddenPatternsMatchWhatTheyForbid) {
    EXPECT_TRUE(std::regex_search("QString", std::regex(kRules[0].forbidden)));
    EXPECT_TRUE(std::regex_search("host/engine/engine_value.h", std::regex(kRules[1].forbidden)));
    EXPECT_TRUE(std::regex_search("app/features/player/presentation/providers/player_notifier.h",
                                  std::regex(kRules[3].forbidden)));
    EXPECT_TRUE(std::regex_search("app/shared/widgets/placeholder_page.h", std::regex(kRules[5].forbidden)));
    EXPECT_FALSE(std::regex_search("app/core/storage/record_box.h", std::regex(kRules[5].forbidden)));
}

}  // namespace
