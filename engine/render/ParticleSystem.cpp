// Simulation in the y-up space the particle files are authored in, so no axis is negated.
// Emission follows an accumulator: frame-rate independent, and a full pool never builds a burst.
#include "engine/render/ParticleSystem.h"

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {

namespace {

// Reads a particle description, simulates a bounded pool of particles and turns it into quads.
// create parses the property list and passes the result to initWithConfig, which checks it,
// reserves the pool and picks a texture; update then spawns, ages, moves and drops particles. Each
// particle stores an offset from the emitter in node space, plus the emitter's place at birth in
// the space chosen by m_positionType. draw and getParticleWorldPositions join the two through
// drawPosition, so birth origins and the current origin have to be measured in the same space.
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

// Makes one random draw even when spread is 0, so adding or reordering calls changes the values
// later calls receive. Base 2 with spread 0.5 and a draw of -1 gives 1.5.
float variance(float base, float spread) {
    return base + spread * Random::shared().nextMinus1To1();
}
float clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

// Each channel has its own draw, so a spread can shift the hue as well as the brightness. The
// clamp comes after the draw: base 0.9, spread 0.3 and a draw of 1 give 1.2, stored as 1.
Color4F varied(const Color4F& base, const Color4F& spread) {
    return {clamp01(variance(base.r, spread.r)), clamp01(variance(base.g, spread.g)),
            clamp01(variance(base.b, spread.b)), clamp01(variance(base.a, spread.a))};
}

std::uint8_t toByte(float unit) {
    return static_cast<std::uint8_t>(std::lround(clamp01(unit) * 255.0f));
}

// Drops the translation before inverting, because the result is applied to the difference of two
// origins. A difference has no position, and leaving tx and ty in would shift every particle by
// the node's own offset.
AffineTransform linearInverse(const AffineTransform& t) {
    AffineTransform linear = t;
    linear.tx = 0;
    linear.ty = 0;
    return linear.inverse();
}

std::string baseName(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Tries the named file first, then the embedded image, and returns null when neither yields a
// texture. With folder "fx/" and the name "out/fire.png" it looks for "fx/out/fire.png" and then
// "fx/fire.png".
Texture* loadTexture(const ParticleConfig& config, const std::string& folder, const std::string& name) {
    FileUtils* files = FileUtils::getInstance();
    if (!config.textureFileName.empty()) {
        // Exporters sometimes keep the folder they ran in; the image is looked up beside the file too.
        for (const std::string& candidate :
             {folder + config.textureFileName, folder + baseName(config.textureFileName)}) {
            if (!files->isFileExist(candidate))
                continue;
            if (Texture* texture = TextureCache::getInstance()->addImage(candidate))
                return texture;
        }
    }
    if (!config.textureImageData.empty()) {
        // The key is derived from the encoded text, so systems carrying the same embedded image
        // share one cached texture and skip the decoding.
        const std::string key = "particle-data:" + std::to_string(std::hash<std::string>{}(config.textureImageData));
        if (Texture* cached = TextureCache::getInstance()->getTextureForKey(key))
            return cached;
        std::vector<std::uint8_t> bytes = ParticleConfig::decodeImageData(config.textureImageData, name);
        if (!bytes.empty()) {
            if (Texture* texture = Texture::createWithData(bytes.data(), bytes.size(), name)) {
                TextureCache::getInstance()->addTexture(texture, key);
                return texture;
            }
        }
    }
    ENGINE_LOG_WARN("PARTICLE: %s: no usable texture (\"%s\"); drawing plain squares", name.c_str(),
                    config.textureFileName.c_str());
    return nullptr;
}

} // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(plistFile);
    if (path.empty()) {
        ENGINE_LOG_ERROR("PARTICLE: cannot find %s", plistFile.c_str());
        return nullptr;
    }
    ValueMap map;
    if (!files->readValueMapFromFile(path, map)) {
        ENGINE_LOG_ERROR("PARTICLE: %s is not a property-list dictionary", plistFile.c_str());
        return nullptr;
    }
    std::optional<ParticleConfig> config = ParticleConfig::fromValueMap(map, plistFile);
    if (!config)
        return nullptr;
    // The folder keeps its trailing slash because loadTexture appends file names to it directly:
    // "fx/fire.plist" gives "fx/", and a bare "fire.plist" gives an empty folder.
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return createWithConfig(*config, folder);
}

// The object is built here because the constructor is protected; the helper receives a finished
// instance and the init step to run on it.
ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, const std::string& folder) {
    return initAndAutorelease(new ParticleSystem(),
                              [&](ParticleSystem* system) { return system->initWithConfig(config, folder); });
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config, const std::string& folder) {
    // Both values feed emissionRate, which divides by lifespan, and update divides by that rate in
    // turn, so zero in either would break the emission arithmetic. The negated comparison also
    // rejects a NaN lifespan.
    if (config.maxParticles <= 0 || !(config.lifespan > 0)) {
        ENGINE_LOG_ERROR("PARTICLE: %s: needs a positive pool size and lifespan", config.configName.c_str());
        return false;
    }
    if (!Node::init())
        return false;
    m_config = config;
    // update never lets the pool grow past maxParticles, so this one reservation is enough and
    // spawning does not reallocate.
    m_particles.reserve(static_cast<std::size_t>(config.maxParticles));
    m_blend = config.isAdditive() ? BlendMode::Additive : BlendMode::Normal;
    const std::string name = config.configName.empty() ? folder + "(particles)" : config.configName;
    m_texture = loadTexture(config, folder, name);
    setPosition(config.sourcePosition);
    return true;
}

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::setTexture(Texture* texture) {
    m_texture = texture;
}

