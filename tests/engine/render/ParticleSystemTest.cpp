// Particle systems read from small property lists written by each test.
#include "RenderTestFixture.h"

#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/platform/PlistBase64.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"

#include <zlib.h>

#include <map>

namespace engine::testing {
namespace {

// The fixed step used throughout, so that particle counts and positions can be worked out from the
// number of frames.
constexpr float kFrame = 1.0f / 60.0f;

class ParticleSystemTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // A fixed seed makes random variances repeat from run to run, so tolerances cannot fail by
        // chance.
        Random::shared().seed(7);
    }

    // A still, opaque white emitter of 8 px squares; overrides replace keys, "" removes one.
    void writeParticles(const std::string& name, const std::map<std::string, std::string>& overrides = {}) {
        std::map<std::string, std::string> keys = {
            {"maxParticles", "60"},
            {"particleLifespan", "2"},
            {"duration", "-1"},
            {"emitterType", "0"},
            {"angle", "90"},
            {"speed", "0"},
            {"gravityx", "0"},
            {"gravityy", "0"},
            {"startParticleSize", "8"},
            {"finishParticleSize", "8"},
            {"startColorRed", "1"},
            {"startColorGreen", "1"},
            {"startColorBlue", "1"},
            {"startColorAlpha", "1"},
            {"finishColorRed", "1"},
            {"finishColorGreen", "1"},
            {"finishColorBlue", "1"},
            {"finishColorAlpha", "1"},
            {"blendFuncSource", "770"},
            {"blendFuncDestination", "771"},
        };
        // Keys are compared with their case, so an override spelled differently is added beside
        // the default instead of replacing it. To test another spelling, the default has to be
        // removed with an empty value as well.
        for (const auto& [key, value] : overrides) {
            if (value.empty())
                keys.erase(key);
            else
                keys[key] = value;
        }
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        for (const auto& [key, value] : keys) {
            // The property list needs a type for each value, chosen here by key; rfind with
            // position 0 tests for a prefix. A key not named here is written as a real, so a new
            // text or integer key must be added to these lines.
            const bool integer = key == "maxParticles" || key == "emitterType" || key.rfind("blendFunc", 0) == 0;
            const bool text_ = key == "textureFileName" || key == "textureImageData" || key == "configName";
            const char* type = text_ ? "string" : integer ? "integer" : "real";
            text += "<key>" + key + "</key><" + type + ">" + value + "</" + type + ">\n";
        }
        text += "</dict>\n</plist>\n";
        writeText(name, text);
    }

    // Returns null without touching the scene when the file is refused. Without a parent the
    // system goes straight into the scene.
    ParticleSystem* createInScene(const std::string& name, Node* parent = nullptr) {
        ParticleSystem* system = ParticleSystem::create(name);
        if (system)
            (parent ? parent : m_scene)->addChild(system);
        return system;
    }

    // Drives the system directly, without the director. The division is rounded to the nearest
    // frame, so a float error cannot lose a step: 0.3 seconds gives 18.
    static void step(ParticleSystem* system, float seconds) {
        for (int i = 0, frames = static_cast<int>(std::lround(seconds / kFrame)); i < frames; ++i)
            system->update(kFrame);
    }

    // Needed before Director::advance can move a particle system in m_scene; tests that call step
    // do without it.
    void runScene() {
        Director::getInstance()->runWithScene(m_scene);
        Director::getInstance()->advance(kFrame); // the scene starts at the next frame
    }
};

