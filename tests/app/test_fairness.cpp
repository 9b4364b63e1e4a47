// The fairness check: deterministic for a seed, and its statistics.
#include <gtest/gtest.h>

#include "app/fairness.h"

namespace {

TEST(Fairness, AFixedSeedAlwaysRollsTheSameFaces) {
    const auto a = zr::app::measureFairness("d6", 25, 5, ZARMASA_DEFAULT_RESOURCES);
    const auto b = zr::app::measureFairness("d6", 25, 5, ZARMASA_DEFAULT_RESOURCES);
    ASSERT_EQ(a.throws, 25);
    EXPECT_EQ(a.counts, b.counts);
    EXPECT_EQ(a.counts.size(), 6u);
    int total = 0;
    for (const auto& [face, n] : a.counts) total += n;
    EXPECT_EQ(total, 25);
    EXPECT_EQ(a.leftTable, 0);
    EXPECT_EQ(a.neverRested, 0);
    EXPECT_EQ(a.neverSlept, 0);
    EXPECT_GT(a.longestSecondsToSleep, 0.5) << "a die sleeps only after half a second of rest";
    EXPECT_LE(a.longestSecondsToSleep, 6.0);
    EXPECT_LE(a.meanSecondsToSleep, a.longestSecondsToSleep);
}

// A die that comes to rest cocked on its own is nudged until a face lies flat.
TEST(Fairness, FewerThanOneThrowInAHundredRestsCocked) {
    for (const char* kind : {"d20", "coin"}) {
        const auto r = zr::app::measureFairness(kind, 300, 5, ZARMASA_DEFAULT_RESOURCES);
        EXPECT_LE(r.tilted, 3) << kind;
        EXPECT_EQ(r.neverSlept, 0) << kind;
    }
}

TEST(Fairness, AnUnknownKindThrowsNothing) { EXPECT_EQ(zr::app::measureFairness("d7", 10, 1, ZARMASA_DEFAULT_RESOURCES).throws, 0); }

TEST(Fairness, ChiSquarePValuesMatchTheTables) {
    struct Case {
        double df, chi2, p;
    } cases[] = {
        {5, 11.070, 0.05},  // the classic 5 % point of 5 degrees of freedom
        {19, 30.144, 0.05},
        {3, 0.0, 1.0},
        {1, 6.635, 0.01},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(zr::app::upperIncompleteGammaQ(c.df / 2, c.chi2 / 2), c.p, 1e-3) << c.df << " " << c.chi2;
}

}  // namespace