// Also called by update when the duration runs out. m_elapsed is kept; resetSystem is what rewinds
// it.
void ParticleSystem::stopSystem() {
    m_active = false;
    m_emitCarry = 0;
}

// Clearing the vector keeps its capacity, so the reservation made in initWithConfig still holds
// after a restart.
void ParticleSystem::resetSystem() {
    m_active = true;
    m_elapsed = 0;
    m_emitCarry = 0;
    m_particles.clear();
}

// Simulation is tied to being on stage. The pool and the timers are left alone here and in onExit,
// so a node that comes back resumes where it stopped.
void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// Free answers in world space, Relative in the parent's space. Grouped has no use for an origin
// and gets zero, which drawPosition ignores.
Vec2 ParticleSystem::currentOrigin() const {
    switch (m_positionType) {
    case PositionType::Free:
        return getNodeToWorldTransform().apply(Vec2());
    case PositionType::Relative:
        return getNodeToParentTransform().apply(Vec2());
    case PositionType::Grouped:
        break;
    }
    return Vec2();
}

// Fills in everything except birthOrigin, which the caller must set afterwards. The start and end
// values are drawn once here and turned into constant rates, so update only has to add them up:
// red going from 1 to 0 over 2 seconds gets a delta of -0.5.
void ParticleSystem::spawnParticle() {
    const ParticleConfig& c = m_config;
    Particle p;
    p.totalLife = std::max(0.0f, variance(c.lifespan, c.lifespanVariance));
    p.life = p.totalLife;
    // Deltas are per second of life; a zero life dies on its first step, so any divisor works.
    const float life = std::max(p.totalLife, 1e-6f);
    // This scatter lasts in gravity mode only; radius mode replaces the position further down with
    // one computed from angle and radius.
    p.position = Vec2(variance(0, c.sourcePositionVariance.x), variance(0, c.sourcePositionVariance.y));

    p.color = varied(c.startColor, c.startColorVariance);
    const Color4F end = varied(c.finishColor, c.finishColorVariance);
    p.colorDelta = {(end.r - p.color.r) / life, (end.g - p.color.g) / life, (end.b - p.color.b) / life,
                    (end.a - p.color.a) / life};

    p.size = std::max(0.0f, variance(c.startSize, c.startSizeVariance));
    // With -1 the size stays constant and finishSizeVariance is not applied. Other values are
    // floored at zero so the size never heads for a negative target.
    const float endSize = c.finishSize == -1 ? p.size : std::max(0.0f, variance(c.finishSize, c.finishSizeVariance));
    p.sizeDelta = (endSize - p.size) / life;

    p.rotation = variance(c.rotationStart, c.rotationStartVariance);
    p.rotationDelta = (variance(c.rotationEnd, c.rotationEndVariance) - p.rotation) / life;

    const float angle = variance(c.angle, c.angleVariance);
    if (c.mode == ParticleConfig::Mode::Gravity) {
        const float speed = variance(c.speed, c.speedVariance);
        // Angles are counter-clockwise from the x axis: 90 degrees at speed 100 gives a velocity
        // of (0, 100), straight up.
        p.velocity = Vec2(std::cos(angle * kDegreesToRadians), std::sin(angle * kDegreesToRadians)) * speed;
        p.radialAccel = variance(c.radialAccel, c.radialAccelVariance);
        p.tangentialAccel = variance(c.tangentialAccel, c.tangentialAccelVariance);
        // Rotation is stored clockwise, hence the minus. A particle flying straight up gets -90,
        // which draw negates again into a quarter turn counter-clockwise.
        if (c.rotationIsDir)
            p.rotation = -std::atan2(p.velocity.y, p.velocity.x) / kDegreesToRadians;
    } else {
        p.angle = angle;
        p.radius = variance(c.maxRadius, c.maxRadiusVariance);
        // A minRadius of -1 keeps the starting radius, giving a plain orbit, and skips
        // minRadiusVariance.
        const float endRadius = c.minRadius == -1 ? p.radius : variance(c.minRadius, c.minRadiusVariance);
        p.radiusDelta = (endRadius - p.radius) / life;
        p.angleSpeed = variance(c.rotatePerSecond, c.rotatePerSecondVariance);
        // The minus sign matches the runtimes the effects were authored for: 90 degrees starts below.
        p.position = Vec2(std::cos(angle * kDegreesToRadians), std::sin(angle * kDegreesToRadians)) * -p.radius;
    }
    m_particles.push_back(p);
}

