// Open fonts by face and pixel size, shared by every label.
#pragma once

#include "engine/render/FontResolver.h"

#include <map>
#include <string>
#include <tuple>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontCache {
public:
    static FontCache* getInstance();
    // The cache if one exists, without creating one.
    static FontCache* peekInstance();
    // Closes every font; labels fetch theirs again on their next layout.
    static void destroyInstance();

    // The face opened at pixelSize (at least 1); null (logged once per face) when it cannot be opened.
    TTF_Font* font(const FontFace& face, int pixelSize);
    std::size_t openFontCount() const { return m_fonts.size(); }

    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;
    ~FontCache();

private:
    FontCache() = default;

    std::map<std::tuple<std::string, int, int>, TTF_Font*> m_fonts; // path, face index, size
    std::map<std::string, bool> m_failed;
    bool m_ttfReady = false;
};

} // namespace engine
