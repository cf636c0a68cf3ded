// Shared texture cache keyed by full path.
#include "engine/render/TextureCache.h"

#include "engine/base/InstanceSlot.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
InstanceSlot<TextureCache> g_instance;
TextureCache::FileChooser g_chooser;

// Widens each side before multiplying, so a large image is not computed in int. A 1024x512 texture
// counts 2097152 bytes (2 MiB). Copies uploaded to renderers and the RGBA32 copy are not counted.
std::size_t bytesOf(const Texture* texture) {
    return static_cast<std::size_t>(texture->getPixelsWide()) * static_cast<std::size_t>(texture->getPixelsHigh()) * 4;
}

constexpr std::size_t kMiB = 1u << 20;
} // namespace

// Affects later addImage calls; textures already cached stay under the path they were loaded from.
void TextureCache::setFileChooser(FileChooser chooser) {
    g_chooser = std::move(chooser);
}

TextureCache* TextureCache::getInstance() {
    return g_instance.get([] { return new TextureCache(); });
}

TextureCache* TextureCache::peekInstance() {
    return g_instance.peek();
}

void TextureCache::destroyInstance() {
    delete g_instance.take();
}

// An existing key wins before the file system is asked, so a made-up key given to addTexture works
// too. A name that resolves to no file comes back unchanged.
std::string TextureCache::keyFor(const std::string& name) const {
    if (m_textures.count(name))
        return name;
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(name);
    return fullPath.empty() ? name : fullPath;
}

Texture* TextureCache::addImage(const std::string& requested) {
    if (requested.empty()) {
        ENGINE_LOG_ERROR("TEXTURE: cannot decode an image without a name");
        return nullptr;
    }
    const std::string name = g_chooser ? g_chooser(requested) : requested;
    // Hits when the name is itself a key: a full path, or a key given to addTexture.
    if (auto it = m_textures.find(name); it != m_textures.end()) {
        m_lastAsked[name] = ++m_asked;
        return it->second.get();
    }
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(name);
    if (fullPath.empty()) {
        ENGINE_LOG_ERROR("TEXTURE: cannot decode %s (file not found)", name.c_str());
        return nullptr;
    }
    // Different names can resolve to the same file; this second lookup makes them share one
    // texture.
    if (auto it = m_textures.find(fullPath); it != m_textures.end()) {
        m_lastAsked[fullPath] = ++m_asked;
        return it->second.get();
    }

    std::vector<std::uint8_t> bytes;
    if (!FileUtils::getInstance()->readDataFromFile(fullPath, bytes)) {
        ENGINE_LOG_ERROR("TEXTURE: cannot decode %s (cannot read)", name.c_str());
        return nullptr;
    }
    // The header tells the decoded size: room is made (or refused) before any pixel is decoded.
    int width = 0;
    int height = 0;
    // When the header gives no size, the budget check is skipped and createWithData decides
    // whether the image loads.
    if (ImageDecoder::readSize(bytes.data(), bytes.size(), width, height)) {
        // A 2048x2048 image needs 16 MiB. Under the default 256 MiB budget, it is refused if more
        // than 240 MiB remain held after eviction.
        std::size_t needed = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
        std::size_t held = keepWithinBudget(needed);
        if (held + needed > m_byteBudget) {
            ENGINE_LOG_ERROR("TEXTURE: cannot keep %s (%dx%d): %zu MiB are in use and the budget is %zu MiB",
                             name.c_str(), width, height, held / kMiB, m_byteBudget / kMiB);
            return nullptr;
        }
    }
    Texture* texture = Texture::createWithData(bytes.data(), bytes.size(), name);
    if (!texture)
        return nullptr;
    texture->setPath(fullPath);
    if (name != requested)
        texture->setRequestedName(requested);
    // The new texture is autoreleased; the map's RefPtr keeps it alive after that. The caller gets
    // a plain pointer and must retain the texture to keep it past an eviction.
    m_textures[fullPath] = texture;
    m_lastAsked[fullPath] = ++m_asked;
    return texture;
}