// Spawning comes before ageing, so a new particle is aged and moved by the full delta in the step
// that creates it.
void ParticleSystem::update(float delta) {
    if (m_active) {
        const int count = getParticleCount();
        if (count < m_config.maxParticles) {
            const float rate = m_config.emissionRate();
            // The carry is unspent time in seconds and grows only while there is room in the pool.
            // With 100 particles and a lifespan of 2 the rate is 50; a step of 0.03 is worth 1.5
            // particles, so one is spawned, 0.02 is spent and 0.01 waits for the next step.
            m_emitCarry += delta;
            const int spawn = std::min(m_config.maxParticles - count, static_cast<int>(std::floor(m_emitCarry * rate)));
            if (spawn > 0) {
                // Read once per step, so all particles of a batch share one birth origin.
                const Vec2 origin = currentOrigin();
                for (int i = 0; i < spawn; ++i) {
                    spawnParticle();
                    m_particles.back().birthOrigin = origin;
                }
                m_emitCarry -= static_cast<float>(spawn) / rate;
            }
        }
        m_elapsed += delta;
        // Tested after spawning, so the step that crosses the limit still emits. A duration of 0
        // therefore gives one emitting step, and a negative one never ends.
        if (m_config.duration >= 0 && m_elapsed > m_config.duration)
            stopSystem();
    }

    const bool gravityMode = m_config.mode == ParticleConfig::Mode::Gravity;
    for (std::size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.life -= delta;
        if (p.life <= 0) {
            // The last particle fills the gap and i stays put, so the moved one is still processed
            // in this pass. Removal is cheap but changes the order in which particles are drawn.
            p = m_particles.back();
            m_particles.pop_back();
            continue;
        }
        if (gravityMode) {
            const float length = p.position.length();
            // A particle exactly on its origin has no outward direction; the zero vector avoids
            // dividing by zero and leaves gravity as the only pull.
            const Vec2 radial = length > 0 ? p.position / length : Vec2();
            // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1). A
            // positive tangential value thus curves particles counter-clockwise.
            const Vec2 tangential(-radial.y, radial.x);
            p.velocity += (m_config.gravity + radial * p.radialAccel + tangential * p.tangentialAccel) * delta;
            // Uses the velocity just updated above; swapping the two lines would change every
            // trajectory.
            p.position += p.velocity * delta;
        } else {
            p.angle += p.angleSpeed * delta;
            p.radius += p.radiusDelta * delta;
            p.position = Vec2(std::cos(p.angle * kDegreesToRadians), std::sin(p.angle * kDegreesToRadians)) * -p.radius;
        }
        p.color.r += p.colorDelta.r * delta;
        p.color.g += p.colorDelta.g * delta;
        p.color.b += p.colorDelta.b * delta;
        p.color.a += p.colorDelta.a * delta;
        p.size = std::max(0.0f, p.size + p.sizeDelta * delta);
        p.rotation += p.rotationDelta * delta;
        ++i;
    }

    // Runs after the ageing loop, so the system can leave in the same step in which its last
    // particle dies. Without a parent there is nothing to leave.
    if (m_autoRemoveOnFinish && !m_active && m_particles.empty() && getParent()) {
        unscheduleUpdate();
        // We may be the last owner's only reference: survive until the frame's pool drains.
        retain();
        autorelease();
        removeFromParent();
    }
}

