// Particle descriptions with numbers out of any sane range: clamped with a log line, never a
// failed allocation or an undefined conversion.
#include "RenderTestFixture.h"

#include "engine/render/ParticleConfig.h"
#include "engine/render/ParticleSystem.h"

namespace engine::testing {
namespace {

class ParticleConfigTest : public RenderTest {
protected:
    // A valid description to start from. Each case replaces or adds one key, so the log line and
    // the clamped field can only come from that key.
    static ValueMap base() {
        return {{"maxParticles", Value(50)},
                {"particleLifespan", Value(2.0)},
                {"duration", Value(-1.0)},
                {"emitterType", Value(0)},
                {"startColorAlpha", Value(1.0)}};
    }
};

TEST_F(ParticleConfigTest, OutOfRangeNumbersAreClampedAndLogged) {
    struct Case {
        const char* key;
        Value value;
        // Reads the field under test as a float, so that integer and real fields share one table
        // and one comparison.
        std::function<float(const ParticleConfig&)> field;
        float expected;
        const char* logPart;
    };
    // 1e10 does not fit an int, so it is first held at 2147483647 and the log shows that number,
    // not the one written. Infinity is clamped to the limit on its side, while a nan has no side
    // and becomes 0. The log texts are matched with their exact upper and lower case.
    const Case cases[] = {
        {"maxParticles", Value(2000000000), [](const ParticleConfig& c) { return float(c.maxParticles); }, 10000,
         "maxParticles 2000000000 is out of range"},
        {"maxParticles", Value(1e10), [](const ParticleConfig& c) { return float(c.maxParticles); }, 10000,
         "maxParticles 2147483647 is out of range"},
        {"maxParticles", Value("1e10"), [](const ParticleConfig& c) { return float(c.maxParticles); }, 10000,
         "maxParticles 2147483647 is out of range"},
        {"speed", Value(1e30), [](const ParticleConfig& c) { return c.speed; }, 100000, "speed 1e+30 is out of range"},
        {"gravityy", Value(-1e300), [](const ParticleConfig& c) { return c.gravity.y; }, -100000, "gravityy"},
        {"angle", Value("nan"), [](const ParticleConfig& c) { return c.angle; }, 0, "angle is not a number"},
        {"startParticleSize", Value("inf"), [](const ParticleConfig& c) { return c.startSize; }, 100000,
         "startparticlesize inf is out of range"},
        {"duration", Value(1e12), [](const ParticleConfig& c) { return c.duration; }, 3600, "duration"},
        {"particleLifespan", Value(1e-30), [](const ParticleConfig& c) { return c.lifespan; }, 0.001f,
         "particleLifespan 1e-30 is too short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Cleared per case, or a line logged for an earlier case could satisfy this one.
        m_logLines.clear();
        ValueMap map = base();
        map[c.key] = c.value;
        std::optional<ParticleConfig> config = ParticleConfig::fromValueMap(map, "hostile.plist");
        ASSERT_TRUE(config.has_value());
        EXPECT_FLOAT_EQ(c.field(*config), c.expected);
        EXPECT_TRUE(logged(std::string("PARTICLE: hostile.plist: ") + c.logPart))
            << (m_logLines.empty() ? "" : m_logLines.back());
    }
}

TEST_F(ParticleConfigTest, AHugePoolRunsClampedInsteadOfFailingToAllocate) {
    // Goes through a real file, so parsing, clamping and allocating the pool are tested together.
    writeText("huge.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                            "<key>maxParticles</key><integer>2000000000</integer>"
                            "<key>particleLifespan</key><real>1</real><key>duration</key><real>-1</real>"
                            "<key>emitterType</key><integer>0</integer></dict></plist>");
    ParticleSystem* system = ParticleSystem::create("huge.plist");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), 10000);
    // Thirty steps make half a second. With 10000 particles living one second that is about 5000
    // births, enough to run the pool well past its first entries.
    for (int i = 0; i < 30; ++i)
        system->update(1.0f / 60);
    EXPECT_GT(system->getParticleCount(), 0);
    EXPECT_LE(system->getParticleCount(), 10000);
}

} // namespace
} // namespace engine::testing