// Summed afresh on each call, because updateWithSurface can change the size of a texture already
// cached.
std::size_t TextureCache::getByteCount() const {
    std::size_t bytes = 0;
    for (const auto& [key, texture] : m_textures)
        bytes += bytesOf(texture.get());
    return bytes;
}

// Candidates are collected first and erased afterwards, as erasing inside the loop over the map
// would invalidate its iterator. The result may still be over budget when the rest is in use:
// addImage then refuses the image, while addTexture goes ahead.
std::size_t TextureCache::keepWithinBudget(std::size_t incoming) {
    std::size_t held = getByteCount();
    if (held + incoming <= m_byteBudget)
        return held;
    std::vector<std::pair<std::uint64_t, std::string>> unused;
    for (const auto& [key, texture] : m_textures) {
        // Only our own reference left (a texture made this frame still has its autorelease).
        if (texture->getReferenceCount() == 1)
            unused.emplace_back(m_lastAsked[key], key);
    }
    // Pairs sort by stamp first, and a lower stamp was asked for longer ago: stamps 7, 3 and 5 are
    // dropped in the order 3, 5, 7.
    std::sort(unused.begin(), unused.end());
    std::size_t before = held;
    int evicted = 0;
    // With a budget of 256 MiB, 250 held and 16 incoming, unused textures of 4, 8 and 20 MiB
    // (oldest first) take held to 246, then 238. Now 254 fits, so the 20 MiB one stays.
    for (const auto& [asked, key] : unused) {
        if (held + incoming <= m_byteBudget)
            break;
        // The size has to be read before the erase, which releases the last reference to the
        // texture.
        held -= bytesOf(m_textures[key].get());
        m_textures.erase(key);
        m_lastAsked.erase(key);
        ++evicted;
    }
    if (evicted > 0)
        ENGINE_LOG_INFO("TEXTURE: the cache held %zu MiB, over its budget of %zu MiB; %d unused textures dropped "
                        "(%zu MiB)",
                        before / kMiB, m_byteBudget / kMiB, evicted, (before - held) / kMiB);
    return held;
}

void TextureCache::addTexture(Texture* texture, const std::string& key) {
    if (!texture || key.empty())
        return;
    // Made elsewhere, so already decoded: kept whatever the budget, after room is made for it.
    keepWithinBudget(bytesOf(texture));
    // A texture already under this key is replaced, and the cache's reference to it is released.
    m_textures[key] = texture;
    m_lastAsked[key] = ++m_asked;
}

// Leaves the last-asked stamp alone, so a lookup here does not postpone eviction.
Texture* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = m_textures.find(keyFor(name));
    return it == m_textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& name) {
    // Resolved once, before anything is erased, so both maps lose the same key.
    std::string key = keyFor(name);
    m_textures.erase(key);
    m_lastAsked.erase(key);
}

// Walks the whole map because one texture may be cached under several keys. The pointer is
// compared but not dereferenced, so it does not matter if an erase frees the texture.
void TextureCache::removeTexture(Texture* texture) {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.get() == texture) {
            // The stamp goes first: it->first is gone once the entry is erased.
            m_lastAsked.erase(it->first);
            it = m_textures.erase(it);
        } else
            ++it;
    }
}

// Ignores the budget, unlike keepWithinBudget: unused textures go even when there is plenty of
// room.
void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // Our own reference is the only one left (autoreleases of new textures are
        // drained at frame end, so a texture made this frame still counts as used).
        if (it->second->getReferenceCount() == 1) {
            m_lastAsked.erase(it->first);
            it = m_textures.erase(it);
        } else
            ++it;
    }
}

// m_asked keeps counting, so stamps given later still rank as newer.
void TextureCache::removeAllTextures() {
    m_textures.clear();
    m_lastAsked.clear();
}

} // namespace engine