TEST_F(ParticleSystemTest, EmitsAtMaxParticlesPerLifespanThroughItsOwnUpdate) {
    writeParticles("fx.plist"); // 60 particles living 2 s: 30 per second
    ParticleSystem* system = createInScene("fx.plist");
    ASSERT_NE(system, nullptr);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 30);
    EXPECT_EQ(system->getParticleCount(), 0);

    runScene();
    Director::getInstance()->advance(1.0f);
    // One second at 30 per second. One particle more or less is allowed for where the frame
    // boundaries fall.
    EXPECT_NEAR(system->getParticleCount(), 30, 1);
    // Ten seconds in total are five lifetimes, so births and deaths balance at 30 * 2 = 60, the
    // size of the pool.
    Director::getInstance()->advance(9.0f);
    EXPECT_LE(system->getParticleCount(), 60);
    EXPECT_GE(system->getParticleCount(), 58) << "a full pool at steady state";
    EXPECT_TRUE(system->isActive());
}

TEST_F(ParticleSystemTest, StopsAtItsDurationAndRemovesItselfAfterTheLastParticle) {
    writeParticles("burst.plist", {{"duration", "0.5"}, {"particleLifespan", "0.3"}});
    // Taken before the system exists, so that the count at the end shows whether the system and
    // what it holds were freed.
    const auto liveBefore = Ref::liveObjectCount();
    ParticleSystem* system = createInScene("burst.plist");
    ASSERT_NE(system, nullptr);
    system->setAutoRemoveOnFinish(true);
    runScene();

    // Emission ends at 0.5 s and the last particle dies about 0.3 s later. The checks fall before
    // the end, just after it at about 0.55 s, and at about 0.95 s, when nothing is left alive.
    Director::getInstance()->advance(0.45f);
    EXPECT_TRUE(system->isActive());
    EXPECT_GT(system->getParticleCount(), 0);
    Director::getInstance()->advance(0.1f);
    EXPECT_FALSE(system->isActive());
    EXPECT_GT(system->getParticleCount(), 0) << "live particles outlast the emission";
    EXPECT_EQ(system->getParent(), m_scene);

    Director::getInstance()->advance(0.4f);
    // From here on the system has been freed, so only the scene and the object count are asked,
    // never the pointer.
    EXPECT_EQ(m_scene->getChildrenCount(), 0u);
    EXPECT_EQ(Ref::liveObjectCount(), liveBefore) << "the finished system is freed";
}

TEST_F(ParticleSystemTest, WithoutAutoRemoveAFinishedSystemStays) {
    writeParticles("burst.plist", {{"duration", "0.2"}, {"particleLifespan", "0.2"}});
    ParticleSystem* system = createInScene("burst.plist");
    // One second is well beyond 0.2 s of emission plus 0.2 s of life, so the system has finished
    // and only the missing auto-remove keeps it in the scene.
    step(system, 1.0f);
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_EQ(system->getParent(), m_scene);
}

