// Picture decoding of downloaded bytes.
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::setLogLevel(engine::LogLevel::Silent);
    engine::Texture::createWithData(data, size, "picture");
    // The picture is not kept, so draining here stops autoreleased objects from piling up from
    // input to input.
    engine::AutoreleasePool::current().drain();
    return 0;
}
