// Textures by full path: each image file is decoded once and shared. The
// decoded pixels held stay under a byte budget: to make room, textures that
// nothing but the cache holds are dropped, least recently asked for first; an
// image that still does not fit is refused before it is decoded.
#pragma once

#include "engine/base/RefPtr.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace engine {

class Texture;

class TextureCache {
public:
    static TextureCache* getInstance();
    // The cache if one exists, without creating one.
    static TextureCache* peekInstance();
    // Drops every cached texture; the next getInstance() makes a fresh cache.
    static void destroyInstance();

    // Resolves the requested name (through the file chooser, then
    // FileUtils::fullPathForFilename), decodes it on first use and caches it by full
    // path. Null (logged) when the file is missing, cannot be decoded or does not fit
    // the budget beside the textures in use.
    Texture* addImage(const std::string& requested);

    // Picks the file that addImage loads for a requested name (the game's language
    // variants of its pictures); unset, the name itself. Main thread; it outlives the
    // cache, so a fresh cache keeps it.
    using FileChooser = std::function<std::string(const std::string& name)>;
    static void setFileChooser(FileChooser chooser);
    // Caches a texture made elsewhere under key (a full path or any unique name).
    void addTexture(Texture* texture, const std::string& key);
    // Looks up by name or full path without loading; null if not cached.
    Texture* getTextureForKey(const std::string& name) const;

    void removeTextureForKey(const std::string& name);
    void removeTexture(Texture* texture);
    // Drops textures that nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t getTextureCount() const { return m_textures.size(); }

    // Above what the game's own screens hold at once.
    static constexpr std::size_t kDefaultByteBudget = 256u << 20;
    void setByteBudget(std::size_t bytes) { m_byteBudget = bytes; }
    // The decoded pixels of every cached texture, four bytes a pixel.
    std::size_t getByteCount() const;

private:
    TextureCache() = default;
    std::string keyFor(const std::string& name) const;
    // Drops unused textures, least recently asked for first, until incoming more bytes fit the
    // budget (logged); returns the bytes then held.
    std::size_t keepWithinBudget(std::size_t incoming);

    std::map<std::string, RefPtr<Texture>> m_textures;
    std::map<std::string, std::uint64_t> m_lastAsked; // by key: when addImage last gave it out
    std::uint64_t m_asked = 0;
    std::size_t m_byteBudget = kDefaultByteBudget;
};

} // namespace engine
