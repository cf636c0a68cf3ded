// Atlas property lists over a fixed 64 x 64 image, and sprites made from their frames.
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "fuzz/FuzzSupport.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>

// Writes the image once, before the first input, so that lists naming atlas.png have a real
// picture to load. The first workDir call also sets up the private folder and the silent, offline
// engine.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface || IMG_SavePNG(surface, (fuzz::workDir() + "atlas.png").c_str()) != 0)
        std::abort();
    SDL_FreeSurface(surface);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::writeFile("atlas.plist", data, size);
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    if (cache->addSpriteFramesWithFile("atlas.plist")) {
        // Frame names come from the input, so only lists that use one of these four names reach
        // sprite creation.
        for (const char* name : {"atlas.png", "a.png", "0.png", "picture.png"})
            if (engine::SpriteFrame* frame = cache->getSpriteFrameByName(name))
                engine::Sprite::createWithSpriteFrame(frame);
    }
    // Both caches are dropped and the pool is drained after each input, so frames, textures and
    // autoreleased sprites do not carry over into the next one.
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::AutoreleasePool::current().drain();
    return 0;
}
