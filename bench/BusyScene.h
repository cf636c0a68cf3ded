// The busy game frame the render benchmarks draw: a full-screen background, two 600 x 600
// pictures with soft round edges, 30 labels and 500 moving additive particles.
#pragma once

#include <vector>

namespace engine {
class Label;
class ParticleSystem;
class Scene;
class Sprite;
class Texture;
} // namespace engine

struct BusyScene {
    // Builds the scene (retained) with its particle pool filled; release() lets it go.
    static BusyScene create();
    void release();
    // One frame of particle movement, as in play.
    void update();

    engine::Scene* scene = nullptr;
    engine::Texture* background = nullptr; // also the copy yardstick's source
    std::vector<engine::Sprite*> sprites;  // the background first, then the two pictures
    std::vector<engine::Label*> labels;
    engine::ParticleSystem* sparks = nullptr;
};
