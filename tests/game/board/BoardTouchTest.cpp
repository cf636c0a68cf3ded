// Tap judgement and marking: slot order, inclusive edges, rings and sparkles in
// both copies, Two-player cursors and scores, the error mark and the Multi lock.
#include "tests/game/board/BoardFixture.h"

#include "engine/render/LayerColor.h"
#include "game/ingame/GameUI.h"

using engine::Rect;
using engine::Vec2;

namespace {

// The in-game display without its screens: the board credits Two-player finds to it.
class ScoreDisplay : public GameUI {
public:
    // Calls Layer's init by its qualified name, so whatever GameUI's own init would build is
    // skipped. The display is autoreleased, so a test must add it to the scene to keep it.
    static ScoreDisplay* create() {
        auto* display = new ScoreDisplay();
        display->engine::Layer::init();
        display->autorelease();
        return display;
    }
};

// The size check comes first because the subtraction is unsigned: a text shorter than the tail
// would otherwise wrap to a huge offset and make compare throw.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class BoardTouchTest : public BoardFixture {
protected:
    // Patches far apart from one another (no two within 100 units).
    void useSeparatePatches() {
        // Two rows of five. For example i = 7 gives column 2, row 1 and so Rect(230, 310, 50, 40).
        // The margin of 10 at the left and bottom leaves room for a tap just outside a patch that
        // still lands on the picture.
        std::vector<Rect> rects;
        for (int i = 0; i < 10; ++i)
            rects.push_back(Rect(10 + (i % 5) * 110, 10 + (i / 5) * 300, 50, 40));
        writeSyntheticAtlas(rects);
    }

    // Uses EXPECT because gtest's ASSERT macros can't be used in a function that returns a value.
    // The caller still gets the null pointer and has to stop on it.
    ImgLayer* separateBoard() {
        ImgLayer* board = addBoard(kSyntheticPicture, eGameLv_Normal);
        EXPECT_NE(board, nullptr);
        return board;
    }

    // Null means either no ring or more than one, so a non-null result also proves that the copy
    // has exactly one.
    static engine::ProgressTimer* ringOf(engine::Node* copy) {
        auto rings = childrenOf<engine::ProgressTimer>(copy);
        return rings.size() == 1 ? rings.front() : nullptr;
    }
};

TEST_F(BoardTouchTest, EdgesOfAPatchAreInsideOneUnitOutIsAMiss) {
    useSeparatePatches();
    struct Case {
        const char* name;
        float fx, fy, dx, dy; // fractions of the rectangle, then units beyond it
        bool find;
    } cases[] = {
        {"bottom-left corner", 0, 0, 0, 0, true}, {"top-right corner", 1, 1, 0, 0, true},
        {"top-left corner", 0, 1, 0, 0, true},    {"bottom-right corner", 1, 0, 0, 0, true},
        {"left edge", 0, 0.5f, 0, 0, true},       {"one left", 0, 0.5f, -1, 0, false},
        {"one right", 1, 0.5f, 1, 0, false},      {"one below", 0.5f, 0, 0, -1, false},
        {"one above", 0.5f, 1, 0, 1, false},
    };
    // Each case gets a new board, since a found patch stays found and would turn the next hit on
    // it into a miss.
    for (_imgPos copy : {eImgPos_Left, eImgPos_Right}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " on copy " << copy);
            ImgLayer* board = separateBoard();
            ASSERT_NE(board, nullptr);
            Rect r = board->convertToWorldRect(2, copy);
            // "one left" has fx 0, fy 0.5 and dx -1, which gives the point one unit left of the
            // patch at half its height.
            Vec2 point(r.getMinX() + c.fx * r.size.width + c.dx, r.getMinY() + c.fy * r.size.height + c.dy);
            // The point must lie on the copy itself, so that a miss below can only come from the
            // patch's edge and not from the copy's.
            ASSERT_TRUE(board->touchImgInside(point));
            EXPECT_EQ(board->imgForTouch(point), c.find);
            EXPECT_EQ(board->m_aDiffImg[2]->m_bFind, c.find);
            // getRestImg goes up with the finds: 1 after a hit, 0 after a miss.
            EXPECT_EQ(board->getRestImg(), c.find ? 1 : 0);
            dropBoard(board);
        }
    }
}