TEST_F(ParticleSystemTest, SetDurationStopAndReset) {
    writeParticles("fx.plist");
    ParticleSystem* system = createInScene("fx.plist");
    // Replaces the endless duration of -1 read from the file.
    system->setDuration(0.5f);
    step(system, 0.6f);
    EXPECT_FALSE(system->isActive());
    const int count = system->getParticleCount();
    EXPECT_GT(count, 0);
    step(system, 0.5f);
    // The oldest particle is 1.1 s old here and lives 2 s, so an unchanged count means that
    // neither births nor deaths took place.
    EXPECT_EQ(system->getParticleCount(), count) << "stopped: nothing new, nothing expired yet";

    // A reset drops the live particles and starts the emission time again, so the 0.3 s that
    // follow lie within the 0.5 s duration.
    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 0);
    step(system, 0.3f);
    EXPECT_GT(system->getParticleCount(), 0);

    // Endless again, so that only stopSystem can account for the system being inactive. Three
    // seconds then outlast the 2 s lifespan.
    system->setDuration(-1);
    system->stopSystem();
    step(system, 3.0f);
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, GravityAndSpeedMoveParticles) {
    // 100 particles per second: the first one is born in the first step.
    writeParticles("fall.plist", {{"gravityy", "-100"}, {"particleLifespan", "5"}, {"maxParticles", "500"}});
    ParticleSystem* falling = createInScene("fall.plist");
    falling->setPosition(Vec2(300, 400));
    step(falling, 1.0f);
    ASSERT_GT(falling->getParticleCount(), 5);
    float lowest = 1e9f;
    for (Vec2 p : falling->getParticleWorldPositions()) {
        EXPECT_NEAR(p.x, 300, 0.01);
        EXPECT_LE(p.y, 400.01f);
        lowest = std::min(lowest, p.y);
    }
    // The oldest particle has fallen for about one second: 400 - 100 / 2 = 350. The margin of 3
    // covers the error of moving in steps.
    EXPECT_NEAR(lowest, 400 - 0.5f * 100, 3) << "s = g t^2 / 2 for the oldest particle";

    writeParticles("fly.plist", {{"angle", "0"}, {"speed", "100"}, {"particleLifespan", "5"}, {"maxParticles", "500"}});
    ParticleSystem* flying = createInScene("fly.plist");
    flying->setPosition(Vec2(300, 400));
    step(flying, 1.0f);
    // Angle 0 points to the right, so at 100 pixels per second the oldest particle is about 100
    // pixels away after one second and y does not change.
    float farthest = 0;
    for (Vec2 p : flying->getParticleWorldPositions()) {
        EXPECT_NEAR(p.y, 400, 0.01);
        farthest = std::max(farthest, p.x - 300);
    }
    EXPECT_NEAR(farthest, 100, 3);
}

TEST_F(ParticleSystemTest, RadialAccelerationPushesAwayFromTheOrigin) {
    writeParticles("ring.plist", {{"sourcePositionVariancex", "10"},
                                  {"radialAcceleration", "200"},
                                  {"particleLifespan", "5"},
                                  {"maxParticles", "50"}});
    ParticleSystem* system = createInScene("ring.plist");
    system->setPosition(Vec2(500, 300));
    step(system, 1.0f);
    float farthest = 0;
    for (Vec2 p : system->getParticleWorldPositions())
        farthest = std::max(farthest, std::abs(p.x - 500));
    // Speed and gravity are 0, so nothing else could carry a particle this far. Ten are born per
    // second; the first, about 0.9 s old, has moved roughly 200 * 0.81 / 2 = 81 pixels.
    EXPECT_GT(farthest, 50) << "spawned within 10 px, pushed out by the radial acceleration";
}

TEST_F(ParticleSystemTest, RadiusModeStartsBelowTheCentreAndTurnsCounterClockwise) {
    writeParticles("orbit.plist", {{"emitterType", "1"},
                                   {"maxRadius", "50"},
                                   {"minRadius", "50"},
                                   {"rotatePerSecond", "90"},
                                   {"particleLifespan", "10"},
                                   {"maxParticles", "10"}});
    ParticleSystem* system = createInScene("orbit.plist");
    system->setPosition(Vec2(400, 400));
    // One particle per second: step until the first is born (it has moved for one step).
    int frames = 0;
    // The limit of 120 frames ends the loop even if nothing is ever born; the check after it
    // expects the birth near frame 60.
    for (; frames < 120 && system->getParticleCount() == 0; ++frames)
        system->update(kFrame);
    EXPECT_NEAR(frames, 60, 1);
    ASSERT_EQ(system->getParticleCount(), 1);
    Vec2 start = system->getParticleWorldPositions()[0];
    // One step at 90 degrees per second is 1.5 degrees, which at radius 50 moves the particle
    // about 1.3 pixels sideways. Hence the margin of 1.5.
    EXPECT_NEAR(start.x, 400, 1.5);
    EXPECT_NEAR(start.y, 350, 0.5) << "90 degrees starts below the centre";
    step(system, 1.0f); // a quarter turn counter-clockwise: from below to the right
    Vec2 later = system->getParticleWorldPositions()[0];
    EXPECT_NEAR(later.x, 450, 1.5);
    EXPECT_NEAR(later.y, 400, 1.5);
}

