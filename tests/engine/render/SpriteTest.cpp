// Sprite placement, texture orientation, trimming, rotation, flips, colour and bad images.
#include "RenderTestFixture.h"

#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"

namespace engine::testing {
namespace {

// Renders sprites and checks chosen pixels against colours worked out by hand, so loading, placing
// and drawing are tested together. Screen y grows upward while image and frame rectangles count
// rows from the top, and the four-coloured quadrant picture shows up a mix-up between the two or a
// mirrored axis. Tests make an image or a frame, put a sprite of it in the scene and call render()
// before the pixel checks. Loops clear the scene first, because sprites left from an earlier case
// could disturb the next one's checks.
class SpriteTest : public RenderTest {
protected:
    // A 40 x 20 picture in four colours: top-left red, top-right green, bottom-left blue, bottom-right yellow.
    static Color4B quadrantColor(int u, int v) {
        // (u, v) counts from the top-left pixel with v going down, and the borders fall at u = 20
        // and v = 10: (19, 9) is red, (20, 9) green, (19, 10) blue.
        bool right = u >= 20;
        bool top = v < 10;
        return top ? (right ? kGreen : kRed) : (right ? kYellow : kBlue);
    }
    void writeQuadrants(const std::string& name) { writeImage(name, 40, 20, quadrantColor); }

    // Samples the centres of the four quadrants of a 40 x 20 box with its bottom-left at origin
    // (drawn at scale 4 so each quadrant is 80 x 40 design units).
    void expectQuadrants(Vec2 origin, Color4B topLeft, Color4B topRight, Color4B bottomLeft, Color4B bottomRight) {
        // The upper half of the 80-high box lies at the larger y, so the top of the picture is
        // sampled at 60 and the bottom at 20.
        expectPixels({origin + Vec2(40, 60)}, topLeft, "top-left quadrant");
        expectPixels({origin + Vec2(120, 60)}, topRight, "top-right quadrant");
        expectPixels({origin + Vec2(40, 20)}, bottomLeft, "bottom-left quadrant");
        expectPixels({origin + Vec2(120, 20)}, bottomRight, "bottom-right quadrant");
    }
};

TEST_F(SpriteTest, LandsWhereItsAnchorSays) {
    writeSolidImage("box.png", 100, 60, kRed);
    struct Case {
        Vec2 anchor;
        Vec2 bottomLeft;
    };
    // The bottom-left corner is the position minus anchor times size: for (0.25, 0.75) that is 400
    // - 0.25 * 100 = 375 and 300 - 0.75 * 60 = 255.
    const Case cases[] = {
        {{0.5f, 0.5f}, {350, 270}}, {{0, 0}, {400, 300}},         {{1, 1}, {300, 240}},
        {{0, 1}, {400, 240}},       {{0.25f, 0.75f}, {375, 255}},
    };
    for (const Case& c : cases) {
        m_scene->removeAllChildren();
        Sprite* sprite = Sprite::create("box.png");
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getContentSize(), Size(100, 60));
        sprite->setAnchorPoint(c.anchor);
        sprite->setPosition(400, 300);
        m_scene->addChild(sprite);
        render();
        SCOPED_TRACE("anchor (" + std::to_string(c.anchor.x) + "," + std::to_string(c.anchor.y) + ")");
        Vec2 bl = c.bottomLeft;
        // Probes sit one or two units to either side of the border, which leaves the rounding of
        // the edge itself untested.
        expectPixels({bl + Vec2(1, 1), bl + Vec2(98, 1), bl + Vec2(1, 58), bl + Vec2(98, 58)}, kRed, "inside");
        expectPixels({bl + Vec2(-2, 30), bl + Vec2(102, 30), bl + Vec2(50, -2), bl + Vec2(50, 62)}, kBlack, "outside");
    }
}

TEST_F(SpriteTest, ImageRowsRunTopDownOnScreen) {
    writeQuadrants("quads.png");
    Sprite* sprite = Sprite::create("quads.png");
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(200, 200);
    sprite->setScale(4);
    m_scene->addChild(sprite);
    render();
    expectQuadrants(Vec2(200, 200), kRed, kGreen, kBlue, kYellow);
}

TEST_F(SpriteTest, FlipsMirrorThePictureInPlace) {
    writeQuadrants("quads.png");
    struct Case {
        bool flipX;
        bool flipY;
        Color4B topLeft, topRight, bottomLeft, bottomRight;
    };
    // Unflipped, the order is red, green, blue, yellow. flipX swaps the columns and flipY the rows
    // while the box stays put; with this corner anchor, mirroring about the position instead would
    // put the picture outside the probed area.
    const Case cases[] = {
        {true, false, kGreen, kRed, kYellow, kBlue},
        {false, true, kBlue, kYellow, kRed, kGreen},
        {true, true, kYellow, kBlue, kGreen, kRed},
    };
    for (const Case& c : cases) {
        m_scene->removeAllChildren();
        Sprite* sprite = Sprite::create("quads.png");
        sprite->setAnchorPoint(Vec2(0, 0));
        sprite->setPosition(200, 200);
        sprite->setScale(4);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        m_scene->addChild(sprite);
        render();
        SCOPED_TRACE(std::string("flipX ") + (c.flipX ? "on" : "off") + ", flipY " + (c.flipY ? "on" : "off"));
        expectQuadrants(Vec2(200, 200), c.topLeft, c.topRight, c.bottomLeft, c.bottomRight);
    }
}

TEST_F(SpriteTest, RotatedFrameIsSampledUpright) {
    // Store the 40 x 20 picture turned clockwise at (4, 6) of a 64 x 64 atlas: trimmed pixel (u, v)
    // lives at (fx + h - 1 - v, fy + u).
    writeImage("atlas.png", 64, 64, [](int x, int y) {
        // Solves the placement above for (u, v) with fx = 4, fy = 6 and h = 20. Atlas pixel (4, 6)
        // gives u = 0 and v = 19, the blue bottom-left of the picture, and (23, 6) gives v = 0,
        // its red top-left.
        int u = y - 6;
        int v = 20 - 1 - (x - 4);
        if (u < 0 || u >= 40 || v < 0 || v >= 20)
            return Color4B{255, 0, 255, 255};
        return quadrantColor(u, v);
    });
    Texture* atlas = TextureCache::getInstance()->addImage("atlas.png");
    ASSERT_NE(atlas, nullptr);
    // The rect carries the upright size, 40 x 20, although the area in the atlas is 20 wide and 40
    // high; the rotated flag accounts for the swap.
    SpriteFrame* frame = SpriteFrame::create(atlas, Rect(4, 6, 40, 20), true, Vec2(), Size(40, 20));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 20));
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(200, 200);
    sprite->setScale(4);
    m_scene->addChild(sprite);
    render();
    expectQuadrants(Vec2(200, 200), kRed, kGreen, kBlue, kYellow);
    // The very corners sample inside the frame, not the magenta around it.
    expectPixels({{201, 201}}, kBlue, "bottom-left corner");
    expectPixels({{358, 278}}, kGreen, "top-right corner");
}