TEST_F(BoardTouchTest, OverlappingPatchesAreFoundInSlotOrder) {
    const std::vector<Rect> cluster = overlappingCluster();
    writeSyntheticAtlas(cluster);
    ImgLayer* board = addBoard(kSyntheticPicture, eGameLv_Normal);
    ASSERT_NE(board, nullptr);
    // A point inside all five rectangles, on the right copy.
    Vec2 point = board->convertToWorldRect(0, eImgPos_Right).center() + Vec2(10, 10);
    // Checks the setup first: if one rectangle did not hold the point, the taps below would fail
    // for a reason unrelated to slot order.
    for (int slot = 0; slot < 5; ++slot) {
        ASSERT_TRUE(board->convertToWorldRect(slot, eImgPos_Right).containsPoint(point));
    }
    // One tap finds one patch, the lowest slot still open. After the tap with slot = 2, slots 0 to
    // 2 are found, 3 and 4 are not, and the count is 3.
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_TRUE(board->imgForTouch(point)) << "tap " << slot;
        for (int other = 0; other < 5; ++other)
            EXPECT_EQ(board->m_aDiffImg[other]->m_bFind, other <= slot);
        EXPECT_EQ(board->getRestImg(), slot + 1);
        // Turns true on the fifth find and no earlier.
        EXPECT_EQ(board->isFindAll(), slot == 4);
    }
    // Everything there is found: the same point is now a wrong tap.
    EXPECT_FALSE(board->imgForTouch(point));
    // The wrong tap leaves the count as it was.
    EXPECT_EQ(board->getRestImg(), 5);
}

TEST_F(BoardTouchTest, AFoundDifferenceTappedAgainIsAMiss) {
    useSeparatePatches();
    ImgLayer* board = separateBoard();
    ASSERT_NE(board, nullptr);
    Vec2 centre = board->convertToWorldRect(1, eImgPos_Left).center();
    EXPECT_TRUE(board->imgForTouch(centre));
    EXPECT_FALSE(board->imgForTouch(centre));
    // A difference is one entry shared by both copies, so finding it on the left also uses it up
    // on the right.
    EXPECT_FALSE(board->imgForTouch(board->convertToWorldRect(1, eImgPos_Right).center()));
    EXPECT_EQ(board->getRestImg(), 1);
}

