// Particle descriptions: read, then a second of emission and movement.
#include "engine/base/AutoreleasePool.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The bytes go through a file because the particle system is created from a file name.
    fuzz::writeFile("particle.plist", data, size);
    if (engine::ParticleSystem* system = engine::ParticleSystem::create("particle.plist")) {
        for (int frame = 0; frame < 60; ++frame)
            system->update(1.0f / 60);
    }
    // Draining first lets go of the autoreleased system before its texture cache is destroyed, so
    // the next input starts fresh.
    engine::AutoreleasePool::current().drain();
    engine::TextureCache::destroyInstance();
    return 0;
}
