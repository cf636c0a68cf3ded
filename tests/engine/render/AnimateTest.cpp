// Frame animation: frames follow time, loops repeat, the original frame can come back.
#include "RenderTestFixture.h"

#include "engine/render/Animate.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"

namespace engine::testing {
namespace {

// Steps an Animate by hand and asks the sprite which frame it shows, so no clock or rendering is
// involved. SetUp cuts three 10 x 10 frames from one strip and puts the first on a sprite in the
// scene. The tests then start an Animate on that sprite before stepping it, and shownFrame turns
// the sprite's state into an index into m_frames.
class AnimateTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        writeSolidImage("strip.png", 30, 10, kWhite);
        Texture* strip = TextureCache::getInstance()->addImage("strip.png");
        ASSERT_NE(strip, nullptr);
        for (int i = 0; i < 3; ++i)
            m_frames.push_back(SpriteFrame::create(strip, Rect(10.0f * i, 0, 10, 10)));
        m_sprite = Sprite::createWithSpriteFrame(m_frames[0]);
        m_scene->addChild(m_sprite);
    }
    int shownFrame() const {
        for (std::size_t i = 0; i < m_frames.size(); ++i)
            if (m_sprite->isFrameDisplayed(m_frames[i]))
                return static_cast<int>(i);
        // Reached when the sprite shows a picture outside m_frames.
        return -1;
    }
    std::vector<SpriteFrame*> m_frames;
    Sprite* m_sprite = nullptr;
};

TEST_F(AnimateTest, FramesFollowTimeAcrossLoops) {
    Animation* animation = Animation::createWithSpriteFrames(m_frames, 0.1f, 2);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.3f);
    Animate* animate = Animate::create(animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.6f);
    animate->startWithTarget(m_sprite);
    struct Step {
        float dt;
        int frame;
    };
    // Most steps land in mid-frame, at 0.05, 0.15, 0.25 s and so on, where rounding cannot tip the
    // choice. The last ends at 0.6 s, where frame 2 must stay instead of wrapping to 0.
    const Step steps[] = {{0.05f, 0}, {0.1f, 1}, {0.1f, 2}, {0.1f, 0}, {0.1f, 1}, {0.15f, 2}};
    float elapsed = 0;
    for (const Step& s : steps) {
        animate->step(s.dt);
        elapsed += s.dt;
        EXPECT_EQ(shownFrame(), s.frame) << "at " << elapsed << " s";
    }
    EXPECT_TRUE(animate->isDone());
}

TEST_F(AnimateTest, RestoresTheOriginalFrameWhenAsked) {
    writeSolidImage("still.png", 20, 20, kRed);
    // Replaces the frame from SetUp, so the picture to restore differs from the strip in texture
    // and size.
    m_sprite->setTexture("still.png");
    Animation* animation = Animation::createWithSpriteFrames(m_frames, 0.1f);
    animation->setRestoreOriginalFrame(true);
    Animate* animate = Animate::create(animation);
    animate->startWithTarget(m_sprite);
    animate->step(0.15f);
    EXPECT_EQ(shownFrame(), 1);
    EXPECT_EQ(m_sprite->getContentSize(), Size(10, 10));
    animate->stop();
    EXPECT_EQ(shownFrame(), -1);
    EXPECT_EQ(m_sprite->getTexture(), TextureCache::getInstance()->addImage("still.png"));
    EXPECT_EQ(m_sprite->getContentSize(), Size(20, 20));
}

TEST_F(AnimateTest, ReverseShowsTheFramesBackwards) {
    Animate* animate = Animate::create(Animation::createWithSpriteFrames(m_frames, 0.1f))->reverse();
    animate->startWithTarget(m_sprite);
    animate->step(0.01f);
    EXPECT_EQ(shownFrame(), 2);
    // Brings the total to 0.3 s, the full length, where the reversed order ends on frame 0.
    animate->step(0.29f);
    EXPECT_EQ(shownFrame(), 0);
}

TEST_F(AnimateTest, FramesFromFilesSkipMissingImages) {
    Animation* animation = Animation::create();
    animation->addSpriteFrameWithFile("strip.png");
    animation->addSpriteFrameWithFile("missing.png");
    EXPECT_EQ(animation->getFrames().size(), 1u);
    EXPECT_TRUE(logged("TEXTURE: cannot decode missing.png"));
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

} // namespace
} // namespace engine::testing
