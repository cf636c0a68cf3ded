// Building a board: the picture pair, the random draw of five differences and
// its near-conflict rule, patch geometry and the atlas's lifetime.
#include "tests/game/board/BoardFixture.h"

#include "engine/render/SpriteFrameCache.h"

#include <algorithm>
#include <set>

using engine::Rect;
using engine::Vec2;

namespace {

class BoardBuildTest : public BoardFixture {
protected:
    // The patch numbers in the order the board's draw takes them for this seed:
    // one uniform index per draw into the shrinking candidate list.
    static std::vector<int> drawOrder(std::uint64_t seed, int first) {
        engine::Random::shared().seed(seed);
        std::vector<int> candidates;
        for (int i = 0; i < 7; ++i)
            candidates.push_back(first + i);
        std::vector<int> order;
        while (!candidates.empty()) {
            int index = engine::Random::shared().nextInt(0, static_cast<int>(candidates.size()) - 1);
            order.push_back(candidates[index]);
            candidates.erase(candidates.begin() + index);
        }
        engine::Random::shared().seed(seed);
        return order;
    }

    static std::vector<Rect> farApart() {
        std::vector<Rect> rects;
        for (int i = 0; i < 10; ++i)
            rects.push_back(Rect(10 + (i % 5) * 110, 10 + (i / 5) * 300, 50, 40));
        return rects;
    }
};

TEST_F(BoardBuildTest, EveryPictureOfEveryThemeBuildsAtBothLevels) {
    auto* frames = engine::SpriteFrameCache::getInstance();
    for (int theme = 0; theme < kThemeCount; ++theme) {
        hGameControl::sharedInstance()->m_tThemeKind = static_cast<_themeKind>(theme);
        for (int picture = 1; picture <= kPicturesPerTheme; ++picture) {
            for (_gameLv lv : {eGameLv_Normal, eGameLv_Master}) {
                SCOPED_TRACE(testing::Message() << "theme " << theme << " picture " << picture << " level " << lv);
                ImgLayer* board = addBoard(picture, lv);
                ASSERT_NE(board, nullptr);
                std::vector<int> patches = patchNumbers(board);
                ASSERT_EQ(patches.size(), 5u);
                EXPECT_EQ(std::set<int>(patches.begin(), patches.end()).size(), 5u) << "a patch repeats";
                int low = lv == eGameLv_Master ? 4 : 1;
                for (int patch : patches) {
                    EXPECT_GE(patch, low);
                    EXPECT_LE(patch, low + 6);
                }
                // Both copies flush with the bottom and the outer edges; only the left is altered.
                engine::Size size = board->m_pLeftImg->getContentSize();
                EXPECT_EQ(board->m_pLeftImg->getPosition(), Vec2(size.width / 2, size.height / 2));
                EXPECT_EQ(board->m_pRightImg->getPosition(), Vec2(1280 - size.width / 2, size.height / 2));
                EXPECT_LE(2 * size.width, 1280 - 40) << "no room for the gauge";
                EXPECT_EQ(childrenOf<DifferenceImg>(board->m_pLeftImg).size(), 5u);
                EXPECT_TRUE(childrenOf<DifferenceImg>(board->m_pRightImg).empty());
                dropBoard(board);
            }
        }
    }
    EXPECT_EQ(frames->getSpriteFrameCount(), 0u) << "a destroyed board left frames in the cache";
}

TEST_F(BoardBuildTest, PatchesFarApartFillTheSlotsInDrawOrder) {
    writeSyntheticAtlas(farApart());
    for (std::uint64_t seed : {1u, 2u, 3u, 77u}) {
        std::vector<int> order = drawOrder(seed, 1);
        ImgLayer* board = addBoard(kSyntheticPicture, eGameLv_Normal);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(patchNumbers(board), std::vector<int>(order.begin(), order.begin() + 5)) << "seed " << seed;
        dropBoard(board);
    }
}

TEST_F(BoardBuildTest, FirstTwoNearConflictsRejectTheCandidateLaterOnesAreTolerated) {
    // Every patch overlaps every other: draws two and three are conflicts one and two
    // (rejected, never drawn again); from the fourth on the conflicts are tolerated.
    const std::vector<Rect> cluster = overlappingCluster();
    writeSyntheticAtlas(cluster);
    for (std::uint64_t seed : {5u, 6u, 2024u}) {
        for (_gameLv lv : {eGameLv_Normal, eGameLv_Master}) {
            std::vector<int> order = drawOrder(seed, lv == eGameLv_Master ? 4 : 1);
            ImgLayer* board = addBoard(kSyntheticPicture, lv);
            ASSERT_NE(board, nullptr);
            std::vector<int> expected{order[0], order[3], order[4], order[5], order[6]};
            EXPECT_EQ(patchNumbers(board), expected) << "seed " << seed << " level " << lv;
            dropBoard(board);
        }
    }
}

TEST_F(BoardBuildTest, NearMeansAGapOfAtMostTenOnBothAxes) {
    // 1 and 2 lie exactly 10 apart (near); 3 and 4 lie 10.5 apart (not near); the rest are far.
    std::vector<Rect> rects = farApart();
    rects[0] = Rect(20, 20, 40, 40);
    rects[1] = Rect(70, 20, 40, 40);
    rects[2] = Rect(300, 20, 40, 40);
    rects[3] = Rect(350.5f, 20, 40, 40);
    writeSyntheticAtlas(rects);
    int rejections = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        std::vector<int> order = drawOrder(seed, 1);
        // Whichever of 1 and 2 comes second is the board's first conflict, so it is rejected.
        auto one = std::find(order.begin(), order.end(), 1);
        auto two = std::find(order.begin(), order.end(), 2);
        std::vector<int> expected = order;
        if (std::distance(order.begin(), std::max(one, two)) < 5) {
            expected.erase(expected.begin() + std::distance(order.begin(), std::max(one, two)));
            ++rejections;
        }
        expected.resize(5);
        ImgLayer* board = addBoard(kSyntheticPicture, eGameLv_Normal);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(patchNumbers(board), expected) << "seed " << seed;
        dropBoard(board);
    }
    EXPECT_GT(rejections, 0) << "no seed exercised a rejection";
}

