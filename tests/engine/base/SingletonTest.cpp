// Every engine singleton offers the same three calls and behaves alike.
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/render/FontCache.h"
#include "engine/render/FontResolver.h"
#include "engine/render/TextureCache.h"

#include <gtest/gtest.h>

namespace {

// T has to provide static getInstance, peekInstance and destroyInstance. Destroying on both sides
// of the case keeps an instance from leaking in from other tests or out to them.
template <typename T> class Singleton : public ::testing::Test {
protected:
    void SetUp() override { T::destroyInstance(); }
    void TearDown() override { T::destroyInstance(); }
};

using Singletons = ::testing::Types<engine::Director, engine::HttpClient, engine::TextureCache, engine::FileUtils,
                                    engine::FontCache, engine::FontResolver>;
TYPED_TEST_SUITE(Singleton, Singletons);

TYPED_TEST(Singleton, PeekNeverCreatesAndDestroyStartsFresh) {
    EXPECT_EQ(TypeParam::peekInstance(), nullptr);
    // The second peek would see an instance if the first had created one.
    EXPECT_EQ(TypeParam::peekInstance(), nullptr);
    TypeParam* first = TypeParam::getInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TypeParam::getInstance(), first);
    EXPECT_EQ(TypeParam::peekInstance(), first);
    TypeParam::destroyInstance();
    EXPECT_EQ(TypeParam::peekInstance(), nullptr);
    TypeParam::destroyInstance(); // twice is harmless
    // Compared with null and not with first, because a new instance may be allocated at the old
    // address. TearDown destroys it.
    EXPECT_NE(TypeParam::getInstance(), nullptr);
}

} // namespace
