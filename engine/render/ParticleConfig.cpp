// Particle files are written by several tools with varying key spellings, hence the lowercase lookup.
#include "engine/render/ParticleConfig.h"

#include "engine/base/Log.h"
#include "engine/platform/PlistBase64.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <map>

namespace engine {

namespace {

class Keys {
public:
    explicit Keys(const ValueMap& map) {
        for (const auto& [key, value] : map) {
            std::string lower = key;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            m_values.emplace(std::move(lower), &value);
        }
    }
    // key must be lowercase.
    const Value* find(const std::string& key) const {
        auto found = m_values.find(key);
        return found == m_values.end() ? nullptr : found->second;
    }
    bool has(const std::string& key) const { return find(key) != nullptr; }
    float real(const std::string& key, float fallback = 0) const {
        const Value* v = find(key);
        return v ? v->asFloat() : fallback;
    }
    int integer(const std::string& key, int fallback = 0) const {
        const Value* v = find(key);
        return v ? static_cast<int>(v->asDouble()) : fallback;
    }
    std::string text(const std::string& key) const {
        const Value* v = find(key);
        return v ? v->asString() : std::string();
    }
    Color4F color(const std::string& prefix) const {
        return {real(prefix + "red"), real(prefix + "green"), real(prefix + "blue"), real(prefix + "alpha")};
    }

private:
    std::map<std::string, const Value*> m_values;
};

// windowBits 15 + 32 lets zlib detect either the gzip or the zlib wrapper.
bool inflateAny(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out) {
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
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            break; // truncated input
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END;
}

bool isPng(const std::vector<std::uint8_t>& bytes) {
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return bytes.size() >= sizeof kSignature && std::equal(kSignature, kSignature + sizeof kSignature, bytes.begin());
}

} // namespace

std::optional<ParticleConfig> ParticleConfig::fromValueMap(const ValueMap& map, const std::string& name) {
    Keys keys(map);
    ParticleConfig c;

    c.maxParticles = keys.integer("maxparticles");
    if (c.maxParticles <= 0) {
        ENGINE_LOG_ERROR("PARTICLE: %s: maxParticles is missing or not positive", name.c_str());
        return std::nullopt;
    }
    c.lifespan = keys.real("particlelifespan");
    c.lifespanVariance = keys.real("particlelifespanvariance");
    if (!(c.lifespan > 0)) {
        ENGINE_LOG_ERROR("PARTICLE: %s: particleLifespan is missing or not positive", name.c_str());
        return std::nullopt;
    }
    const int emitterType = keys.integer("emittertype");
    if (emitterType != 0 && emitterType != 1) {
        ENGINE_LOG_ERROR("PARTICLE: %s: unknown emitterType %d", name.c_str(), emitterType);
        return std::nullopt;
    }
    c.mode = emitterType == 1 ? Mode::Radius : Mode::Gravity;

    c.configName = keys.text("configname");
    if (!keys.has("duration"))
        ENGINE_LOG_WARN("PARTICLE: %s: no duration; it emits for one step", name.c_str());
    c.duration = keys.real("duration");
    c.angle = keys.real("angle");
    c.angleVariance = keys.real("anglevariance");
    c.sourcePosition = Vec2(keys.real("sourcepositionx"), keys.real("sourcepositiony"));
    c.sourcePositionVariance = Vec2(keys.real("sourcepositionvariancex"), keys.real("sourcepositionvariancey"));

    c.speed = keys.real("speed");
    c.speedVariance = keys.real("speedvariance");
    c.gravity = Vec2(keys.real("gravityx"), keys.real("gravityy"));
    c.radialAccel = keys.real("radialacceleration");
    c.radialAccelVariance = keys.real("radialaccelvariance");
    c.tangentialAccel = keys.real("tangentialacceleration");
    c.tangentialAccelVariance = keys.real("tangentialaccelvariance");
    if (const Value* v = keys.find("rotationisdir"))
        c.rotationIsDir = v->asBool();

    c.maxRadius = keys.real("maxradius");
    c.maxRadiusVariance = keys.real("maxradiusvariance");
    c.minRadius = keys.real("minradius");
    c.minRadiusVariance = keys.real("minradiusvariance");
    c.rotatePerSecond = keys.real("rotatepersecond");
    c.rotatePerSecondVariance = keys.real("rotatepersecondvariance");

    c.startSize = keys.real("startparticlesize");
    c.startSizeVariance = keys.real("startparticlesizevariance");
    c.finishSize = keys.real("finishparticlesize");
    c.finishSizeVariance = keys.real("finishparticlesizevariance");
    c.rotationStart = keys.real("rotationstart");
    c.rotationStartVariance = keys.real("rotationstartvariance");
    c.rotationEnd = keys.real("rotationend");
    c.rotationEndVariance = keys.real("rotationendvariance");

    c.startColor = keys.color("startcolor");
    c.startColorVariance = keys.color("startcolorvariance");
    c.finishColor = keys.color("finishcolor");
    c.finishColorVariance = keys.color("finishcolorvariance");
    if (c.startColor.a == 0 && c.startColorVariance.a == 0 && c.finishColor.a == 0 && c.finishColorVariance.a == 0)
        ENGINE_LOG_WARN("PARTICLE: %s: every alpha is 0; its particles are invisible", name.c_str());

    if (!keys.has("blendfuncsource") && !keys.has("blendfuncdestination")) {
        ENGINE_LOG_WARN("PARTICLE: %s: no blend function; using normal alpha blending", name.c_str());
    } else {
        c.blendSource = keys.integer("blendfuncsource");
        c.blendDestination = keys.integer("blendfuncdestination");
    }
    if (keys.has("ycoordflipped") && keys.integer("ycoordflipped") == -1)
        ENGINE_LOG_WARN("PARTICLE: %s: yCoordFlipped -1 is not supported; read as 1", name.c_str());

    c.textureFileName = keys.text("texturefilename");
    c.textureImageData = keys.text("textureimagedata");
    return c;
}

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
    if ((bytes[0] == 0x1F || bytes[0] == 0x78) && inflateAny(bytes, image))
        return image;
    ENGINE_LOG_ERROR("PARTICLE: %s: textureImageData does not inflate", name.c_str());
    return {};
}

} // namespace engine
