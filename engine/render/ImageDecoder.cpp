// Pictures also arrive from the network, so the decoder trusts nothing a file claims: only the
// two formats the game ships are decoded, and the header's size is checked before any pixel
// buffer is made (a few bytes can otherwise ask for gigabytes).
#include "engine/render/ImageDecoder.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <SDL.h>
#include <png.h>
#include <webp/decode.h>

#include <algorithm>
#include <sys/stat.h>
#include <vector>

namespace engine {

namespace {

// Turns PNG or WebP bytes into an RGBA32 surface through a chain of gates: the signature picks the
// format, the header gives the size, the size is held against kMaxSide, and only then is a surface
// allocated and filled by libpng or libwebp. decodeFile puts checks of the file's type and length
// in front, before reading it into memory. A failing step returns null and frees a surface already
// made, so the caller owns something only on success.
constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Each shifted byte is widened to unsigned 32 bits first, so a top byte of 0x80 or more does not
// shift into the sign of an int. The bytes 00 00 01 00 give 256.
std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The first chunk of a PNG must be IHDR: 4 bytes length (13), "IHDR", width, height.
bool readPngSize(const std::uint8_t* bytes, std::size_t size, int& width, int& height) {
    // 8 bytes of signature, 4 of length, 4 of type and 4 each for width and height make the 24
    // read here. The signature itself was matched by detect.
    if (size < 24 || bigEndian32(bytes + 8) != 13 || !std::equal(bytes + 12, bytes + 16, "IHDR"))
        return false;
    const std::uint32_t w = bigEndian32(bytes + 16);
    const std::uint32_t h = bigEndian32(bytes + 20);
    // The upper bound keeps the casts to int below in range.
    if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// RGBA32 means the bytes lie as R, G, B, A in memory on any byte order, which is how both decoders
// write them.
SDL_Surface* newRgbaSurface(int width, int height) {
    return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
}

SDL_Surface* decodePng(const std::uint8_t* bytes, std::size_t size, const std::string& name) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) {
        ENGINE_LOG_ERROR("TEXTURE: cannot decode %s: %s", name.c_str(), image.message);
        png_image_free(&image);
        return nullptr;
    }
    // The header was checked already; libpng reads it again, so check what it read.
    if (image.width > static_cast<png_uint_32>(ImageDecoder::kMaxSide) ||
        image.height > static_cast<png_uint_32>(ImageDecoder::kMaxSide)) {
        ENGINE_LOG_ERROR("TEXTURE: cannot decode %s: %ux%u is larger than %dx%d", name.c_str(), image.width,
                         image.height, ImageDecoder::kMaxSide, ImageDecoder::kMaxSide);
        png_image_free(&image);
        return nullptr;
    }
    // Setting this between the two libpng calls makes it convert palette, grey and 16-bit pictures
    // to 8-bit RGBA, with opaque alpha where the file has none.
    image.format = PNG_FORMAT_RGBA;
    SDL_Surface* surface = newRgbaSurface(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!surface) {
        ENGINE_LOG_ERROR("TEXTURE: cannot decode %s: no memory for %ux%u", name.c_str(), image.width, image.height);
        png_image_free(&image);
        return nullptr;
    }
    // libpng counts the stride in components, which for 8-bit channels equals SDL's pitch in
    // bytes.
    if (!png_image_finish_read(&image, nullptr, surface->pixels, surface->pitch, nullptr)) {
        ENGINE_LOG_ERROR("TEXTURE: cannot decode %s: %s", name.c_str(), image.message);
        png_image_free(&image);
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

SDL_Surface* decodeWebP(const std::uint8_t* bytes, std::size_t size, int width, int height, const std::string& name) {
    SDL_Surface* surface = newRgbaSurface(width, height);
    if (!surface) {
        ENGINE_LOG_ERROR("TEXTURE: cannot decode %s: no memory for %dx%d", name.c_str(), width, height);
        return nullptr;
    }
    // At the 4096 by 4096 limit a row takes at least 16384 bytes and the surface 67,108,864.
    // libwebp fails when the picture needs more than the capacity given.
    const std::size_t capacity = static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(height);
    if (!WebPDecodeRGBAInto(bytes, size, static_cast<std::uint8_t*>(surface->pixels), capacity, surface->pitch)) {
        ENGINE_LOG_ERROR("TEXTURE: cannot decode %s: damaged or animated WebP", name.c_str());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

} // namespace

ImageDecoder::Format ImageDecoder::detect(const std::uint8_t* bytes, std::size_t size) {
    if (!bytes)
        return Format::Unknown;
    if (size >= sizeof kPngSignature && std::equal(kPngSignature, kPngSignature + sizeof kPngSignature, bytes))
        return Format::Png;
    // RIFF also opens other kinds of file, such as WAV, so the type at byte 8 decides. Bytes 4 to
    // 7 hold a length and are not compared.
    if (size >= 12 && std::equal(bytes, bytes + 4, "RIFF") && std::equal(bytes + 8, bytes + 12, "WEBP"))
        return Format::WebP;
    return Format::Unknown;
}

bool ImageDecoder::readSize(const std::uint8_t* bytes, std::size_t size, int& width, int& height) {
    switch (detect(bytes, size)) {
    case Format::Png:
        return readPngSize(bytes, size, width, height);
    case Format::WebP:
        return WebPGetInfo(bytes, size, &width, &height) != 0 && width > 0 && height > 0;
    case Format::Unknown:
        return false;
    }
    return false;
}

SDL_Surface* ImageDecoder::decode(const std::uint8_t* bytes, std::size_t size, const std::string& name) {
    const Format format = detect(bytes, size);
    if (format == Format::Unknown) {
        ENGINE_LOG_ERROR("TEXTURE: cannot decode %s: neither PNG nor WebP", name.c_str());
        return nullptr;
    }
    int width = 0;
    int height = 0;
    if (!readSize(bytes, size, width, height)) {
        ENGINE_LOG_ERROR("TEXTURE: cannot decode %s: malformed header", name.c_str());
        return nullptr;
    }
    if (width > kMaxSide || height > kMaxSide) {
        ENGINE_LOG_ERROR("TEXTURE: cannot decode %s: %dx%d is larger than %dx%d", name.c_str(), width, height, kMaxSide,
                         kMaxSide);
        return nullptr;
    }
    // decodePng takes the size from libpng's own reading of the header, while decodeWebP needs the
    // one checked here.
    return format == Format::Png ? decodePng(bytes, size, name) : decodeWebP(bytes, size, width, height, name);
}

SDL_Surface* ImageDecoder::decodeFile(const std::string& fullPath) {
    struct stat info;
    if (fullPath.empty() || ::stat(fullPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        ENGINE_LOG_ERROR("TEXTURE: cannot decode %s: no such file", fullPath.c_str());
        return nullptr;
    }
    // Tested before the file is loaded: 64 << 20 is 67,108,864 bytes, and a file of exactly that
    // size is still read.
    if (static_cast<std::size_t>(info.st_size) > kMaxFileBytes) {
        ENGINE_LOG_ERROR("TEXTURE: cannot decode %s: %lld bytes is more than a picture may have", fullPath.c_str(),
                         static_cast<long long>(info.st_size));
        return nullptr;
    }
    std::vector<std::uint8_t> bytes;
    if (!FileUtils::getInstance()->readDataFromFile(fullPath, bytes))
        return nullptr;
    return decode(bytes.data(), bytes.size(), fullPath);
}

} // namespace engine
