/*
 * Checks that reseeding the shared generator replays its stream and that integers and floats keep
 * to their ranges. Each case seeds first, since the state is shared and results would otherwise
 * depend on which cases ran before.
 */
#include "engine/base/Random.h"

#include <gtest/gtest.h>

#include <set>

TEST(Random, SameSeedGivesSameStream) {
    engine::Random& r = engine::Random::shared();
    r.seed(42);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i)
        first.push_back(r.nextInt(0, 1000));
    r.seed(42);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(r.nextInt(0, 1000), first[i]);
}

TEST(Random, IntegersCoverBothEndsAndStayInRange) {
    engine::Random& r = engine::Random::shared();
    r.seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = r.nextInt(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        seen.insert(v);
    }
    // Five distinct values between -2 and 2 mean that both bounds were drawn.
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(r.nextInt(3, 3), 3);
}

TEST(Random, FloatsStayBelowOne) {
    engine::Random& r = engine::Random::shared();
    r.seed(9);
    for (int i = 0; i < 10000; ++i) {
        float f = r.nextFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
}
