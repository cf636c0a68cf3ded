// Hints: the trail circles the first unfound difference three times in 2 s in
// both copies, then both emitters go.
#include "tests/game/board/BoardFixture.h"

#include "engine/render/Sprite.h"

using engine::Vec2;

namespace {

class BoardHintTest : public BoardFixture {
protected:
    static std::vector<engine::ParticleSystem*> hintsOf(engine::Node* copy) {
        std::vector<engine::ParticleSystem*> hints;
        for (auto* emitter : childrenOf<engine::ParticleSystem>(copy)) {
            if (emitter->getTag() == ImgLayer::kTagHint)
                hints.push_back(emitter);
        }
        return hints;
    }

    // The 13 trail points: three counter-clockwise laps of top, left, bottom, right, then top.
    static std::vector<Vec2> trail(Vec2 c) {
        engine::Sprite* mark = engine::Sprite::create("game/game_img_mark_0.webp");
        float w = mark->getContentSize().width, h = mark->getContentSize().height;
        std::vector<Vec2> points;
        for (int lap = 0; lap < 3; ++lap) {
            points.insert(points.end(),
                          {{c.x, c.y + h / 2}, {c.x - w / 2, c.y}, {c.x, c.y - h / 2}, {c.x + w / 2, c.y}});
        }
        points.push_back({c.x, c.y + h / 2});
        return points;
    }
};

TEST_F(BoardHintTest, TheTrailCirclesTheFirstUnfoundSlotInBothCopies) {
    ImgLayer* board = addBoard(14, eGameLv_Normal);
    ASSERT_NE(board, nullptr);
    board->touchImgMarking(0, eImgPos_Left);
    board->touchImgMarking(1, eImgPos_Right);
    // Slot 2 is circled whatever lies nearer.
    std::vector<Vec2> points = trail(board->convertToNodePos(2));
    ASSERT_EQ(points.size(), 13u);

    board->setHintEffect();
    EXPECT_TRUE(board->isHintRunning());
    auto left = hintsOf(board->m_pLeftImg);
    auto right = hintsOf(board->m_pRightImg);
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_FLOAT_EQ(left[0]->getDuration(), 2.0f);
    EXPECT_FLOAT_EQ(right[0]->getDuration(), 2.0f);

    // Each of the 12 segments takes 1/6 s: sample the emitters at every point's time.
    float step = 2.0f / 12;
    float start = engine::Director::getInstance()->getTotalTime();
    for (int k = 0; k <= 12; ++k) {
        while (engine::Director::getInstance()->getTotalTime() - start < k * step - 1e-4f)
            frames(1);
        float late = static_cast<float>(engine::Director::getInstance()->getTotalTime() - start) - k * step;
        SCOPED_TRACE(testing::Message() << "point " << k << ", " << late << " s late");
        if (k < 12) {
            // Speed about 400 units/s: one frame late is at most ~7 units off.
            EXPECT_LT(left[0]->getPosition().distance(points[k]), 8);
            EXPECT_EQ(left[0]->getPosition(), right[0]->getPosition()) << "both trails run the same way";
        }
    }
    frames(2);
    EXPECT_FALSE(board->isHintRunning());
    EXPECT_TRUE(hintsOf(board->m_pLeftImg).empty());
    EXPECT_TRUE(hintsOf(board->m_pRightImg).empty());
    // A hint marks nothing.
    EXPECT_EQ(board->getRestImg(), 2);
    EXPECT_FALSE(board->m_aDiffImg[2]->m_bFind);
    EXPECT_TRUE(board->imgForTouch(board->convertToWorldRect(2, eImgPos_Left).center()));
}

TEST_F(BoardHintTest, ANewHintReplacesTheRunningOne) {
    ImgLayer* board = addBoard(15, eGameLv_Master);
    ASSERT_NE(board, nullptr);
    board->setHintEffect();
    advance(1.5f);
    board->touchImgMarking(0, eImgPos_Left);
    board->setHintEffect();
    ASSERT_EQ(hintsOf(board->m_pLeftImg).size(), 1u);
    ASSERT_EQ(hintsOf(board->m_pRightImg).size(), 1u);
    EXPECT_EQ(hintsOf(board->m_pLeftImg)[0]->getPosition(), trail(board->convertToNodePos(1))[0]);
    // The first hint's end does not cut the second one short.
    advance(1.0f);
    EXPECT_TRUE(board->isHintRunning());
    advance(1.1f);
    EXPECT_FALSE(board->isHintRunning());
}

TEST_F(BoardHintTest, WithEverythingFoundTheTrailCirclesTheOrigin) {
    ImgLayer* board = addBoard(16, eGameLv_Normal);
    ASSERT_NE(board, nullptr);
    for (int slot = 0; slot < 5; ++slot)
        board->touchImgMarking(slot, eImgPos_Left);
    board->setHintEffect();
    ASSERT_EQ(hintsOf(board->m_pRightImg).size(), 1u);
    EXPECT_EQ(hintsOf(board->m_pRightImg)[0]->getPosition(), trail(Vec2())[0]);
}

TEST_F(BoardHintTest, DestroyParticleEndsTheHintAtOnce) {
    ImgLayer* board = addBoard(17, eGameLv_Normal);
    ASSERT_NE(board, nullptr);
    board->setHintEffect();
    advance(0.5f);
    board->destroyParticle();
    EXPECT_FALSE(board->isHintRunning());
    EXPECT_TRUE(hintsOf(board->m_pLeftImg).empty());
    advance(2.0f); // nothing left to call back into
    EXPECT_EQ(board->getRestImg(), 0);
}

} // namespace
