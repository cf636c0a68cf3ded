// Decodes PNG and WebP pictures, chosen by their signature, with a size limit read from the header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct SDL_Surface;

namespace engine {

class ImageDecoder {
public:
    // Pictures larger than this on either side are refused before any pixel is decoded.
    static constexpr int kMaxSide = 4096;
    // Files larger than this are not read at all (the largest picture the limit allows is far smaller).
    static constexpr std::size_t kMaxFileBytes = 64u << 20;

    enum class Format { Unknown, Png, WebP };

    // The format the first bytes announce; Unknown for anything but PNG and WebP.
    static Format detect(const std::uint8_t* bytes, std::size_t size);
    // The size stated in the header; false when the header is missing or malformed.
    static bool readSize(const std::uint8_t* bytes, std::size_t size, int& width, int& height);

    // An RGBA32 surface the caller owns, or null with one "TEXTURE: <name> ..." line saying why.
    static SDL_Surface* decode(const std::uint8_t* bytes, std::size_t size, const std::string& name);
    // Reads a whole file (a full path) and decodes it as above.
    static SDL_Surface* decodeFile(const std::string& fullPath);
};

} // namespace engine
