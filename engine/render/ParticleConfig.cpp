// Particle files are written by several tools with varying key spellings, hence the lowercase lookup.
#include "engine/render/ParticleConfig.h"

#include "engine/base/Log.h"
#include "engine/platform/PlistBase64.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace engine {

namespace {

// Ranges wide enough for any effect drawn on a 1280 x 720 screen; a value outside is clamped with
// a log line, so a damaged or hostile file cannot ask for billions of particles or overflow a
// conversion later.
constexpr int kMaxParticles = 10000;
constexpr double kMaxSeconds = 3600;
// Floor for a positive lifespan. With the particle limit of 10000 it keeps the emission rate at or
// below 10000 / 0.001, ten million a second.
constexpr double kMinLifespan = 0.001;
constexpr double kMaxDistance = 100000; // positions, speeds, accelerations, radii, sizes (px, px/s, px/s²)
constexpr double kMaxDegrees = 36000;   // angles and turns (degrees, degrees per second)
// Applies to each colour channel and its variance, so values down to -2 and up to 2 are kept
// instead of being cut to 0..1.
constexpr double kMaxColour = 2;

// Case-insensitive view of a value map, used while one config is read. It holds pointers to the
// map's values and a reference to the file name, so both must outlive it and the map must not
// change meanwhile.
class Keys {
public:
    Keys(const ValueMap& map, const std::string& fileName) : m_fileName(fileName) {
        for (const auto& [key, value] : map) {
            std::string lower = key;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            // emplace keeps the entry already there, so of two keys that differ only in case, the
            // first one visited wins.
            m_values.emplace(std::move(lower), &value);
        }
    }
    // key must be lowercase.
    const Value* find(const std::string& key) const {
        auto found = m_values.find(key);
        return found == m_values.end() ? nullptr : found->second;
    }
    bool has(const std::string& key) const { return find(key) != nullptr; }
    // The number at key within [-limit, limit]; 0 when missing or not a number.
    float real(const std::string& key, double limit) const {
        const Value* v = find(key);
        if (!v)
            return 0;
        const double number = v->asDouble();
        // NaN needs its own test: it compares false with both limits below and would pass through
        // as if in range.
        if (std::isnan(number)) {
            ENGINE_LOG_WARN("PARTICLE: %s: %s is not a number; read as 0", m_fileName.c_str(), key.c_str());
            return 0;
        }
        if (number < -limit || number > limit) {
            ENGINE_LOG_WARN("PARTICLE: %s: %s %g is out of range; clamped to +-%g", m_fileName.c_str(), key.c_str(),
                            number, limit);
            return static_cast<float>(std::clamp(number, -limit, limit));
        }
        return static_cast<float>(number);
    }
    // Applies no range, unlike real(); fromValueMap checks the particle count and emitter type
    // itself after reading them.
    int integer(const std::string& key, int fallback = 0) const {
        const Value* v = find(key);
        return v ? v->asInt() : fallback;
    }
    std::string text(const std::string& key) const {
        const Value* v = find(key);
        return v ? v->asString() : std::string();
    }
    // Builds four keys from the prefix: "startcolor" reads startcolorred, startcolorgreen,
    // startcolorblue and startcoloralpha. A missing channel is 0.
    Color4F color(const std::string& prefix) const {
        return {real(prefix + "red", kMaxColour), real(prefix + "green", kMaxColour), real(prefix + "blue", kMaxColour),
                real(prefix + "alpha", kMaxColour)};
    }

private:
    const std::string& m_fileName;
    std::map<std::string, const Value*> m_values;
};

// windowBits 15 + 32 lets zlib detect either the gzip or the zlib wrapper.
bool inflateAny(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out) {
    // Zeroed so that zlib sees null allocator hooks, which select its default ones, and no input
    // before inflateInit2.
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    std::uint8_t chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        // Leaving by break, not return, lets inflateEnd below release zlib's state on errors too.
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        // avail_out is the unused part of the chunk, so the difference is what this call produced;
        // with 384 bytes left over, 16000 are appended.
        out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        // All input is consumed and the chunk is not full, so zlib has nothing more to give
        // although the stream has not ended. A full chunk may still leave output pending, and then
        // the loop goes on.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            break; // truncated input
    }
    inflateEnd(&stream);
    // Only a complete stream counts as success; after a failure, out may hold partial data that
    // the caller must discard.
    return status == Z_STREAM_END;
}

