// Offscreen frames checked by pixels: a found difference's rings are drawn at
// its centre in both copies, sweeping in opposite directions.
#include "tests/game/board/BoardFixture.h"

#include <cstdlib>

using engine::Vec2;

namespace {

class BoardPixelTest : public BoardFixture {
protected:
    struct Box {
        int x0, y0, size;
    };
    // The pixels of a square box, row by row.
    std::vector<engine::Color4B> grab(const Box& box) {
        std::vector<engine::Color4B> pixels;
        for (int y = box.y0; y < box.y0 + box.size; ++y)
            for (int x = box.x0; x < box.x0 + box.size; ++x)
                pixels.push_back(pixel(x, y));
        return pixels;
    }
    struct Change {
        int leftHalf = 0, rightHalf = 0;
        double cx = 0, cy = 0; // centroid of the changed pixels
    };
    static Change compare(const Box& box, const std::vector<engine::Color4B>& before,
                          const std::vector<engine::Color4B>& after) {
        Change change;
        int count = 0;
        for (int i = 0; i < box.size * box.size; ++i) {
            const engine::Color4B& a = before[i];
            const engine::Color4B& b = after[i];
            int diff = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            if (diff < 60)
                continue;
            int x = box.x0 + i % box.size, y = box.y0 + i / box.size;
            (x < box.x0 + box.size / 2 ? change.leftHalf : change.rightHalf)++;
            change.cx += x + 0.5;
            change.cy += y + 0.5;
            ++count;
        }
        if (count) {
            change.cx /= count;
            change.cy /= count;
        }
        return change;
    }
    // Sparkles would blur the picture of the ring alone.
    static void removeSparkles(engine::Node* copy) {
        for (auto* emitter : childrenOf<engine::ParticleSystem>(copy))
            emitter->removeFromParent();
    }
};

TEST_F(BoardPixelTest, RingsAreDrawnAtTheFoundDifferencesCentreInBothCopies) {
    hGameControl::sharedInstance()->m_tThemeKind = eThemeKind_Scenery;
    ImgLayer* board = addBoard(11, eGameLv_Normal);
    ASSERT_NE(board, nullptr);
    frames(1);
    Vec2 centre = board->convertToNodePos(0);
    float shift = 1280 - board->m_pLeftImg->getContentSize().width;
    // The mark is 90 x 90; look at a box of 100 around each copy's centre.
    Box boxes[2] = {{int(centre.x) - 50, int(centre.y) - 50, 100},
                    {int(centre.x + shift) - 50, int(centre.y) - 50, 100}};
    ASSERT_TRUE(render());
    std::vector<engine::Color4B> before[2] = {grab(boxes[0]), grab(boxes[1])};

    board->touchImgMarking(0, eImgPos_Left);
    removeSparkles(board->m_pLeftImg);
    removeSparkles(board->m_pRightImg);

    // Half way: the left ring has swept counter-clockwise over the left half, the right one
    // clockwise over the right half.
    advance(0.25f);
    ASSERT_TRUE(render());
    Change left = compare(boxes[0], before[0], grab(boxes[0]));
    Change right = compare(boxes[1], before[1], grab(boxes[1]));
    EXPECT_GT(left.leftHalf, 200);
    EXPECT_GT(left.leftHalf, 4 * left.rightHalf);
    EXPECT_GT(right.rightHalf, 200);
    EXPECT_GT(right.rightHalf, 4 * right.leftHalf);

    // Complete: whole rings centred on the difference in both copies.
    advance(0.3f);
    ASSERT_TRUE(render());
    capture(writablePath("rings.png"));
    left = compare(boxes[0], before[0], grab(boxes[0]));
    right = compare(boxes[1], before[1], grab(boxes[1]));
    for (const auto& [change, x] : {std::pair{left, centre.x}, std::pair{right, centre.x + shift}}) {
        EXPECT_GT(change.leftHalf, 200);
        EXPECT_GT(change.rightHalf, 200);
        EXPECT_NEAR(change.cx, x, 3);
        EXPECT_NEAR(change.cy, centre.y, 3);
    }
}

TEST_F(BoardPixelTest, TheRightCopyIsTheUnalteredPicture) {
    ImgLayer* board = addBoard(20, eGameLv_Master);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(render());
    float shift = 1280 - board->m_pLeftImg->getContentSize().width;
    // Inside each patch (away from its inset edge) the copies differ somewhere; outside all
    // patches they are the same picture.
    int differingPatches = 0;
    for (int slot = 0; slot < 5; ++slot) {
        engine::Rect r = board->convertToNodeRect(slot);
        bool differs = false;
        for (int y = int(r.getMinY()) + 4; y < int(r.getMaxY()) - 4 && !differs; y += 2)
            for (int x = int(r.getMinX()) + 4; x < int(r.getMaxX()) - 4 && !differs; x += 2) {
                engine::Color4B a = pixel(x, y), b = pixel(int(x + shift), y);
                differs = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
            }
        differingPatches += differs;
    }
    EXPECT_EQ(differingPatches, 5);
    for (int y = 5; y < 600; y += 37) {
        for (int x = 5; x < 600; x += 41) {
            bool inPatch = false;
            for (int slot = 0; slot < 5; ++slot) {
                engine::Rect r = board->convertToNodeRect(slot);
                inPatch |= x > r.getMinX() - 3 && x < r.getMaxX() + 3 && y > r.getMinY() - 3 && y < r.getMaxY() + 3;
            }
            if (inPatch)
                continue;
            engine::Color4B a = pixel(x, y), b = pixel(int(x + shift), y);
            EXPECT_LE(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 6) << x << "," << y;
        }
    }
}

} // namespace
