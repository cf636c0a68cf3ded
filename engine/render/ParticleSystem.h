// A particle emitter node driven by a particle property list.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/render/ParticleConfig.h"
#include "engine/render/Renderer.h"

#include <string>
#include <vector>

namespace engine {

class Texture;

class ParticleSystem : public Node {
public:
    // Where live particles stay when the emitter moves.
    enum class PositionType {
        Free,     // world space: a moving emitter or ancestor leaves a trail
        Relative, // the parent's space: moving the parent carries every particle along
        Grouped,  // the emitter's space: all particles move rigidly with it
    };

    // Reads the file through FileUtils; null (logged) when it is missing or malformed. The texture
    // is looked up beside the file (or decoded from the embedded data); without one, particles are
    // drawn as plain squares. Starts emitting at once, placed at the file's source position.
    // Autoreleased.
    static ParticleSystem* create(const std::string& plistFile);
    // From a description already read; folder is where textureFileName is looked up.
    static ParticleSystem* createWithConfig(const ParticleConfig& config, const std::string& folder);
    bool initWithConfig(const ParticleConfig& config, const std::string& folder);
    ~ParticleSystem() override;

    // Stops spawning; live particles carry on until they expire.
    void stopSystem();
    // Kills every particle and starts emitting again from the beginning of the duration.
    void resetSystem();
    // Still spawning (its duration has not run out and it was not stopped).
    bool isActive() const { return m_active; }
    int getParticleCount() const { return static_cast<int>(m_particles.size()); }
    int getTotalParticles() const { return m_config.maxParticles; }
    // Emitted particles per second: maxParticles / particleLifespan.
    float getEmissionRate() const { return m_config.emissionRate(); }

    // Seconds of emitting; negative emits forever.
    void setDuration(float seconds) { m_config.duration = seconds; }
    float getDuration() const { return m_config.duration; }
    // Once it has stopped emitting and its last particle died, it removes itself from its parent.
    void setAutoRemoveOnFinish(bool autoRemove) { m_autoRemoveOnFinish = autoRemove; }
    bool isAutoRemoveOnFinish() const { return m_autoRemoveOnFinish; }
    void setPositionType(PositionType type) { m_positionType = type; }
    PositionType getPositionType() const { return m_positionType; }

    void setTexture(Texture* texture);
    Texture* getTexture() const { return m_texture.get(); }
    void setBlendAdditive(bool additive) { m_blend = additive ? BlendMode::Additive : BlendMode::Normal; }
    bool isBlendAdditive() const { return m_blend == BlendMode::Additive; }
    const ParticleConfig& getConfig() const { return m_config; }

    // Positions of the live particles in world space as drawn with the node's current
    // transform (tests, debugging).
    std::vector<Vec2> getParticleWorldPositions() const;
    // The quads the last draw emitted, four corners a particle (bottom-left, bottom-right,
    // top-right, top-left of the texture) in world space (benches drawing them elsewhere).
    const std::vector<Vertex>& getDrawnVertices() const { return m_vertices; }

    void onEnter() override;
    void onExit() override;
    // One simulation step: spawn, age, move; then the auto-removal check.
    void update(float delta) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    ParticleSystem() = default;

private:
    struct Particle {
        Vec2 position; // relative to the emitter origin at birth
        Vec2 birthOrigin;
        float life = 0; // seconds left
        float totalLife = 0;
        Color4F color, colorDelta; // per second
        float size = 0, sizeDelta = 0;
        float rotation = 0, rotationDelta = 0;
        // gravity mode
        Vec2 velocity;
        float radialAccel = 0, tangentialAccel = 0;
        // radius mode
        float angle = 0;      // degrees
        float angleSpeed = 0; // degrees per second
        float radius = 0, radiusDelta = 0;
    };

    void spawnParticle();
    // The emitter origin in the space the position type measures birth origins in.
    Vec2 currentOrigin() const;
    // Where a particle is drawn in node space, given the origin and the inverse linear part of
    // the transform its space is measured in.
    Vec2 drawPosition(const Particle& particle, Vec2 origin, const AffineTransform& inverseLinear) const;
    AffineTransform originSpaceInverseLinear(const AffineTransform& nodeToWorld) const;

    ParticleConfig m_config;
    RefPtr<Texture> m_texture;
    BlendMode m_blend = BlendMode::Normal;
    PositionType m_positionType = PositionType::Free;
    std::vector<Particle> m_particles;
    float m_emitCarry = 0;
    float m_elapsed = 0;
    bool m_active = true;
    bool m_autoRemoveOnFinish = false;
    std::vector<Vertex> m_vertices; // reused each draw
    std::vector<int> m_indices;
};

} // namespace engine
