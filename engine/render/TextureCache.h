// Textures by full path: each image file is decoded once and shared.
#pragma once

#include "engine/base/RefPtr.h"

#include <cstddef>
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
    // path. Null (logged) when the file is missing or cannot be decoded.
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

private:
    TextureCache() = default;
    std::string keyFor(const std::string& name) const;

    std::map<std::string, RefPtr<Texture>> m_textures;
};

} // namespace engine
