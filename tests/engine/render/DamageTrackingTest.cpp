// Damage tracking against the full redraw, pixel for pixel: scenes changed frame by frame in
// every way a node can change, drawn by a renderer that paints only what changed and by one
// that paints everything.
#include "tests/engine/render/RenderTestFixture.h"

#include "engine/render/Label.h"
#include "engine/render/ParticleConfig.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/ScrollView.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace engine::testing {
namespace {

// A picture of stripes whose alpha fades towards a diamond edge when soft (blending on every
// kind of pixel), opaque otherwise.
Texture* makeTexture(int width, int height, bool soft, std::uint8_t blue = 160) {
    // Four bytes a pixel, stored in memory as red, green, blue, alpha, which is what the byte
    // writes below rely on.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < height; ++y) {
        // Rows are found through the pitch, since SDL may pad a row beyond width * 4 bytes.
        auto* pixel = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < width; ++x, pixel += 4) {
            // Distance from the centre in diamond shape: 0 in the middle, 1 at the midpoint of an
            // edge, 2 at the top-left corner.
            float across = std::fabs(2.0f * static_cast<float>(x) / static_cast<float>(width) - 1) +
                           std::fabs(2.0f * static_cast<float>(y) / static_cast<float>(height) - 1);
            // The cast keeps the value modulo 256, which makes the stripes: x + y = 40 gives 280,
            // stored as 24.
            pixel[0] = static_cast<std::uint8_t>((x + y) * 7);
            // The products come before the exclusive or: x = 10, y = 3 gives 30 ^ 15 = 17.
            pixel[1] = static_cast<std::uint8_t>(x * 3 ^ y * 5);
            pixel[2] = blue;
            // Fully opaque while across is at most 0.4, clear from 1.4 on; across = 0.9 gives 0.5
            // * 255, stored as 127.
            pixel[3] = soft ? static_cast<std::uint8_t>(std::clamp(1.4f - across, 0.0f, 1.0f) * 255) : 255;
        }
    }
    return Texture::createWithSurface(surface);
}

Sprite* sprite(Texture* texture, float x, float y) {
    Sprite* s = Sprite::createWithTexture(texture);
    s->setPosition(x, y);
    return s;
}

// One scenario: build sets up the scene for frame 0, then step runs once before each later frame.
// Nodes that step looks up, or that must go before the next case, carry tag 7 or 8.
struct DamageCase {
    const char* name;
    std::function<void(Scene*)> build;
    // Changes the scene before frame (1, 2, ...).
    std::function<void(Scene*, int frame)> step;
    // The most of the screen one changed frame may repaint (catches damage that is always whole).
    double mostRepaintedShare;
};

// Feeds one scene to two renderers, m_renderer from the base fixture and m_tracked, and compares
// their captures. The tracked picture builds on its own earlier frames, so a missed repaint stays
// visible as a stale pixel.
class DamageTrackingTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        m_tracked = Renderer::createOffscreen();
        ASSERT_NE(m_tracked, nullptr);
        m_tracked->setDamageTracking(true);
        // A backdrop stretched from a picture of odd size, so texture steps are not exact in
        // binary: painted in pieces, each piece must still sample as the whole would.
        Sprite* backdrop = sprite(makeTexture(509, 287, false), 640, 360);
        // Scales of about 2.515 and 2.509 make the picture fill the 1280 x 720 screen. At z -10 it
        // lies beneath what the cases add, so a repainted area has to bring back the backdrop too.
        backdrop->setScale(1280.0f / 509, 720.0f / 287);
        m_scene->addChild(backdrop, -10);
    }
    void TearDown() override {
        // The second renderer goes first, while what the base fixture set up still exists.
        m_tracked.reset();
        RenderTest::TearDown();
    }

    // Renders one complete frame and hands back its pixels. The capture comes after endFrame, and
    // the caller frees the surface.
    static SDL_Surface* draw(Renderer& renderer, Scene* scene, Color4B clear) {
        renderer.beginFrame(clear);
        renderer.drawScene(scene);
        renderer.endFrame();
        return renderer.captureSurface();
    }

    // Draws one frame both ways; true when every pixel agrees.
    bool sameFrame(int frame, Color4B clear = kBlack) {
        // Both draws must see the same scene state, so nothing may step or change it between these
        // two lines.
        SDL_Surface* full = draw(*m_renderer, m_scene, clear);
        SDL_Surface* tracked = draw(*m_tracked, m_scene, clear);
        // A failed capture or a different height counts as a mismatch and skips the pixel loop.
        bool same = full && tracked && full->h == tracked->h;
        for (int y = 0; same && y < full->h; ++y) {
            const auto* a = static_cast<const std::uint8_t*>(full->pixels) + y * full->pitch;
            const auto* b = static_cast<const std::uint8_t*>(tracked->pixels) + y * tracked->pitch;
            // Whole rows are compared first, over the visible width only, so padding bytes cannot
            // cause a difference.
            if (std::memcmp(a, b, static_cast<std::size_t>(full->w) * 4) != 0) {
                // Only a differing row is searched pixel by pixel, to report where it starts to
                // differ. Clearing same afterwards ends the outer loop, so one frame reports one
                // position.
                for (int x = 0; x < full->w; ++x)
                    if (std::memcmp(a + x * 4, b + x * 4, 4) != 0) {
                        ADD_FAILURE() << "frame " << frame << ": first differing pixel at (" << x << "," << y << ")";
                        break;
                    }
                same = false;
            }
        }
        // SDL_FreeSurface ignores null, so this also serves a failed capture.
        SDL_FreeSurface(full);
        SDL_FreeSurface(tracked);
        return same;
    }

    // Share of the 921,600 screen pixels that the last tracked frame repainted; a limit of 0.1
    // allows 92,160 of them.
    double repaintedShare() { return static_cast<double>(m_tracked->getFrameDamageArea()) / (1280.0 * 720.0); }

    std::unique_ptr<Renderer> m_tracked;
};