TEST_F(SpriteTest, TrimmedFrameLandsAtItsOffsetInsideItsUntrimmedBox) {
    // The worked atlas example: an 80 x 60 patch of a 600 x 600 picture, offset (-160, 70),
    // has its y-up bottom-left at (100, 340) of the picture.
    writeSolidImage("patch.png", 80, 60, kGreen);
    Texture* texture = TextureCache::getInstance()->addImage("patch.png");
    SpriteFrame* frame = SpriteFrame::create(texture, Rect(0, 0, 80, 60), false, Vec2(-160, 70), Size(600, 600));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    // The size is that of the untrimmed picture, so anchoring does not depend on how much was
    // trimmed.
    EXPECT_EQ(sprite->getContentSize(), Size(600, 600));
    sprite->setPosition(640, 360); // centre anchor: the box spans (340..940, 60..660)
    m_scene->addChild(sprite);
    render();
    Vec2 patch(340 + 100, 60 + 340);
    expectPixels({patch + Vec2(1, 1), patch + Vec2(78, 58), patch + Vec2(40, 30)}, kGreen, "patch");
    // The last probe is the middle of the sprite's box: the patch covers only (440..520,
    // 400..460), and the trimmed-away rest must draw nothing.
    expectPixels(
        {patch + Vec2(-2, 30), patch + Vec2(82, 30), patch + Vec2(40, -2), patch + Vec2(40, 62), Vec2(640, 360)},
        kBlack, "outside the patch");
}

