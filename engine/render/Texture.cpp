// Decoded pictures as CPU surfaces and their per-renderer uploads.
#include "engine/render/Texture.h"

#include "engine/base/Log.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareRasterizer.h"

#include <SDL.h>

#include <algorithm>
#include <unordered_set>

namespace engine {

namespace {

// Every live texture, so a renderer going away can drop its uploads from all of them.
std::unordered_set<Texture*>& liveTextures() {
    // A function-local static is built on first use, so it does not depend on the initialisation
    // order of other globals.
    static std::unordered_set<Texture*> textures;
    return textures;
}

// Takes ownership of surface: it is either returned as it is or freed after conversion, so callers
// must go on with the returned pointer only. A failed conversion gives null, with the input
// already freed.
SDL_Surface* toArgb(SDL_Surface* surface) {
    if (!surface)
        return nullptr;
    if (surface->format->format == SDL_PIXELFORMAT_ARGB8888)
        return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    return converted;
}

} // namespace

Texture* Texture::createWithFile(const std::string& fullPath) {
    SDL_Surface* surface = ImageDecoder::decodeFile(fullPath);
    if (!surface)
        return nullptr;
    Texture* texture = createWithSurface(surface);
    if (texture)
        texture->m_path = fullPath;
    return texture;
}

// The name also becomes the texture's path; TextureCache::addImage replaces it afterwards with the
// full path.
Texture* Texture::createWithData(const void* bytes, std::size_t size, const std::string& name) {
    SDL_Surface* surface = ImageDecoder::decode(static_cast<const std::uint8_t*>(bytes), size, name);
    if (!surface)
        return nullptr;
    Texture* texture = createWithSurface(surface);
    if (texture)
        texture->m_path = name;
    return texture;
}

// The surface is consumed even when null is returned. The new texture is autoreleased, so whoever
// wants to keep it must take a reference.
Texture* Texture::createWithSurface(SDL_Surface* surface) {
    surface = toArgb(surface);
    if (!surface)
        return nullptr;
    auto* texture = new Texture();
    texture->setSurface(surface);
    liveTextures().insert(texture);
    texture->autorelease();
    return texture;
}

// Leaves the live set first, so forgetRenderer can no longer reach a texture that is being torn
// down.
Texture::~Texture() {
    liveTextures().erase(this);
    dropUploads();
    if (m_surface) {
        // Software renderers paint recorded draws later: those reading these pixels land now.
        SoftwareRasterizer::flushAllReading(m_surface->pixels);
        SDL_FreeSurface(m_surface);
    }
    if (m_rgbaCopy)
        SDL_FreeSurface(m_rgbaCopy);
}

// Takes ownership of surface and recomputes everything derived from the pixels: size, opacity and
// the RGBA copy. Recorded draws that read the old pixels must be flushed before those are freed.
// Passing the current surface again is allowed and does not free it.
void Texture::setSurface(SDL_Surface* surface) {
    if (m_surface)
        SoftwareRasterizer::flushAllReading(m_surface->pixels);
    if (m_surface && m_surface != surface)
        SDL_FreeSurface(m_surface);
    if (m_rgbaCopy)
        SDL_FreeSurface(m_rgbaCopy);
    m_rgbaCopy = nullptr;
    m_surface = surface;
    m_width = surface ? surface->w : 0;
    m_height = surface ? surface->h : 0;
    // The CPU copy is only ever read or uploaded, never blended itself.
    if (surface)
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    // Assumes opaque until a pixel proves otherwise; no surface counts as not opaque. Alpha is the
    // top byte of an ARGB8888 value, so 0x80FF0000 gives 128 and ends the scan. The pitch is in
    // bytes, hence the row address is computed on a byte pointer.
    m_opaque = surface != nullptr;
    for (int y = 0; surface && m_opaque && y < m_height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                                 y * surface->pitch);
        for (int x = 0; x < m_width; ++x)
            if ((row[x] >> 24) != 255) {
                m_opaque = false;
                break;
            }
    }
}

// When there is nothing to show, the old pixels and uploads stay in use.
void Texture::updateWithSurface(SDL_Surface* surface) {
    surface = toArgb(surface);
    if (!surface) {
        ENGINE_LOG_WARN("TEXTURE: update of %s with no pixels ignored", m_path.c_str());
        return;
    }
    dropUploads();
    setSurface(surface);
    // New pixels get a fresh attempt at uploading after an earlier failure.
    m_uploadFailed = false;
}

SDL_Surface* Texture::getSurface() {
    // A failed conversion leaves the copy null, so the next call tries again.
    if (!m_rgbaCopy && m_surface)
        m_rgbaCopy = SDL_ConvertSurfaceFormat(m_surface, SDL_PIXELFORMAT_RGBA32, 0);
    return m_rgbaCopy;
}

void Texture::setAntiAliased(bool smooth) {
    m_smooth = smooth;
    // Existing uploads are changed here because getSdlTexture returns them as they are; later ones
    // pick up m_smooth when they are created.
    for (const Upload& upload : m_uploads)
        SDL_SetTextureScaleMode(upload.texture, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

SDL_Texture* Texture::getSdlTexture(Renderer& renderer) {
    unsigned id = renderer.getId();
    for (const Upload& upload : m_uploads)
        if (upload.rendererId == id)
            return upload.texture;
    // A failure is remembered, so a texture drawn every frame does not retry and log each time.
    // updateWithSurface clears the flag.
    if (!m_surface || m_uploadFailed)
        return nullptr;
    // ARGB8888 is what the targets use: the software renderer then blends with its fast
    // same-format blitters instead of the generic per-channel one (several times slower).
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer.getSdlRenderer(), m_surface);
    if (!texture) {
        m_uploadFailed = true;
        ENGINE_LOG_ERROR("TEXTURE: cannot upload %s (%dx%d): %s", m_path.c_str(), m_width, m_height, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(texture, m_smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    m_uploads.push_back(Upload{id, texture});
    return texture;
}

// Needs the renderers still alive: SDL frees a renderer's textures along with it, and the stored
// pointers would then dangle.
void Texture::dropUploads() {
    for (const Upload& upload : m_uploads)
        SDL_DestroyTexture(upload.texture);
    m_uploads.clear();
}

// Must run before the SDL renderer is destroyed, for the same reason. Uploads for other renderers
// stay, and the CPU pixels remain available for a new upload.
void Texture::forgetRenderer(unsigned rendererId) {
    for (Texture* texture : liveTextures()) {
        auto& uploads = texture->m_uploads;
        for (auto it = uploads.begin(); it != uploads.end();) {
            if (it->rendererId == rendererId) {
                SDL_DestroyTexture(it->texture);
                it = uploads.erase(it);
            } else {
                ++it;
            }
        }
    }
}

std::size_t Texture::liveTextureCount() {
    return liveTextures().size();
}

} // namespace engine
