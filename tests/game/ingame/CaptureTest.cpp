// Offscreen frames of the game scene checked by pixels: the closed blind, the
// time-over banner and the rings of the missed differences draw their images
// where they belong.
#include "IngameFixture.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <SDL.h>

#include <cstdlib>
#include <utility>

using namespace engine;

namespace {

// The texture's pixel at (x, y) counted from its top-left corner.
Color4B texel(Texture* texture, int x, int y) {
    // The colour comes from the surface in memory, not from the frame, so it serves as the
    // independent expectation for what was drawn.
    SDL_Surface* surface = texture ? texture->getSurface() : nullptr;
    // A missing texture or surface, or a point outside it, yields a default colour instead of
    // reading past the pixels.
    if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h)
        return {};
    // The pitch is the length of a row in bytes and may include padding, so the row is found with
    // a byte pointer before the pixels are read as 32-bit values.
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    std::uint32_t value = reinterpret_cast<const std::uint32_t*>(row)[x];
    Color4B c;
    // SDL unpacks the value by the surface's own format, so the order of the channels in memory
    // does not matter.
    SDL_GetRGBA(value, surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

// Alpha is left out of the comparison. The default tolerance of 10 per channel leaves room for
// rounding and filtering while drawing.
bool near(Color4B a, Color4B b, int tolerance = 10) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class CaptureTest : public IngameFixture {
protected:
    // The screen point of a sprite's texel, for an unscaled, unrotated sprite.
    static Vec2 screenOf(Sprite* sprite, int x, int y) {
        // The position is taken as the sprite's centre, and rows count down while screen y counts
        // up. For a 100 x 50 sprite at (200, 100) the origin is (150, 75), and texel (0, 0) lands
        // at (150.5, 124.5), the middle of its pixel.
        Size size = sprite->getContentSize();
        Vec2 origin = sprite->getPosition() - Vec2(size.width / 2, size.height / 2);
        return Vec2(origin.x + x + 0.5f, origin.y + size.height - y - 0.5f);
    }
};

TEST_F(CaptureTest, ClosedBlindCoversBothPictures) {
    startPlaying(eGameKind_Classic);
    advance(0.5f);
    Sprite* cover = game->m_pLeftBlind;
    Size size = cover->getContentSize();
    // The sample is a fixed fraction of the cover's size, so it stays inside whatever size the
    // image has.
    const int tx = static_cast<int>(0.3f * size.width), ty = static_cast<int>(0.6f * size.height);

    // Open: the covers are off the screen, the picture shows.
    ASSERT_LT(cover->getPositionX(), 0);
    ASSERT_TRUE(render());
    // This is where the texel will be once the left cover has its lower left corner at the
    // screen's origin. The same point is read before and after closing.
    Vec2 leftPoint(tx + 0.5f, size.height - ty - 0.5f);
    Color4B open = pixel(static_cast<int>(leftPoint.x), static_cast<int>(leftPoint.y));

    // The slide takes time: after 0.1 s the cover is still on its way, and after 0.3 s it must
    // rest with its centre half a width from the left edge.
    game->setBlind(true, eGameOrder_None);
    advance(0.1f);
    EXPECT_GT(cover->getPositionX(), -size.width / 2); // moving in
    advance(0.2f);
    EXPECT_FLOAT_EQ(cover->getPositionX(), size.width / 2);
    ASSERT_TRUE(render());
    Color4B expected = texel(cover->getTexture(), tx, ty);
    // Only an opaque texel can be compared directly; a translucent one would be mixed with the
    // picture beneath.
    ASSERT_EQ(expected.a, 255);
    Color4B left = pixel(static_cast<int>(leftPoint.x), static_cast<int>(leftPoint.y));
    EXPECT_TRUE(near(left, expected)) << int(left.r) << "," << int(left.g) << "," << int(left.b);
    // The small tolerance of 2 shows that the pixel really changed. Without this check a picture
    // that happened to match the cover would pass.
    EXPECT_FALSE(near(open, expected, 2)) << "the cover should change the frame";

    Vec2 rightPoint = screenOf(game->m_pRightBlind, tx, ty);
    Color4B right = pixel(static_cast<int>(rightPoint.x), static_cast<int>(rightPoint.y));
    EXPECT_TRUE(near(right, texel(game->m_pRightBlind->getTexture(), tx, ty)));
    capture(writablePath("closed_blind.png"));
}

TEST_F(CaptureTest, TimeOverBannerStripAndTextAtTheCentre) {
    startPlaying(eGameKind_Classic);
    game->m_nRemainTime = 0;
    // Calling the gauge step by hand with no time left starts the time-over sequence without
    // waiting for the clock.
    game->timeGaugeSchedule(0);
    // The limit on total time makes a banner that never comes fail at the count below instead of
    // looping for ever.
    while (countChildren(kGameTag_TimeOver) == 0 && engine::Director::getInstance()->getTotalTime() < 20)
        frames(1);
    // Strip and text are two children with the same tag, so they are told apart below by the path
    // of their texture.
    ASSERT_EQ(countChildren(kGameTag_TimeOver), 2);
    advance(0.3f); // the text has arrived
    Sprite* strip = nullptr;
    Sprite* text = nullptr;
    for (Node* child : game->getChildren()) {
        if (child->getTag() != kGameTag_TimeOver)
            continue;
        auto* sprite = dynamic_cast<Sprite*>(child);
        ASSERT_NE(sprite, nullptr);
        (sprite->getTexture()->getPath().find("clearbar") != std::string::npos ? strip : text) = sprite;
    }
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_NEAR(text->getPositionX(), 640, 0.5f);
    EXPECT_NEAR(text->getPositionY(), 360, 0.5f);
    ASSERT_TRUE(render());

    // A strip texel of the middle row left of the text, blended over what lies under the banner.
    Size stripSize = strip->getContentSize();
    int sy = static_cast<int>(stripSize.height / 2);
    // With both sprites centred, half the width difference is the strip's free margin, and a
    // quarter is the middle of it. A strip of 1280 and a text of 400 give 220, well inside the
    // margin of 440.
    int sx = static_cast<int>((stripSize.width - text->getContentSize().width) / 4);
    Vec2 at = screenOf(strip, sx, sy);
    Color4B stripTexel = texel(strip->getTexture(), sx, sy);
    // A faint strip would make the blended colour almost equal to the background, and the
    // comparison would prove little.
    ASSERT_GT(stripTexel.a, 100) << "the strip should be clearly visible there";
    // Hiding both sprites for one render gives the colour under the banner, which the blend needs
    // as its lower layer.
    strip->setVisible(false);
    text->setVisible(false);
    ASSERT_TRUE(render());
    Color4B under = pixel(static_cast<int>(at.x), static_cast<int>(at.y));
    strip->setVisible(true);
    text->setVisible(true);
    ASSERT_TRUE(render());
    // Plain alpha blending in int arithmetic: 200 over 100 at alpha 128 gives (200 * 128 + 100 *
    // 127) / 255 = 150.
    auto blend = [&](std::uint8_t top, std::uint8_t bottom) {
        return static_cast<std::uint8_t>((top * stripTexel.a + bottom * (255 - stripTexel.a)) / 255);
    };
    Color4B expected{blend(stripTexel.r, under.r), blend(stripTexel.g, under.g), blend(stripTexel.b, under.b), 255};
    Color4B drawn = pixel(static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_TRUE(near(drawn, expected)) << int(drawn.r) << "," << int(drawn.g) << "," << int(drawn.b) << " vs "
                                       << int(expected.r) << "," << int(expected.g) << "," << int(expected.b);

    // An opaque texel of the text's middle row is drawn where the centred text puts it.
    Size textSize = text->getContentSize();
    int cy = static_cast<int>(textSize.height / 2);
    int cx = static_cast<int>(textSize.width / 2);
    // The exact centre may fall in a gap between letters, so the search goes right until a fully
    // opaque texel is found, stopping short of the edge.
    while (cx < textSize.width - 2 && texel(text->getTexture(), cx, cy).a != 255)
        ++cx;
    ASSERT_LT(cx, textSize.width - 2) << "the text has no opaque texel on its middle row";
    Vec2 textAt = screenOf(text, cx, cy);
    EXPECT_TRUE(near(pixel(static_cast<int>(textAt.x), static_cast<int>(textAt.y)), texel(text->getTexture(), cx, cy)));
    capture(writablePath("time_over.png"));
}

// An opaque texel whose neighbours within two texels share its colour: a
// scaled sprite draws exactly that colour around it. (-1, -1) when none.
std::pair<int, int> solidTexel(Texture* texture) {
    Size size = texture->getContentSize();
    for (int y = 2; y < static_cast<int>(size.height) - 2; ++y) {
        for (int x = 2; x < static_cast<int>(size.width) - 2; ++x) {
            Color4B centre = texel(texture, x, y);
            bool solid = centre.a == 255;
            for (int dy = -2; solid && dy <= 2; ++dy)
                for (int dx = -2; solid && dx <= 2; ++dx) {
                    Color4B other = texel(texture, x + dx, y + dy);
                    solid = other.a == 255 && near(other, centre, 0);
                }
            if (solid)
                return {x, y};
        }
    }
    return {-1, -1};
}

TEST_F(CaptureTest, MissedRingsAreDrawnOverBothCopies) {
    startPlaying(eGameKind_Classic);
    findOne();
    game->m_nRemainTime = 0;
    ASSERT_GE(secondsUntil([&] { return game->getMissedShown() > 0; }, 10), 0);
    advance(0.2f); // faded in
    ASSERT_TRUE(render());
    int drawn = 0;
    for (Sprite* copy : {board()->m_pLeftImg, board()->m_pRightImg}) {
        for (Node* child : copy->getChildren()) {
            auto* ring = dynamic_cast<Sprite*>(child);
            if (!ring || child->getTag() != ImgLayer::kTagMissed)
                continue;
            auto [tx, ty] = solidTexel(ring->getTexture());
            ASSERT_GE(tx, 0) << "the ring has no solid stretch";
            Size size = ring->getContentSize();
            Vec2 at = ring->convertToWorldSpace(Vec2(tx + 0.5f, size.height - ty - 0.5f));
            if (at.x < 0 || at.x >= 1280 || at.y < 0 || at.y >= 720)
                continue; // a ring at the screen's edge
            Color4B expected = texel(ring->getTexture(), tx, ty);
            Color4B seen = pixel(static_cast<int>(at.x), static_cast<int>(at.y));
            EXPECT_TRUE(near(seen, expected))
                << int(seen.r) << "," << int(seen.g) << "," << int(seen.b) << " at " << at.x << "," << at.y;
            ++drawn;
        }
    }
    EXPECT_GE(drawn, 2); // four differences ringed on each copy; edge rings aside, some on both
    capture(writablePath("missed_rings.png"));
}

} // namespace