TEST_F(BoardBuildTest, NearRule) {
    struct Case {
        Rect a, b;
        bool near;
    } cases[] = {
        {Rect(0, 0, 10, 10), Rect(5, 5, 10, 10), true},       // overlap
        {Rect(0, 0, 10, 10), Rect(20, 20, 10, 10), true},     // exactly 10 on both axes
        {Rect(0, 0, 10, 10), Rect(20.01f, 0, 10, 10), false}, // 10.01 to the right
        {Rect(20.01f, 0, 10, 10), Rect(0, 0, 10, 10), false}, // 10.01 to the left
        {Rect(0, 0, 10, 10), Rect(0, 20.01f, 10, 10), false}, // above
        {Rect(0, 20.01f, 10, 10), Rect(0, 0, 10, 10), false}, // below
        {Rect(0, 0, 10, 10), Rect(15, 100, 10, 10), false},   // near in x only
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImgLayer::isRectDistance(c.a, c.b, 10), c.near)
            << c.a.origin.x << "," << c.a.origin.y << " vs " << c.b.origin.x << "," << c.b.origin.y;
    }
}

TEST_F(BoardBuildTest, TheSamePictureTwiceGenerallyGetsAnotherSet) {
    std::set<std::vector<int>> sets;
    for (int i = 0; i < 10; ++i) {
        ImgLayer* board = addBoard(1, eGameLv_Normal);
        ASSERT_NE(board, nullptr);
        std::vector<int> patches = patchNumbers(board);
        std::sort(patches.begin(), patches.end());
        sets.insert(patches);
        dropBoard(board);
    }
    EXPECT_GT(sets.size(), 1u);
}

TEST_F(BoardBuildTest, PatchIsDrawnTwoUnitsInsideItsHitRectangle) {
    hGameControl::sharedInstance()->m_tThemeKind = eThemeKind_Food;
    ImgLayer* board = addBoard(7, eGameLv_Master);
    ASSERT_NE(board, nullptr);
    auto* frames = engine::SpriteFrameCache::getInstance();
    for (int slot = 0; slot < 5; ++slot) {
        DifferenceImg* img = board->m_aDiffImg[slot];
        ASSERT_NE(img, nullptr);
        // The hit rectangle is the frame's whole trimmed box inside the picture.
        Rect trimmed = frames->getSpriteFrameByName(img->getFrameName())->getTrimmedBox();
        EXPECT_EQ(board->convertToNodeRect(slot), trimmed);
        EXPECT_EQ(board->convertToNodePos(slot), trimmed.center());
        // The drawn patch is that box inset by 2 on every side, in copy coordinates.
        Rect drawn = img->m_pDiffSprite->getNodeToParentTransform().applyToRect(img->m_pDiffSprite->getPictureBox());
        EXPECT_NEAR(drawn.getMinX(), trimmed.getMinX() + 2, 1e-3);
        EXPECT_NEAR(drawn.getMinY(), trimmed.getMinY() + 2, 1e-3);
        EXPECT_NEAR(drawn.size.width, trimmed.size.width - 4, 1e-3);
        EXPECT_NEAR(drawn.size.height, trimmed.size.height - 4, 1e-3);
        EXPECT_FALSE(img->m_bFind);
    }
}