// Says whether particles already alive move along when the parent is moved and when the emitter
// itself is moved.
struct PositionCase {
    const char* name;
    ParticleSystem::PositionType type;
    bool followsParent;
    bool followsEmitter;
};

class ParticlePositionTypes : public ParticleSystemTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(ParticlePositionTypes, LiveParticlesStayOrFollow) {
    const PositionCase& c = GetParam();
    writeParticles("smoke.plist", {{"particleLifespan", "10"}, {"maxParticles", "20"}});
    Node* parent = Node::create();
    parent->setPosition(Vec2(100, 100));
    m_scene->addChild(parent);
    ParticleSystem* system = createInScene("smoke.plist", parent);
    system->setPosition(Vec2(50, 50));
    system->setPositionType(c.type);
    step(system, 0.5f);
    ASSERT_GT(system->getParticleCount(), 0);
    // Stopped so that no particle is born at the new places, where it would not match the position
    // expected of the old ones.
    system->stopSystem();
    const std::vector<Vec2> before = system->getParticleWorldPositions();
    // Parent at 100 plus emitter at 50 gives 150 on both axes. Speed and gravity are 0, so the
    // positions can be compared exactly.
    for (Vec2 p : before)
        EXPECT_EQ(p, Vec2(150, 150));

    // Moves the parent 200 to the right: particles that follow it go from x 150 to 350, the others
    // stay.
    parent->setPosition(Vec2(300, 100));
    step(system, kFrame);
    for (Vec2 p : system->getParticleWorldPositions())
        EXPECT_EQ(p, Vec2(c.followsParent ? 350 : 150, 150));

    system->setPosition(Vec2(50, 150));
    step(system, kFrame);
    const float x = c.followsParent ? 350 : 150;
    // The emitter moved up by 100, so only particles tied to it go from y 150 to 250. The x from
    // the parent's move must be kept.
    for (Vec2 p : system->getParticleWorldPositions())
        EXPECT_EQ(p, Vec2(x, c.followsEmitter ? 250 : 150));
}

