/*
 * Builds a scene from textures painted in code and text in a system font, and keeps plain pointers
 * to the nodes a benchmark works with. create() retains the scene, adds the nodes back to front
 * and then steps the particles through update(), so the first drawn frame already carries a full
 * load. update() dereferences the particle system, so it needs a scene from create() that has not
 * been released.
 */
#include "BusyScene.h"

#include "engine/core/Scene.h"
#include "engine/render/Label.h"
#include "engine/render/ParticleConfig.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

using namespace engine;

namespace {

// An RGBA picture with a gradient and, when rounded, a soft circular alpha edge.
Texture* makeTexture(int width, int height, bool rounded) {
    // RGBA32 means the bytes lie in memory as R, G, B, A on either byte order, which the indexes 0
    // to 3 below rely on.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by pitch, in bytes, because SDL may pad a row beyond width * 4.
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < width; ++x) {
            float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(width) * 2 - 1;
            float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(height) * 2 - 1;
            // Alpha is full up to radius 0.75 and falls to 0 at radius 1: at 0.9 it is 0.4, stored
            // as 102.
            float edge = rounded ? std::clamp((1 - std::sqrt(dx * dx + dy * dy)) * 4, 0.0f, 1.0f) : 1.0f;
            row[x * 4 + 0] = static_cast<std::uint8_t>(x * 255 / width);
            row[x * 4 + 1] = static_cast<std::uint8_t>(y * 255 / height);
            row[x * 4 + 2] = 160;
            row[x * 4 + 3] = static_cast<std::uint8_t>(edge * 255);
        }
    }
    return Texture::createWithSurface(surface);
}

ParticleConfig sparkConfig() {
    ParticleConfig config;
    config.maxParticles = 500;
    config.duration = -1;
    config.lifespan = 2;
    config.lifespanVariance = 0.2f;
    config.angle = 90;
    // With 90 as the middle, this spreads directions from -90 to 270, a full circle.
    config.angleVariance = 180;
    config.speed = 150;
    config.speedVariance = 50;
    config.gravity = Vec2(0, -50);
    config.startSize = 32;
    config.startSizeVariance = 8;
    config.finishSize = 16;
    config.rotationEnd = 180;
    config.startColor = Color4F{1, 0.8f, 0.3f, 1};
    config.finishColor = Color4F{1, 0.2f, 0.1f, 0.2f};
    config.blendDestination = 1; // additive
    return config;
}

} // namespace

BusyScene BusyScene::create() {
    BusyScene busy;
    busy.scene = Scene::create();
    busy.scene->retain();
    busy.background = makeTexture(1280, 720, false);
    Sprite* backgroundSprite = Sprite::createWithTexture(busy.background);
    backgroundSprite->setPosition(640, 360);
    busy.scene->addChild(backgroundSprite);
    busy.sprites.push_back(backgroundSprite);
    Texture* picture = makeTexture(600, 600, true);
    for (float x : {330.0f, 950.0f}) {
        Sprite* sprite = Sprite::createWithTexture(picture);
        sprite->setPosition(x, 360);
        busy.scene->addChild(sprite);
        busy.sprites.push_back(sprite);
    }
    // Six columns by five rows: i = 29 lands at (1120, 600) and reads "Score 2073".
    for (int i = 0; i < 30; ++i) {
        Label* label = Label::createWithSystemFont("Score " + std::to_string(1000 + i * 37), "Helvetica", 28);
        label->setPosition(120.0f + static_cast<float>(i % 6) * 200, 80.0f + static_cast<float>(i / 6) * 130);
        busy.scene->addChild(label);
        busy.labels.push_back(label);
    }
    busy.sparks = ParticleSystem::createWithConfig(sparkConfig(), "");
    busy.sparks->setTexture(makeTexture(32, 32, true));
    busy.sparks->setPosition(640, 360);
    busy.scene->addChild(busy.sparks);
    // Fill the pool: two lifespans of simulation at 60 frames per second.
    for (int frame = 0; frame < 240; ++frame)
        busy.update();
    return busy;
}

// A copied BusyScene shares the one retain, so just one copy may release it; a second call on the
// same object finds null and skips the scene.
void BusyScene::release() {
    if (scene)
        scene->release();
    *this = BusyScene();
}

void BusyScene::update() {
    sparks->update(1.0f / 60.0f);
}
