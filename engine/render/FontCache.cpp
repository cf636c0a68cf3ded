// SDL_ttf fonts stay open for the life of the cache: opening a CJK collection costs milliseconds.
#include "engine/render/FontCache.h"

#include "engine/base/InstanceSlot.h"
#include "engine/base/Log.h"

#include <SDL_ttf.h>

#include <algorithm>

namespace engine {

namespace {
// Opens SDL_ttf fonts on demand and keeps one handle per path, face index and pixel size until the
// cache is destroyed, so a repeated request costs a map lookup. The cache owns the handles and
// callers borrow them: a pointer handed out is dead after destroyInstance. SDL_ttf is started by
// the first request that misses the map, and a failed start is tried again on the next such
// request.
InstanceSlot<FontCache> g_instance;
} // namespace

FontCache* FontCache::getInstance() {
    return g_instance.get([] { return new FontCache(); });
}

FontCache* FontCache::peekInstance() {
    return g_instance.peek();
}

void FontCache::destroyInstance() {
    delete g_instance.take();
}

FontCache::~FontCache() {
    for (auto& [key, font] : m_fonts)
        TTF_CloseFont(font);
}

TTF_Font* FontCache::font(const FontFace& face, int pixelSize) {
    if (face.path.empty())
        return nullptr;
    pixelSize = std::max(1, pixelSize);
    auto key = std::make_tuple(face.path, face.index, pixelSize);
    auto found = m_fonts.find(key);
    if (found != m_fonts.end())
        return found->second;

    if (!m_ttfReady) {
        if (!TTF_WasInit() && TTF_Init() != 0) {
            ENGINE_LOG_ERROR("FONT: cannot start SDL_ttf: %s", TTF_GetError());
            return nullptr;
        }
        m_ttfReady = true;
    }
    TTF_Font* font = TTF_OpenFontIndex(face.path.c_str(), pixelSize, face.index);
    if (!font) {
        // The size is left out of this key: a face that fails at 12 and again at 30 pixels is
        // logged once, though the open is retried.
        std::string failKey = face.path + "#" + std::to_string(face.index);
        if (!m_failed[failKey])
            ENGINE_LOG_ERROR("FONT: cannot open %s (face %d): %s", face.path.c_str(), face.index, TTF_GetError());
        m_failed[failKey] = true;
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    m_fonts.emplace(key, font);
    return font;
}

} // namespace engine