INSTANTIATE_TEST_SUITE_P(Types, ParticlePositionTypes,
                         ::testing::Values(PositionCase{"Free", ParticleSystem::PositionType::Free, false, false},
                                           PositionCase{"Relative", ParticleSystem::PositionType::Relative, true,
                                                        false},
                                           PositionCase{"Grouped", ParticleSystem::PositionType::Grouped, true, true}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(ParticleSystemTest, NewParticlesOfAMovingFreeEmitterLeaveATrail) {
    writeParticles("trail.plist", {{"particleLifespan", "10"}, {"maxParticles", "100"}});
    ParticleSystem* system = createInScene("trail.plist");
    // The emitter moves 5 pixels per frame and a particle is born about every 6 frames, so births
    // lie 30 pixels apart. Ten of them span about 270 pixels, while particles that followed the
    // emitter would share one place.
    for (int i = 0; i < 60; ++i) {
        system->setPosition(Vec2(100.0f + 5.0f * static_cast<float>(i), 200));
        system->update(kFrame);
    }
    float minX = 1e9f, maxX = 0;
    for (Vec2 p : system->getParticleWorldPositions()) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    EXPECT_GT(maxX - minX, 200);
}

// The overrides go to writeParticles, where an empty value removes the key. The log must contain
// logPart, which names the offending key.
struct BadFileCase {
    const char* name;
    std::map<std::string, std::string> overrides;
    const char* logPart;
};

class ParticleBadFiles : public ParticleSystemTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(ParticleBadFiles, AreLoggedAndGiveNull) {
    writeParticles("bad.plist", GetParam().overrides);
    EXPECT_EQ(ParticleSystem::create("bad.plist"), nullptr);
    EXPECT_TRUE(logged(GetParam().logPart));
}

// Absent and unusable values are refused alike. Without a positive pool size and lifespan there is
// no emission rate, which is one divided by the other.
INSTANTIATE_TEST_SUITE_P(Files, ParticleBadFiles,
                         ::testing::Values(BadFileCase{"NoMaxParticles", {{"maxParticles", ""}}, "maxParticles"},
                                           BadFileCase{"ZeroMaxParticles", {{"maxParticles", "0"}}, "maxParticles"},
                                           BadFileCase{"NoLifespan", {{"particleLifespan", ""}}, "particleLifespan"},
                                           BadFileCase{
                                               "NegativeLifespan", {{"particleLifespan", "-1"}}, "particleLifespan"},
                                           BadFileCase{"UnknownEmitterType", {{"emitterType", "2"}}, "emitterType"}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(ParticleSystemTest, MissingOrUnreadableFilesGiveNull) {
    EXPECT_EQ(ParticleSystem::create("nowhere.plist"), nullptr);
    EXPECT_TRUE(logged("nowhere.plist"));
    // The file exists but its XML stops in the middle, so reading succeeds and parsing has to
    // fail.
    writeText("broken.plist", "<plist><dict><key>maxParticles</key>");
    EXPECT_EQ(ParticleSystem::create("broken.plist"), nullptr);
    EXPECT_TRUE(logged("broken.plist"));
}

TEST_F(ParticleSystemTest, ReadsKeysWhateverTheirCase) {
    // The usual spellings are removed and others put in their place, so the rate of 20 / 4 = 5 can
    // only come from the differently spelled keys.
    writeParticles("odd.plist",
                   {{"particleLifespan", ""}, {"particleLifeSpan", "4"}, {"MaxParticles", "20"}, {"maxParticles", ""}});
    ParticleSystem* system = ParticleSystem::create("odd.plist");
    ASSERT_NE(system, nullptr);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 5);
}

TEST_F(ParticleSystemTest, AbsentKeysTakeTheirDocumentedDefaults) {
    writeParticles("bare.plist", {{"duration", ""}, {"blendFuncSource", ""}, {"blendFuncDestination", ""}});
    ParticleSystem* system = createInScene("bare.plist");
    ASSERT_NE(system, nullptr);
    // A default is logged as well as used, so a missing key can be noticed from the log.
    EXPECT_TRUE(logged("no duration"));
    EXPECT_TRUE(logged("no blend function"));
    EXPECT_FALSE(system->isBlendAdditive());
    EXPECT_EQ(system->getConfig().blendSource, 770);
    step(system, kFrame);
    // An absent duration counts as 0, not as endless, so the system is inactive after its first
    // step.
    EXPECT_FALSE(system->isActive()) << "duration 0 emits for a single step";
}

TEST_F(ParticleSystemTest, AdditiveWhenTheDestinationFactorIsOne) {
    // Both files have the same source factor, so the destination factor alone decides the result.
    writeParticles("glow.plist", {{"blendFuncDestination", "1"}});
    EXPECT_TRUE(ParticleSystem::create("glow.plist")->isBlendAdditive());
    writeParticles("plain.plist", {{"blendFuncDestination", "771"}});
    EXPECT_FALSE(ParticleSystem::create("plain.plist")->isBlendAdditive());
}

TEST_F(ParticleSystemTest, TextureIsFoundBesideTheParticleFile) {
    writeSolidImage("effect/spark.png", 4, 4, kWhite);
    // The folder in the texture name does not exist here. The image can only be found by its file
    // name next to the particle file.
    writeParticles("effect/spark.plist", {{"textureFileName", "exporter/folder/spark.png"}});
    ParticleSystem* system = ParticleSystem::create("effect/spark.plist");
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getTexture()->getPath(), path("effect/spark.png"));

    // A missing texture is not an error for the system: it is created without one and the log says
    // so.
    writeParticles("effect/none.plist", {{"textureFileName", "missing.png"}});
    ParticleSystem* untextured = ParticleSystem::create("effect/none.plist");
    ASSERT_NE(untextured, nullptr);
    EXPECT_EQ(untextured->getTexture(), nullptr);
    EXPECT_TRUE(logged("plain squares"));
}

// Compresses with the gzip (windowBits 31) or zlib (15) wrapper.
std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& bytes, int windowBits) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives the largest size a single pass can need. The buffer must hold it because
    // deflate is called once with Z_FINISH and has to reach the end of the stream.
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32);
    // The cast is needed because next_in is not a pointer to const by default; deflate only reads
    // from it.
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // Cuts the buffer to the bytes written, or unused zeros would be encoded as part of the image.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