TEST_F(BoardTouchTest, TheCopiesAreTheOnlyTapArea) {
    ImgLayer* board = addBoard(9, eGameLv_Normal);
    ASSERT_NE(board, nullptr);
    // The left copy spans 0 to w and the right one 1280 - w to 1280, both ends included. The strip
    // between them, with x = 640 in it, belongs to neither.
    float w = board->m_pLeftImg->getContentSize().width, h = board->m_pLeftImg->getContentSize().height;
    struct Case {
        Vec2 point;
        bool inside;
    } cases[] = {
        {{0, 0}, true},        {{w, h}, true},         {{w + 1, 10}, false}, {{1280 - w - 1, 10}, false},
        {{1280 - w, 0}, true}, {{1280, h}, true},      {{10, h + 1}, false}, {{1281, 10}, false},
        {{640, 10}, false},    {{w / 2, h / 2}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(board->touchImgInside(c.point), c.inside) << c.point.x << "," << c.point.y;
        // The overload taking a Touch must give the same answer as the one taking a point. The
        // RefPtr holds the touch while it is being used.
        engine::RefPtr<engine::Touch> touch(engine::Touch::create(0, c.point));
        EXPECT_EQ(board->touchImgInside(touch.get()), c.inside);
    }
}

TEST_F(BoardTouchTest, AFindRingsBothCopiesInOppositeDirections) {
    useSeparatePatches();
    ImgLayer* board = separateBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(board->imgForTouch(board->convertToWorldRect(3, eImgPos_Right).center()));
    // The rings are children of the copies, so their place is compared in the copy's own
    // coordinates, and one value serves both sides.
    Vec2 centre = board->convertToNodePos(3);

    engine::ProgressTimer* left = ringOf(board->m_pLeftImg);
    engine::ProgressTimer* right = ringOf(board->m_pRightImg);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(left->isReverseDirection()) << "left ring fills counter-clockwise";
    EXPECT_FALSE(right->isReverseDirection()) << "right ring fills clockwise";
    EXPECT_EQ(left->getLocalZOrder(), 5);
    EXPECT_EQ(right->getLocalZOrder(), 10);
    EXPECT_EQ(left->getPosition(), centre);
    EXPECT_EQ(right->getPosition(), centre);
    EXPECT_TRUE(endsWith(textureOf(left), "game/game_img_mark_1.webp")) << textureOf(left);
    EXPECT_TRUE(endsWith(textureOf(right), "game/game_img_mark_1.webp"));
    // Nothing has advanced yet, so the ring exists at once but is still empty.
    EXPECT_EQ(left->getPercentage(), 0);

    auto leftSparkles = childrenOf<engine::ParticleSystem>(board->m_pLeftImg);
    auto rightSparkles = childrenOf<engine::ParticleSystem>(board->m_pRightImg);
    ASSERT_EQ(leftSparkles.size(), 1u);
    ASSERT_EQ(rightSparkles.size(), 1u);
    EXPECT_FLOAT_EQ(leftSparkles[0]->getDuration(), 0.5f);
    float w = left->getContentSize().width, h = left->getContentSize().height;
    // The sparkle starts at the top of the ring, half its height above the centre.
    EXPECT_EQ(leftSparkles[0]->getPosition(), Vec2(centre.x, centre.y + h / 2));

    // A quarter lap in: the left sparkle has gone round to the left, the right one to the right.
    advance(0.125f);
    // 0.125 s is a quarter of the 0.5 s lap. The sparkle should then be about w / 2 to the side,
    // so a bound of w / 4 leaves room for frame steps.
    EXPECT_LT(leftSparkles[0]->getPositionX(), centre.x - w / 4);
    EXPECT_GT(rightSparkles[0]->getPositionX(), centre.x + w / 4);
    EXPECT_NEAR(left->getPercentage(), 25, 5);
    // 0.525 s in all, just past the end of the lap: both rings are full and the sparkle is back at
    // the top.
    advance(0.4f);
    EXPECT_FLOAT_EQ(left->getPercentage(), 100);
    EXPECT_FLOAT_EQ(right->getPercentage(), 100);
    EXPECT_NEAR(leftSparkles[0]->getPositionY(), centre.y + h / 2, 1);
    // One-player kinds show no cursor.
    EXPECT_EQ(childrenOf<engine::Sprite>(board->m_pLeftImg, 5).size(), 0u);
    advance(2.0f);
    EXPECT_FALSE(leftSparkles[0]->isActive());
    // Compares the pointer, so a ring removed and drawn anew would fail too.
    EXPECT_EQ(ringOf(board->m_pLeftImg), left) << "marks stay for the board's life";
}

TEST_F(BoardTouchTest, TwoPlayerFindsShowTheFindersMarkAndCursorAndScore) {
    useSeparatePatches();
    hGameControl::sharedInstance()->m_tNowPlayGameKind = eGameKind_TwoPlay;
    ScoreDisplay* display = ScoreDisplay::create();
    m_scene->addChild(display);
    struct Case {
        _imgPos copy;
        const char* mark;
        const char* cursor;
        int p1, p2;
    } cases[] = {
        {eImgPos_Left, "game/game_img_mark_0.webp", "game/game_img_cursor1p.webp", 1, 0},
        {eImgPos_Right, "game/game_img_mark_1.webp", "game/game_img_cursor2p.webp", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "copy " << c.copy);
        // Both cases share one display, so the scores of the first must not carry over into the
        // second.
        display->m_n1pScore = display->m_n2pScore = 0;
        ImgLayer* board = ImgLayer::createWithImgLayer(kSyntheticPicture, eGameLv_Normal);
        ASSERT_NE(board, nullptr);
        // The board goes under the display and not straight into the scene, because the display is
        // where its finds are scored.
        display->addChild(board);
        ASSERT_TRUE(board->imgForTouch(board->convertToWorldRect(0, c.copy).center()));
        EXPECT_EQ(display->m_n1pScore, c.p1);
        EXPECT_EQ(display->m_n2pScore, c.p2);
        Vec2 centre = board->convertToNodePos(0);
        std::vector<engine::Sprite*> cursors;
        for (engine::Sprite* copy : {board->m_pLeftImg, board->m_pRightImg}) {
            // The mark depends on which copy was tapped, yet it is drawn on both copies.
            EXPECT_TRUE(endsWith(textureOf(ringOf(copy)), c.mark)) << textureOf(ringOf(copy));
            int count = 0;
            for (engine::Sprite* s : childrenOf<engine::Sprite>(copy, 5)) {
                // Picks cursors by their texture, so that another sprite among these children
                // isn't counted.
                if (s->getTexture() && endsWith(s->getTexture()->getPath(), c.cursor)) {
                    cursors.push_back(s);
                    ++count;
                }
            }
            EXPECT_EQ(count, 1) << "one cursor per copy";
        }
        ASSERT_EQ(cursors.size(), 2u);
        // At 0.2 s the cursor is stretched, narrower than it is tall, and above the difference. By
        // 0.45 s it has settled at an even 0.68 on the centre.
        advance(0.2f);
        for (engine::Sprite* cursor : cursors) {
            EXPECT_NEAR(cursor->getScaleX(), 0.6f, 0.03f);
            EXPECT_NEAR(cursor->getScaleY(), 0.7f, 0.03f);
            EXPECT_GT(cursor->getPositionY(), centre.y + 10) << "mid-jump";
        }
        advance(0.25f);
        for (engine::Sprite* cursor : cursors) {
            EXPECT_FLOAT_EQ(cursor->getScaleX(), 0.68f);
            EXPECT_FLOAT_EQ(cursor->getScaleY(), 0.68f);
            EXPECT_NEAR(cursor->getPositionY(), centre.y, 1e-3);
            EXPECT_NE(cursor->getParent(), nullptr) << "the cursor stays";
        }
        // Both players find one more each on another difference.
        ASSERT_TRUE(board->imgForTouch(board->convertToWorldRect(1, eImgPos_Left).center()));
        // The left tap credits player one and the right tap player two, whoever scored first. In
        // the first case 1:0 becomes 2:1.
        ASSERT_TRUE(board->imgForTouch(board->convertToWorldRect(2, eImgPos_Right).center()));
        EXPECT_EQ(display->m_n1pScore, c.p1 + 1);
        EXPECT_EQ(display->m_n2pScore, c.p2 + 1);
        board->destroyLayer();
    }
}

// Differences on every edge and corner of the picture: each finder's cursor stays whole inside
// the copy, at its largest and at the top of its jump.
TEST_F(BoardTouchTest, CursorsOfFindsAtThePicturesEdgesStayInsideIt) {
    // Patches of 20 units placed at 0 or 580 end flush with a picture of 600 units. All ten touch
    // an edge, so the test holds whichever of them fill the five slots.
    std::vector<Rect> rects;
    for (Vec2 corner : {Vec2(0, 0), Vec2(580, 0), Vec2(0, 580), Vec2(580, 580), Vec2(290, 0), Vec2(0, 290),
                        Vec2(580, 290), Vec2(290, 580), Vec2(150, 0), Vec2(430, 580)})
        rects.push_back(Rect(corner.x, corner.y, 20, 20));
    writeSyntheticAtlas(rects);
    hGameControl::sharedInstance()->m_tNowPlayGameKind = eGameKind_TwoPlay;
    ScoreDisplay* display = ScoreDisplay::create();
    m_scene->addChild(display);
    ImgLayer* board = ImgLayer::createWithImgLayer(kSyntheticPicture, eGameLv_Normal);
    ASSERT_NE(board, nullptr);
    display->addChild(board);
    // Every tap is on the left copy, so all five finds are player one's and show the 1p cursor
    // looked for below.
    for (int slot = 0; slot < 5; ++slot)
        ASSERT_TRUE(board->imgForTouch(board->convertToWorldRect(slot, eImgPos_Left).center())) << slot;
    advance(0.2f); // the top of the jump
    for (engine::Sprite* copy : {board->m_pLeftImg, board->m_pRightImg}) {
        const engine::Size area = copy->getContentSize();
        int cursors = 0;
        for (engine::Sprite* s : childrenOf<engine::Sprite>(copy, 5)) {
            if (!s->getTexture() || !endsWith(s->getTexture()->getPath(), "game/game_img_cursor1p.webp"))
                continue;
            ++cursors;
            const engine::Size icon = s->getContentSize();
            // At this moment the width scale is near 0.6 and the height scale near 0.7. Taking at
            // least 0.7 for both tests the cursor at its largest in each direction.
            const float halfWidth = icon.width * std::max(s->getScaleX(), 0.7f) / 2;
            const float halfHeight = icon.height * std::max(s->getScaleY(), 0.7f) / 2;
            const Vec2 at = s->getPosition();
            // The hundredth of a unit allows for float rounding when a cursor is pushed exactly
            // against the edge.
            EXPECT_GE(at.x - halfWidth, -0.01f) << at.x << "," << at.y;
            EXPECT_LE(at.x + halfWidth, area.width + 0.01f) << at.x << "," << at.y;
            EXPECT_GE(at.y - halfHeight, -0.01f) << at.x << "," << at.y;
            EXPECT_LE(at.y + halfHeight, area.height + 0.01f) << at.x << "," << at.y;
        }
        // Without this count the loop would pass even if it had matched no cursor at all.
        EXPECT_EQ(cursors, 5);
    }
    board->destroyLayer();
}

TEST_F(BoardTouchTest, TheErrorMarkBlocksTapsForItsSixTenths) {
    useSeparatePatches();
    ImgLayer* board = separateBoard();
    ASSERT_NE(board, nullptr);
    Vec2 miss(300, 200);
    // Judging a tap and marking the error are separate calls: imgForTouch reports the miss, and
    // touchErrorMarking then shows the mark and blocks the board.
    ASSERT_FALSE(board->imgForTouch(miss));
    board->touchErrorMarking(miss);
    engine::Node* mark = board->getChildByTag(ImgLayer::kTagErrorMark);
    ASSERT_NE(mark, nullptr);
    // The mark is a child of the board, not of a copy, so it sits at the tapped point unchanged.
    EXPECT_EQ(mark->getPosition(), miss);
    EXPECT_FALSE(board->isTouch());
    advance(0.15f);
    EXPECT_NEAR(mark->getRotation(), 15, 1.5);
    advance(0.4f);
    EXPECT_FALSE(board->isTouch()) << "still blocked at 0.55 s";
    EXPECT_NE(board->getChildByTag(ImgLayer::kTagErrorMark), nullptr);
    // 0.15 + 0.4 + 0.1 = 0.65 s, past the mark's 0.6 s.
    advance(0.1f);
    EXPECT_TRUE(board->isTouch()) << "judged again after 0.6 s";
    EXPECT_EQ(board->getChildByTag(ImgLayer::kTagErrorMark), nullptr);
    // One-player kinds other than Multi get no lock.
    EXPECT_TRUE(board->m_bTouchEnable);
    EXPECT_EQ(board->m_pLeftImg->getChildByTag(ImgLayer::kTagMultiLock), nullptr);
}

TEST_F(BoardTouchTest, MultiLocksTheBoardForTwoSecondsAfterTheErrorMark) {
    useSeparatePatches();
    hGameControl::sharedInstance()->m_tNowPlayGameKind = eGameKind_MultiPlay;
    ImgLayer* board = separateBoard();
    ASSERT_NE(board, nullptr);
    Vec2 target = board->convertToWorldRect(0, eImgPos_Left).center();
    board->touchErrorMarking(Vec2(300, 200));
    // The mark ends at 0.6 s and the lock follows it, so here the lock is about 0.05 s old.
    advance(0.65f);
    EXPECT_FALSE(board->isTouch());
    EXPECT_FALSE(board->m_bTouchEnable);
    // The target is a real, unfound difference, so only the lock can make this tap fail.
    EXPECT_FALSE(board->imgForTouch(target)) << "a locked board judges nothing";
    EXPECT_FALSE(board->m_aDiffImg[0]->m_bFind);
    for (engine::Sprite* copy : {board->m_pLeftImg, board->m_pRightImg}) {
        // Cover, icon and ring share one tag, and getChildByTag would return just one of them, so
        // the children are walked and counted.
        int locks = 0;
        for (engine::Node* child : copy->getChildren()) {
            if (child->getTag() != ImgLayer::kTagMultiLock)
                continue;
            ++locks;
            EXPECT_EQ(child->getLocalZOrder(), 10);
            if (auto* cover = dynamic_cast<engine::LayerColor*>(child)) {
                EXPECT_EQ(cover->getContentSize(), copy->getContentSize());
                EXPECT_EQ(cover->getPosition(), Vec2());
                EXPECT_EQ(cover->getOpacity(), 80);
            } else if (auto* ring = dynamic_cast<engine::ProgressTimer*>(child)) {
                EXPECT_TRUE(ring->isReverseDirection());
                // The ring runs down from full: about 0.05 s of 2 s has gone, which leaves near
                // 97.5 percent. A ring filling up would be near 2.5 here.
                EXPECT_LT(ring->getPercentage(), 100);
                EXPECT_GT(ring->getPercentage(), 90);
            }
        }
        EXPECT_EQ(locks, 3) << "cover, lock icon and ring";
    }
    // The lock should end at 0.6 + 2 = 2.6 s, so the checks at 2.5 s and 2.65 s close in on that
    // moment from both sides.
    advance(1.85f); // 2.5 s after the wrong tap
    EXPECT_FALSE(board->isTouch());
    advance(0.15f); // 2.65 s
    EXPECT_TRUE(board->isTouch());
    for (engine::Sprite* copy : {board->m_pLeftImg, board->m_pRightImg})
        EXPECT_EQ(copy->getChildByTag(ImgLayer::kTagMultiLock), nullptr) << "covers, icons and rings go together";
    // The same tap that was refused during the lock now counts, so the refusal did not use the
    // difference up.
    EXPECT_TRUE(board->imgForTouch(target));
}

} // namespace