TEST_F(SpriteTest, ColourAndOpacityTintTheTexture) {
    writeSolidImage("white.png", 50, 50, kWhite);
    Sprite* tinted = Sprite::create("white.png");
    tinted->setPosition(100, 100);
    tinted->setColor(Color3B{255, 0, 0});
    m_scene->addChild(tinted);

    Sprite* faded = Sprite::create("white.png");
    faded->setPosition(300, 100);
    faded->setOpacity(128);
    m_scene->addChild(faded);

    // A cascading parent multiplies its opacity into its children.
    Node* parent = Node::create();
    // The child sets no opacity of its own, so it can match the faded sprite only through the
    // parent's 128.
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    Sprite* child = Sprite::create("white.png");
    child->setPosition(500, 100);
    parent->addChild(child);
    m_scene->addChild(parent);

    render(kBlue);
    expectPixels({{100, 100}}, kRed, "tinted");
    // White at 128/255 over blue: red and green give 255 * 128 / 255 = 128, and blue is 128 + 127
    // = 255.
    expectPixels({{300, 100}, {500, 100}}, Color4B{128, 128, 255, 255}, "half opacity over blue");
}

TEST_F(SpriteTest, MissingOrCorruptImageGivesAnEmptySprite) {
    writeText("broken.png", "this is not an image");
    for (const char* name : {"missing.png", "broken.png"}) {
        m_scene->removeAllChildren();
        m_logLines.clear();
        Sprite* sprite = Sprite::create(name);
        ASSERT_NE(sprite, nullptr) << name << ": the game goes on with an empty sprite";
        EXPECT_EQ(sprite->getContentSize(), Size(0, 0)) << name;
        EXPECT_EQ(sprite->getTexture(), nullptr) << name;
        EXPECT_TRUE(logged(std::string("TEXTURE: cannot decode ") + name)) << name;
        sprite->setPosition(640, 360);
        m_scene->addChild(sprite);
        render();
        // No triangles at all: an empty sprite is skipped, not drawn invisibly.
        EXPECT_EQ(m_renderer->getTrianglesThisFrame(), 0) << name;
    }
}

TEST_F(SpriteTest, TextureRectSelectsPartOfTheImage) {
    writeQuadrants("quads.png");
    Sprite* sprite = Sprite::create("quads.png", Rect(20, 0, 20, 10));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(20, 10));
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(100, 100);
    sprite->setScale(4);
    m_scene->addChild(sprite);
    render();
    expectPixels({{102, 102}, {178, 138}, {140, 120}}, kGreen, "the top-right quadrant only");

    // The new rect must take effect on a sprite that is already in the scene and has been drawn
    // once.
    sprite->setTextureRect(Rect(0, 10, 20, 10));
    render();
    expectPixels({{102, 102}, {178, 138}}, kBlue, "the bottom-left quadrant after setTextureRect");
}

TEST_F(SpriteTest, ChangingTextureOrFrameResizes) {
    writeSolidImage("small.png", 10, 20, kRed);
    writeSolidImage("large.png", 30, 40, kGreen);
    Sprite* sprite = Sprite::create("small.png");
    EXPECT_EQ(sprite->getContentSize(), Size(10, 20));
    sprite->setTexture("large.png");
    EXPECT_EQ(sprite->getContentSize(), Size(30, 40));

    Texture* small = TextureCache::getInstance()->addImage("small.png");
    SpriteFrame* frame = SpriteFrame::create(small, Rect(0, 0, 10, 20), false, Vec2(1, 2), Size(12, 24));
    sprite->setSpriteFrame(frame);
    EXPECT_EQ(sprite->getContentSize(), Size(12, 24));
    EXPECT_EQ(sprite->getTexture(), small);
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    // Compared by value, so getSpriteFrame() need not return the very object that was set.
    SpriteFrame* shown = sprite->getSpriteFrame();
    EXPECT_EQ(shown->getOffset(), Vec2(1, 2));
    EXPECT_EQ(shown->getOriginalSize(), Size(12, 24));

    // The cast selects the texture-pointer overload, since setTexture() also takes a file name.
    sprite->setTexture(static_cast<Texture*>(nullptr));
    EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
}

// An unknown frame name gives no sprite at all, unlike an unreadable image file, which gives an
// empty one; callers have to check for null.
TEST_F(SpriteTest, UnknownFrameNameGivesNull) {
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nothing.png"), nullptr);
    EXPECT_TRUE(logged("SPRITE: no sprite frame named nothing.png"));
}

} // namespace
} // namespace engine::testing