TEST_F(ParticleSystemTest, EmbeddedTextureDataDecodes) {
    writeSolidImage("dot.png", 6, 3, kWhite);
    std::vector<std::uint8_t> png = FileUtils::getInstance()->getDataFromFile("dot.png");
    ASSERT_FALSE(png.empty());
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> encodings = {
        {"gzip", compress(png, 31)}, {"zlib", compress(png, 15)}, {"plain", png}};
    for (const auto& [wrapper, bytes] : encodings) {
        std::string base64 = encodeBase64(bytes);
        // Put in the middle of the text, so the decoder has to skip both the line break and the
        // indentation.
        base64.insert(10, "\n  "); // line breaks are allowed
        writeParticles(std::string(wrapper) + ".plist", {{"textureImageData", base64}});
        ParticleSystem* system = ParticleSystem::create(std::string(wrapper) + ".plist");
        ASSERT_NE(system, nullptr) << wrapper;
        ASSERT_NE(system->getTexture(), nullptr) << wrapper;
        // Width and height differ on purpose, so that swapped sides would be noticed.
        EXPECT_EQ(system->getTexture()->getPixelsWide(), 6) << wrapper;
        EXPECT_EQ(system->getTexture()->getPixelsHigh(), 3) << wrapper;
    }

    writeParticles("garbage.plist",
                   {{"textureImageData", "eJzLyy9RSMxTyMxNTE8FAByCBGQ="}}); // zlib of text, not an image
    // Data that unpacks but is no image costs only the texture; the system itself is still
    // created.
    ParticleSystem* garbage = ParticleSystem::create("garbage.plist");
    ASSERT_NE(garbage, nullptr);
    EXPECT_EQ(garbage->getTexture(), nullptr);
}

TEST_F(ParticleSystemTest, DrawsColouredSquaresOfTheirSize) {
    writeSolidImage("white.png", 8, 8, kWhite);
    // Four particles living 2 s are born every 0.5 s, so one is alive after 0.6 s. The image is
    // white, so the red can only come from the particle colour.
    writeParticles("red.plist", {{"textureFileName", "white.png"},
                                 {"startParticleSize", "20"},
                                 {"finishParticleSize", "20"},
                                 {"startColorGreen", "0"},
                                 {"startColorBlue", "0"},
                                 {"finishColorGreen", "0"},
                                 {"finishColorBlue", "0"},
                                 {"maxParticles", "4"}});
    ParticleSystem* system = createInScene("red.plist");
    system->setPosition(Vec2(640, 360));
    step(system, 0.6f);
    ASSERT_GT(system->getParticleCount(), 0);
    render();
    // A 20 pixel square around (640, 360) reaches from 630 to 650 and from 350 to 370. The inner
    // points lie 2 pixels within its corners, the outer ones 5 pixels beyond its sides.
    expectPixels({{640, 360}, {632, 352}, {648, 368}}, kRed, "inside the 20 px square");
    expectPixels({{640, 375}, {655, 360}, {625, 360}}, kBlack, "outside the square");

    // The node's opacity has to reach the particles, although their own alpha is still 1.
    system->setOpacity(0);
    render();
    expectPixels({{640, 360}}, kBlack, "an invisible emitter");
}

} // namespace
} // namespace engine::testing