TEST_F(BoardBuildTest, WorldRectanglesMapOntoEitherCopy) {
    ImgLayer* board = addBoard(12, eGameLv_Normal);
    ASSERT_NE(board, nullptr);
    float width = board->m_pLeftImg->getContentSize().width;
    for (int slot = 0; slot < 5; ++slot) {
        Rect local = board->convertToNodeRect(slot);
        EXPECT_EQ(board->convertToWorldRect(slot, eImgPos_Left), local);
        Rect right = board->convertToWorldRect(slot, eImgPos_Right);
        EXPECT_EQ(right, Rect(local.origin + Vec2(1280 - width, 0), local.size));
    }
    EXPECT_EQ(board->getUnfoundWorldRects(eImgPos_Right).size(), 5u);
}

TEST_F(BoardBuildTest, DestroyRemovesTheFramesOfItsOwnAtlas) {
    auto* frames = engine::SpriteFrameCache::getInstance();
    ImgLayer* board = addBoard(3, eGameLv_Normal);
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(frames->isFrameCached("animal03.webp"));
    EXPECT_TRUE(frames->isFrameCached("animal03_10.webp"));
    // Another theme is current by the time the board goes: its own atlas is still the one removed.
    hGameControl::sharedInstance()->m_tThemeKind = eThemeKind_Water;
    dropBoard(board);
    EXPECT_FALSE(frames->isFrameCached("animal03.webp"));
    EXPECT_FALSE(frames->isFrameCached("animal03_01.webp"));
    EXPECT_FALSE(frames->isFrameCached("animal03_10.webp"));
    EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded("picture/animal_3.plist"));

    // A later board of the same picture loads it again.
    hGameControl::sharedInstance()->m_tThemeKind = eThemeKind_Animal;
    board = addBoard(3, eGameLv_Normal);
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(frames->isFrameCached("animal03.webp"));
    EXPECT_EQ(patchNumbers(board).size(), 5u);
}

TEST_F(BoardBuildTest, APatchWithoutAFrameNameHasNoSprite) {
    DifferenceImg* img = DifferenceImg::createWithDifferenceImg("");
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->m_pDiffSprite, nullptr);
    EXPECT_FALSE(img->m_bFind);
    EXPECT_TRUE(logged("without a frame name"));
    // A name that is not cached gives no patch at all.
    EXPECT_EQ(DifferenceImg::createWithDifferenceImg("animal99_01.webp"), nullptr);
}

TEST_F(BoardBuildTest, AMissingAtlasGivesNoBoard) {
    EXPECT_EQ(ImgLayer::createWithImgLayer(77, eGameLv_Normal), nullptr);
    EXPECT_TRUE(logged("picture/animal_77.plist"));
}

TEST_F(BoardBuildTest, SlideOutMovesTheCopiesApartThenRemovesTheBoard) {
    ImgLayer* board = addBoard(5, eGameLv_Normal);
    ASSERT_NE(board, nullptr);
    frames(1);
    float width = board->m_pLeftImg->getContentSize().width;
    Vec2 left = board->m_pLeftImg->getPosition();
    Vec2 right = board->m_pRightImg->getPosition();
    engine::RefPtr<ImgLayer> keep(board);
    board->destroyGameImg();
    advance(0.5f);
    // An ease-out of rate 1 moves evenly.
    EXPECT_NEAR(board->m_pLeftImg->getPositionX(), left.x - width / 2, width * 0.03f);
    EXPECT_NEAR(board->m_pRightImg->getPositionX(), right.x + width / 2, width * 0.03f);
    EXPECT_EQ(board->getParent(), m_scene);
    advance(0.55f);
    EXPECT_EQ(board->getParent(), nullptr);
    // The left copy's arrival ends the board (the right one may be a frame short of its end).
    EXPECT_NEAR(board->m_pLeftImg->getPositionX(), left.x - width, 1e-3);
}

} // namespace