AffineTransform ParticleSystem::originSpaceInverseLinear(const AffineTransform& nodeToWorld) const {
    switch (m_positionType) {
    case PositionType::Free:
        return linearInverse(nodeToWorld);
    case PositionType::Relative:
        return linearInverse(getNodeToParentTransform());
    case PositionType::Grouped:
        break;
    }
    return AffineTransform::identity();
}

// Adds how far the emitter has moved since birth, converted to node units. At scale 2, an emitter
// that moved 10 to the right in world space gives an offset of -10, which becomes -5 here and -10
// again under the node transform, so the particle stays where it was.
Vec2 ParticleSystem::drawPosition(const Particle& particle, Vec2 origin, const AffineTransform& inverseLinear) const {
    if (m_positionType == PositionType::Grouped)
        return particle.position;
    return particle.position + inverseLinear.apply(particle.birthOrigin - origin);
}

// Repeats the placement steps of draw and has to change along with it. Particles that draw skips
// for zero size or alpha are still listed.
std::vector<Vec2> ParticleSystem::getParticleWorldPositions() const {
    const AffineTransform nodeToWorld = getNodeToWorldTransform();
    const Vec2 origin = m_positionType == PositionType::Free ? nodeToWorld.apply(Vec2()) : currentOrigin();
    const AffineTransform inverseLinear = originSpaceInverseLinear(nodeToWorld);
    std::vector<Vec2> positions;
    positions.reserve(m_particles.size());
    for (const Particle& p : m_particles)
        positions.push_back(nodeToWorld.apply(drawPosition(p, origin, inverseLinear)));
    return positions;
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const std::uint8_t opacity = getDisplayedOpacity();
    if (m_particles.empty() || opacity == 0)
        return;
    // Free takes the origin from the transform passed in, so the origin, the inverse and the final
    // vertices all come from the same matrix.
    const Vec2 origin = m_positionType == PositionType::Free ? nodeToWorld.apply(Vec2()) : currentOrigin();
    const AffineTransform inverseLinear = originSpaceInverseLinear(nodeToWorld);
    const Color3B& tint = getDisplayedColor();

    m_vertices.clear();
    m_indices.clear();
    for (const Particle& p : m_particles) {
        if (p.size <= 0)
            continue;
        const Vec2 centre = drawPosition(p, origin, inverseLinear);
        const Color4B color{toByte(p.color.r * tint.r / 255.0f), toByte(p.color.g * tint.g / 255.0f),
                            toByte(p.color.b * tint.b / 255.0f), toByte(p.color.a * opacity / 255.0f)};
        // Tested after node opacity and rounding, so a particle too faint to register in a byte
        // costs no vertices.
        if (color.a == 0)
            continue;
        // Spin is clockwise on screen, so the corners turn by the negative angle in y-up space.
        const float radians = -p.rotation * kDegreesToRadians;
        const float cosine = std::cos(radians), sine = std::sin(radians);
        const float half = p.size / 2;
        const Vec2 corners[4] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
        // The texture's v axis runs downwards while y points up, so the lower corners take v = 1.
        const Vec2 texCoords[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        const int base = static_cast<int>(m_vertices.size());
        for (int k = 0; k < 4; ++k) {
            const Vec2 local(centre.x + corners[k].x * cosine - corners[k].y * sine,
                             centre.y + corners[k].x * sine + corners[k].y * cosine);
            m_vertices.push_back({nodeToWorld.apply(local), color, texCoords[k]});
        }
        // Two triangles share the diagonal from corner 0 to corner 2. For the second quad base is
        // 4, giving 4, 5, 6 and 4, 6, 7.
        for (int k : {0, 1, 2, 0, 2, 3})
            m_indices.push_back(base + k);
    }
    if (m_indices.empty())
        return;
    renderer.drawTriangles(m_texture.get(), m_vertices.data(), static_cast<int>(m_vertices.size()), m_indices.data(),
                           static_cast<int>(m_indices.size()), m_blend);
}

} // namespace engine
