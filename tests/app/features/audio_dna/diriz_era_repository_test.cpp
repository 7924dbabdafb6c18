/*
 * Checks that the repository turns the hearing profile kept in a box into its domain form. The
 * fixture opens a real record store in a temporary folder, the tests put a model under the
 * repository's own key, and getProfile runs as a task whose result is inspected. An empty box
 * counts as success with no profile, while a malformed curve is an error.
 */
#include "app/features/audio_dna/data/diriz_era_repository_impl.h"

#include "tests/app/support/box_test_support.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "support/run_task.h"

namespace torvelina::audio_dna {
namespace {

using testing_support::runTask;

class DirizEraRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The adapters are registered before any box is opened, so that the store can encode and
        // decode the profile records. The typed box then wraps the opened one and is what the
        // repository receives.
        torvelina::testing::registerApplicationAdapters(records);
        auto opened = records.openBox("hearing_profiles");
        ASSERT_TRUE(opened.ok());
        box = std::make_shared<store::Box<HearingProfileModel>>(opened.value());
    }
    // Uses the key the repository reads, so a stored profile is the one getProfile finds. An
    // ASSERT in a helper leaves only the helper; the calling test runs on.
    void store(std::shared_ptr<HearingProfileModel> profile) {
        ASSERT_TRUE(box->put(store::BoxKey(DirizEraRepositoryImpl::kProfileKey), profile).ok());
    }

    // Members are built in this order: the store needs the path of the folder, so dir has to stay
    // above records. Destruction runs in reverse, so the folder is removed last.
    QTemporaryDir dir;
    store::RecordStore records{dir.path()};
    HearingProfileBox box;
};

TEST_F(DirizEraRepositoryTest, AnEmptyBoxHasNoProfile) {
    // Having no profile is not a failure: the result is ok and holds a null value, so callers must
    // test both.
    const auto profile = runTask(DirizEraRepositoryImpl(box).getProfile());
    ASSERT_TRUE(profile.ok()) << profile.errorMessage();
    EXPECT_FALSE(profile.value());
}

TEST_F(DirizEraRepositoryTest, TheStoredProfileComesBackWithItsCurvesAndResults) {
    auto model = std::make_shared<HearingProfileModel>();
    model->id = "1765700000000";
    model->createdAt = {1765700000000, true, false};
    FrequencyTestResultModel result;
    result.hz = 1000;
    result.threshold = 0.25;
    result.attempts = 4;
    model->left = {result};
    // A curve is stored as a list of key and value pairs of untyped record values. Reading turns
    // it into a map from integer frequency to double gain, here 1000 to 2.5.
    model->leftFix = {{store::RecordValue(std::int64_t(1000)), store::RecordValue(2.5)}};
    model->rightFix = {{store::RecordValue(std::int64_t(250)), store::RecordValue(-1.0)},
                       {store::RecordValue(std::int64_t(8000)), store::RecordValue(3.0)}};
    model->hearingScore = 0.0625;
    store(model);
    // Read back from the file as the next start reads it.
    ASSERT_TRUE(records.closeBox("hearing_profiles").ok());
    // The fixture's box still wraps the closed one, so the read goes through a new typed box
    // around the reopened store box.
    auto reopened = records.openBox("hearing_profiles");
    ASSERT_TRUE(reopened.ok());
    const auto read =
        runTask(DirizEraRepositoryImpl(std::make_shared<store::Box<HearingProfileModel>>(reopened.value()))
                    .getProfile());
    ASSERT_TRUE(read.ok()) << read.errorMessage();
    const auto& profile = read.value();
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->id, "1765700000000");
    EXPECT_EQ(profile->createdAt.toMSecsSinceEpoch(), 1765700000000);
    EXPECT_EQ(profile->left, (QList<FrequencyTestResult>{{1000, 0.25, 4}}));
    // The right side was never filled in, and it comes back as an empty list, not as an error.
    EXPECT_TRUE(profile->right.isEmpty());
    EXPECT_EQ(profile->leftFix, (std::map<int, double>{{1000, 2.5}}));
    EXPECT_EQ(profile->rightFix, (std::map<int, double>{{250, -1.0}, {8000, 3.0}}));
    EXPECT_DOUBLE_EQ(profile->hearingScore, 0.0625);
}

TEST_F(DirizEraRepositoryTest, ACurveWithAnIntegerGainFailsToRead) {
    auto model = std::make_shared<HearingProfileModel>();
    // The gain is the integer 2, not 2.0. It is not widened to a double: the whole read fails, and
    // the message names the curve that holds the entry.
    model->leftFix = {{store::RecordValue(std::int64_t(1000)), store::RecordValue(std::int64_t(2))}};
    store(model);
    const auto profile = runTask(DirizEraRepositoryImpl(box).getProfile());
    ASSERT_FALSE(profile.ok());
    EXPECT_EQ(
        profile.errorMessage(),
        "HearingProfileModel: leftFix holds an entry that is not an integer frequency with a double gain");
}

}  // namespace
}  // namespace torvelina::audio_dna