// Short-lived, turning, additive sparks.
ParticleConfig sparks() {
    ParticleConfig config;
    config.maxParticles = 80;
    config.duration = -1;
    config.lifespan = 0.5f;
    // Spreads the sparks around the full circle, so the damaged area grows on all sides of the
    // emitter.
    config.angleVariance = 180;
    config.speed = 120;
    config.startSize = 14;
    config.rotationEnd = 90;
    config.blendDestination = 1;
    return config;
}

TEST_F(DamageTrackingTest, EveryKindOfChangePaintsWhatAFullRedrawPaints) {
    const std::vector<DamageCase> cases = {
        {"a sprite moves over others, leaving its old place",
         [](Scene* s) {
             // Has no tag, so the clean-up between cases leaves it in place and later cases draw
             // over it as well.
             s->addChild(sprite(makeTexture(200, 200, true), 400, 300));
             s->addChild(sprite(makeTexture(90, 60, true, 40), 300, 300), 1, 7);
         },
         [](Scene* s, int frame) { s->getChildByTag(7)->setPosition(300 + frame * 7.3f, 300 - frame * 2.1f); }, 0.1},
        {"scaled, turned, faded and tinted",
         [](Scene* s) { s->addChild(sprite(makeTexture(120, 80, true), 640, 360), 1, 7); },
         [](Scene* s, int frame) {
             // Frame 12 reaches scale 1.6 by 0.76, 132 degrees, opacity 147 and green 195, so the
             // casts to a byte never wrap.
             Node* n = s->getChildByTag(7);
             n->setScale(1 + frame * 0.05f, 1 - frame * 0.02f);
             n->setRotation(frame * 11.0f);
             n->setOpacity(static_cast<std::uint8_t>(255 - frame * 9));
             n->setColor(Color3B{255, static_cast<std::uint8_t>(255 - frame * 5), 200});
         },
         0.15},
        {"added, then removed", [](Scene*) {},
         [](Scene* s, int frame) {
             // The scene changes in frames 4 and 9 only. The quiet frames between them must still
             // match the full redraw, now with no change to trigger a repaint.
             if (frame == 4)
                 s->addChild(sprite(makeTexture(100, 100, false), 900, 200), 2, 7);
             if (frame == 9)
                 s->removeChildByTag(7);
         },
         0.1},
        {"overlapping sprites swap drawing order",
         [](Scene* s) {
             s->addChild(sprite(makeTexture(160, 160, true, 250), 600, 400), 1, 7);
             s->addChild(sprite(makeTexture(160, 160, true, 0), 680, 420), 2, 8);
         },
         [](Scene* s, int frame) {
             // Frame 6 lifts sprite 7 to z 3, above sprite 8 at z 2, and frame 12 puts it back to
             // 1. Nothing moves, so the order alone must cause the repaint of the 80 x 140
             // overlap.
             if (frame % 6 == 0)
                 s->getChildByTag(7)->setLocalZOrder(frame % 12 == 0 ? 1 : 3);
         },
         0.1},
        {"a label's text changes",
         [](Scene* s) {
             Label* label = Label::createWithSystemFont("Score 0", "Helvetica", 30);
             label->setPosition(200, 600);
             s->addChild(label, 1, 7);
         },
         [](Scene* s, int frame) {
             // Frame 3 turns "Score 0" into "Score 111". The text grows wider, so the damage must
             // cover more than the label's old box.
             if (frame % 3 == 0)
                 static_cast<Label*>(s->getChildByTag(7))->setString("Score " + std::to_string(frame * 37));
         },
         0.1},
        {"particles alive",
         [](Scene* s) {
             ParticleSystem* system = ParticleSystem::createWithConfig(sparks(), "");
             system->setTexture(makeTexture(16, 16, true));
             system->setPosition(500, 200);
             s->addChild(system, 1, 7);
         },
         [](Scene* s, int frame) {
             auto* system = static_cast<ParticleSystem*>(s->getChildByTag(7));
             // Stepped once, before both draws, so the two renderers see the same random sparks.
             system->update(1.0f / 60);
             system->setPosition(500 + frame * 3.0f, 200);
         },
         0.25},
        {"content scrolls inside a clipping view",
         [](Scene* s) {
             ScrollView* view = ScrollView::create(Size(300, 200));
             view->setPosition(100, 100);
             Node* container = view->getContainer();
             container->setContentSize(Size(300, 600));
             // Sprite centres run from y 60 to 540, so part of the content lies outside the
             // 200-high view. The view covers 60,000 pixels, about 6.5 % of the screen, which fits
             // the limit of 0.1.
             for (int i = 0; i < 5; ++i)
                 container->addChild(sprite(makeTexture(140, 100, true), 150, 60.0f + i * 120));
             s->addChild(view, 1, 7);
         },
         [](Scene* s, int frame) {
             // Reaches -114 in frame 12, well within the 400 by which the content is taller than
             // the view.
             static_cast<ScrollView*>(s->getChildByTag(7))->setContentOffset(Vec2(0, -frame * 9.5f));
         },
         0.1},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_scene->removeChildByTag(7);
        m_scene->removeChildByTag(8);
        // Forces a whole repaint in frame 0, so a case starts from its own picture and not from
        // what the last case left.
        m_tracked->invalidate();
        c.build(m_scene);
        // Frame 0 is left out of the share below, because it repaints the whole screen. A mismatch
        // here or in a later frame ends the test, including the remaining cases.
        ASSERT_TRUE(sameFrame(0));
        double most = 0;
        for (int frame = 1; frame <= 12; ++frame) {
            c.step(m_scene, frame);
            ASSERT_TRUE(sameFrame(frame));
            // The largest share is kept because some cases leave many frames unchanged, with
            // nothing repainted.
            most = std::max(most, repaintedShare());
        }
        EXPECT_GT(most, 0.0) << "nothing was repainted although the scene changed";
        EXPECT_LE(most, c.mostRepaintedShare) << "repainted far more than changed";
    }
}

TEST_F(DamageTrackingTest, AFrameThatChangesNothingPaintsNothing) {
    m_scene->addChild(sprite(makeTexture(200, 200, true), 400, 300));
    ASSERT_TRUE(sameFrame(0));
    // Exact equality works here: a full area divided by the same whole number gives exactly 1.
    EXPECT_EQ(repaintedShare(), 1.0) << "the first frame paints everything";
    for (int frame = 1; frame <= 3; ++frame) {
        ASSERT_TRUE(sameFrame(frame));
        EXPECT_TRUE(m_tracked->getFrameDamage().empty());
    }
    // A new clear colour shows through nowhere here, yet is a change of every pixel's first draw.
    ASSERT_TRUE(sameFrame(4, kBlue));
    EXPECT_EQ(repaintedShare(), 1.0);
    // Neither the scene nor the clear colour differs from frame 4, so the full repaint can come
    // only from this call.
    m_tracked->invalidate();
    ASSERT_TRUE(sameFrame(5, kBlue));
    EXPECT_EQ(repaintedShare(), 1.0);
}

} // namespace
} // namespace engine::testing
