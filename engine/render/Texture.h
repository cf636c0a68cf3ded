// A decoded image kept as a CPU surface in the renderers' own ARGB8888 order, uploaded lazily to
// each renderer that draws it.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <string>
#include <vector>

struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Renderer;

class Texture : public Ref {
public:
    // Decodes a PNG or WebP file (a full path), at most ImageDecoder::kMaxSide on each side; null and
    // one "TEXTURE: ..." line on failure. Autoreleased.
    static Texture* createWithFile(const std::string& fullPath);
    // Decodes an image held in memory; name is used in log lines only.
    static Texture* createWithData(const void* bytes, std::size_t size, const std::string& name);
    // Takes ownership of surface (any format; converted to ARGB8888). Null surface gives null.
    static Texture* createWithSurface(SDL_Surface* surface);
    ~Texture() override;

    // Replaces the pixels (labels re-rendering their text); takes ownership of surface.
    // Uploaded copies are dropped and made again on next use.
    void updateWithSurface(SDL_Surface* surface);

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    Size getContentSize() const { return Size(static_cast<float>(m_width), static_cast<float>(m_height)); }
    // The full path it was loaded from; empty for textures made from surfaces.
    const std::string& getPath() const { return m_path; }
    void setPath(const std::string& path) { m_path = path; }
    // The name the game asked the cache for, when the file chooser picked another
    // file for it (a language's own picture); else empty.
    const std::string& getRequestedName() const { return m_requestedName; }
    void setRequestedName(const std::string& name) { m_requestedName = name; }

    // The pixels as ARGB8888, the order the software rasteriser reads and SDL targets use; owned
    // by the texture.
    const SDL_Surface* getPixels() const { return m_surface; }
    // A copy of the pixels as RGBA32 (bytes R, G, B, A) for tests; made on first call, owned by
    // the texture and dropped with the pixels. Null if the conversion fails.
    SDL_Surface* getSurface();

    // Every pixel fully opaque: normal blending can then be a plain copy.
    bool isOpaque() const { return m_opaque; }

    // Smooth (linear) sampling by default; nearest for pixel-exact images.
    void setAntiAliased(bool smooth);
    bool isAntiAliased() const { return m_smooth; }

    // The renderer's copy of the pixels, created on first use; null on failure (logged once).
    SDL_Texture* getSdlTexture(Renderer& renderer);

    // Called by a renderer that is going away: its copies die with it.
    static void forgetRenderer(unsigned rendererId);
    // Textures alive in the process (leak checks in tests).
    static std::size_t liveTextureCount();

private:
    Texture() = default;
    void setSurface(SDL_Surface* surface);
    void dropUploads();

    struct Upload {
        unsigned rendererId;
        SDL_Texture* texture;
    };

    SDL_Surface* m_surface = nullptr;
    SDL_Surface* m_rgbaCopy = nullptr;
    int m_width = 0;
    int m_height = 0;
    bool m_smooth = true;
    bool m_uploadFailed = false;
    bool m_opaque = false;
    std::string m_path;
    std::string m_requestedName;
    std::vector<Upload> m_uploads;
};

} // namespace engine