bool isPng(const std::vector<std::uint8_t>& bytes) {
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return bytes.size() >= sizeof kSignature && std::equal(kSignature, kSignature + sizeof kSignature, bytes.begin());
}

} // namespace

// Reads all settings through Keys. A missing or non-positive particle count or lifespan, or an
// unknown emitter type, gives nullopt; most other missing numbers read as 0, and out-of-range ones
// are clamped with a warning.
std::optional<ParticleConfig> ParticleConfig::fromValueMap(const ValueMap& map, const std::string& name) {
    Keys keys(map, name);
    ParticleConfig c;

    c.maxParticles = keys.integer("maxparticles");
    if (c.maxParticles <= 0) {
        ENGINE_LOG_ERROR("PARTICLE: %s: maxParticles is missing or not positive", name.c_str());
        return std::nullopt;
    }
    if (c.maxParticles > kMaxParticles) {
        ENGINE_LOG_WARN("PARTICLE: %s: maxParticles %d is out of range; clamped to %d", name.c_str(), c.maxParticles,
                        kMaxParticles);
        c.maxParticles = kMaxParticles;
    }
    c.lifespan = keys.real("particlelifespan", kMaxSeconds);
    c.lifespanVariance = keys.real("particlelifespanvariance", kMaxSeconds);
    // A missing key reads as 0 and is rejected here together with negative values. This must come
    // before the minimum below, which would otherwise raise them to a usable lifespan.
    if (!(c.lifespan > 0)) {
        ENGINE_LOG_ERROR("PARTICLE: %s: particleLifespan is missing or not positive", name.c_str());
        return std::nullopt;
    }
    if (c.lifespan < kMinLifespan) {
        // The emission rate is maxParticles / lifespan: a vanishing lifespan would ask for endless spawns.
        ENGINE_LOG_WARN("PARTICLE: %s: particleLifespan %g is too short; raised to %g", name.c_str(),
                        static_cast<double>(c.lifespan), kMinLifespan);
        c.lifespan = static_cast<float>(kMinLifespan);
    }
    // A missing emitter type reads as 0 and so selects gravity mode.
    const int emitterType = keys.integer("emittertype");
    if (emitterType != 0 && emitterType != 1) {
        ENGINE_LOG_ERROR("PARTICLE: %s: unknown emitterType %d", name.c_str(), emitterType);
        return std::nullopt;
    }
    c.mode = emitterType == 1 ? Mode::Radius : Mode::Gravity;

    c.configName = keys.text("configname");
    if (!keys.has("duration"))
        ENGINE_LOG_WARN("PARTICLE: %s: no duration; it emits for one step", name.c_str());
    c.duration = keys.real("duration", kMaxSeconds);
    c.angle = keys.real("angle", kMaxDegrees);
    c.angleVariance = keys.real("anglevariance", kMaxDegrees);
    c.sourcePosition = Vec2(keys.real("sourcepositionx", kMaxDistance), keys.real("sourcepositiony", kMaxDistance));
    c.sourcePositionVariance =
        Vec2(keys.real("sourcepositionvariancex", kMaxDistance), keys.real("sourcepositionvariancey", kMaxDistance));

    c.speed = keys.real("speed", kMaxDistance);
    c.speedVariance = keys.real("speedvariance", kMaxDistance);
    c.gravity = Vec2(keys.real("gravityx", kMaxDistance), keys.real("gravityy", kMaxDistance));
    c.radialAccel = keys.real("radialacceleration", kMaxDistance);
    c.radialAccelVariance = keys.real("radialaccelvariance", kMaxDistance);
    c.tangentialAccel = keys.real("tangentialacceleration", kMaxDistance);
    c.tangentialAccelVariance = keys.real("tangentialaccelvariance", kMaxDistance);
    // Looked up with find so that a missing key leaves the config's default in place.
    if (const Value* v = keys.find("rotationisdir"))
        c.rotationIsDir = v->asBool();

    // The radius settings are read whatever the mode is, just like the speed and acceleration
    // values above.
    c.maxRadius = keys.real("maxradius", kMaxDistance);
    c.maxRadiusVariance = keys.real("maxradiusvariance", kMaxDistance);
    c.minRadius = keys.real("minradius", kMaxDistance);
    c.minRadiusVariance = keys.real("minradiusvariance", kMaxDistance);
    c.rotatePerSecond = keys.real("rotatepersecond", kMaxDegrees);
    c.rotatePerSecondVariance = keys.real("rotatepersecondvariance", kMaxDegrees);

    c.startSize = keys.real("startparticlesize", kMaxDistance);
    c.startSizeVariance = keys.real("startparticlesizevariance", kMaxDistance);
    c.finishSize = keys.real("finishparticlesize", kMaxDistance);
    c.finishSizeVariance = keys.real("finishparticlesizevariance", kMaxDistance);
    c.rotationStart = keys.real("rotationstart", kMaxDegrees);
    c.rotationStartVariance = keys.real("rotationstartvariance", kMaxDegrees);
    c.rotationEnd = keys.real("rotationend", kMaxDegrees);
    c.rotationEndVariance = keys.real("rotationendvariance", kMaxDegrees);

    c.startColor = keys.color("startcolor");
    c.startColorVariance = keys.color("startcolorvariance");
    c.finishColor = keys.color("finishcolor");
    c.finishColorVariance = keys.color("finishcolorvariance");
    // The variances count as well: a base alpha of 0 with a variance above 0 can still give
    // visible particles.
    if (c.startColor.a == 0 && c.startColorVariance.a == 0 && c.finishColor.a == 0 && c.finishColorVariance.a == 0)
        ENGINE_LOG_WARN("PARTICLE: %s: every alpha is 0; its particles are invisible", name.c_str());

    // The config's default blend values stay only when both keys are missing; if just one is
    // present, the other is read as 0.
    if (!keys.has("blendfuncsource") && !keys.has("blendfuncdestination")) {
        ENGINE_LOG_WARN("PARTICLE: %s: no blend function; using normal alpha blending", name.c_str());
    } else {
        c.blendSource = keys.integer("blendfuncsource");
        c.blendDestination = keys.integer("blendfuncdestination");
    }
    if (keys.has("ycoordflipped") && keys.integer("ycoordflipped") == -1)
        ENGINE_LOG_WARN("PARTICLE: %s: yCoordFlipped -1 is not supported; read as 1", name.c_str());

    // Both texture sources are handed on as text. The embedded image stays base-64 here;
    // decodeImageData turns it into bytes.
    c.textureFileName = keys.text("texturefilename");
    c.textureImageData = keys.text("textureimagedata");
    return c;
}

// Returns the bytes of an embedded image, stored either as a plain PNG or compressed in a gzip or
// zlib wrapper. An empty result means failure, which has been logged under name.
std::vector<std::uint8_t> ParticleConfig::decodeImageData(const std::string& base64, const std::string& name) {
    std::optional<std::vector<std::uint8_t>> decoded = decodeBase64(base64);
    if (!decoded || decoded->empty()) {
        ENGINE_LOG_ERROR("PARTICLE: %s: textureImageData is not base-64", name.c_str());
        return {};
    }
    const std::vector<std::uint8_t>& bytes = *decoded;
    if (isPng(bytes))
        return bytes;
    std::vector<std::uint8_t> image;
    // 0x1F is the first byte of a gzip stream and 0x78 the usual first byte of a zlib one; other
    // data is refused without trying to inflate it. Reading bytes[0] relies on the empty check
    // above. The inflated result is not tested for being a PNG.
    if ((bytes[0] == 0x1F || bytes[0] == 0x78) && inflateAny(bytes, image))
        return image;
    ENGINE_LOG_ERROR("PARTICLE: %s: textureImageData does not inflate", name.c_str());
    return {};
}

} // namespace engine