namespace {

class BoardLifetimeTest : public BoardTouchTest {
protected:
    // A board through every effect it has, removed at a random moment of them.
    void playAndDrop(float runSeconds) {
        // Multi is chosen because it adds the lock after the error mark, which gives the board
        // more running effects to be removed in.
        hGameControl::sharedInstance()->m_tNowPlayGameKind = eGameKind_MultiPlay;
        ImgLayer* board = addBoard(kSyntheticPicture, eGameLv_Normal);
        ASSERT_NE(board, nullptr);
        // The find has to come before the error mark, which blocks the board. Its result isn't
        // checked, as only the ring and sparkles it starts matter here.
        board->imgForTouch(board->convertToWorldRect(0, eImgPos_Left).center());
        board->setHintEffect();
        board->touchErrorMarking(Vec2(300, 200));
        advance(runSeconds);
        dropBoard(board);
        // Three seconds outlast the longest chain started above, 0.6 s of error mark plus 2 s of
        // lock.
        advance(3.0f); // any callback left behind would now run on a dead board
    }
};

TEST_F(BoardLifetimeTest, ABoardRemovedMidEffectLeavesNothingAlive) {
    useSeparatePatches();
    playAndDrop(0.7f); // fills the caches the next boards share
    // Taken after one full run, so that objects kept in shared caches are already counted and
    // don't look like leaks.
    std::int64_t baseline = engine::Ref::liveObjectCount();
    // The times fall before any frame, during the error mark, just after the lock begins at 0.6 s,
    // and well inside the lock.
    for (float seconds : {0.0f, 0.3f, 0.7f, 1.5f}) {
        playAndDrop(seconds);
        // The baseline isn't taken again between runs, so even one object left by a single run
        // shows up in that run and in those after it.
        EXPECT_EQ(engine::Ref::liveObjectCount(), baseline) << "after " << seconds << " s";
    }
}

} // namespace
