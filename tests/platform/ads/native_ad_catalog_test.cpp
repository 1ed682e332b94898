/*
 * Loads native ad descriptions from the shipped content and from temporary folders, and checks
 * both halves of the result: the ads that were accepted and the problems that were reported. A bad
 * description must cost only itself, so the failure cases always place it next to a good one.
 */
#include "platform/ads/native_ad_catalog.h"

#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "platform/core/log.h"

namespace kerb::test {
namespace {

TEST(NativeAdCatalog, TheShippedNativeAdsLoadWithoutProblems) {
    NativeAdCatalog catalog = NativeAdCatalog::load(KERB_SOURCE_DIR "/content");
    // The streamed `front()` is evaluated only when the expectation fails, that is, when there is
    // at least one problem to print.
    EXPECT_TRUE(catalog.problems().empty()) << catalog.problems().front();
    ASSERT_EQ(catalog.ads().size(), 2u);
    EXPECT_EQ(catalog.ads()[0].headline, "City Coach Pro");  // file name order
    EXPECT_TRUE(catalog.ads()[0].hasStarRating);
    EXPECT_EQ(catalog.ads()[1].headline, "Harbour Ferry Captain");
    EXPECT_FALSE(catalog.ads()[1].hasStarRating);
}

TEST(NativeAdCatalog, AnUnusableDescriptionIsLoggedAndLeftOut) {
    struct Case {
        std::string json, problem;
    };
    // `problem` is only a fragment of the expected message; the file prefix is checked separately.
    // The last case shows that a name climbing out with ".." is reported like a missing texture.
    const Case cases[] = {
        {R"({"headline": )", "parse error"},
        {R"(["headline"])", "must be a JSON object"},
        {R"({"headlines": "typo"})", "unknown key \"headlines\""},
        {R"({"starRating": "4.5"})", "starRating must be a number"},
        {R"({"headline": 3})", "headline must be a text"},
        {R"({"images": "a.png"})", "images must be a list of texture names"},
        {R"({"icon": "ads/missing.png"})", "icon names a missing texture \"ads/missing.png\""},
        {R"({"images": ["../../ads/native/a_good.json"]})", "images names a missing texture"},
    };
    for (const Case& c : cases) {
        // Made anew for each case: the folder's name depends only on the process id, so the
        // previous one has to be removed before the next is filled.
        TempContent content;
        content.write("ads/native/a_good.json", R"({"headline": "Good"})");
        content.write("ads/native/b_bad.json", c.json);
        // Keeps a line logged for an earlier case from satisfying the `Log::contains` check below.
        Log::clear();
        NativeAdCatalog catalog = NativeAdCatalog::load(content.dir());
        ASSERT_EQ(catalog.ads().size(), 1u) << c.json;
        EXPECT_EQ(catalog.ads()[0].headline, "Good");
        ASSERT_EQ(catalog.problems().size(), 1u) << c.json;
        const std::string& problem = catalog.problems()[0];
        // `rfind` with position 0 can match only at the start, so this tests for a prefix without
        // scanning the rest of the message.
        EXPECT_EQ(problem.rfind("native ad " + content.dir() + "/ads/native/b_bad.json: ", 0), 0u) << problem;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_TRUE(Log::contains(problem));
    }
}

// The constructor of TempContent creates `ads/native` but leaves it empty. An empty folder counts
// as one problem, not as a silent empty catalog.
TEST(NativeAdCatalog, AFolderWithoutDescriptionsIsReported) {
    TempContent content;
    NativeAdCatalog catalog = NativeAdCatalog::load(content.dir());
    EXPECT_TRUE(catalog.ads().empty());
    ASSERT_EQ(catalog.problems().size(), 1u);
    EXPECT_NE(catalog.problems()[0].find("no descriptions"), std::string::npos);
}

}  // namespace
}  // namespace kerb::test
