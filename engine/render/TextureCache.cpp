// Shared texture cache keyed by full path.
#include "engine/render/TextureCache.h"

#include "engine/base/InstanceSlot.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
InstanceSlot<TextureCache> g_instance;
TextureCache::FileChooser g_chooser;
} // namespace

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
    if (auto it = m_textures.find(name); it != m_textures.end())
        return it->second.get();
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(name);
    if (fullPath.empty()) {
        ENGINE_LOG_ERROR("TEXTURE: cannot decode %s (file not found)", name.c_str());
        return nullptr;
    }
    if (auto it = m_textures.find(fullPath); it != m_textures.end())
        return it->second.get();

    std::vector<std::uint8_t> bytes;
    if (!FileUtils::getInstance()->readDataFromFile(fullPath, bytes)) {
        ENGINE_LOG_ERROR("TEXTURE: cannot decode %s (cannot read)", name.c_str());
        return nullptr;
    }
    Texture* texture = Texture::createWithData(bytes.data(), bytes.size(), name);
    if (!texture)
        return nullptr;
    texture->setPath(fullPath);
    if (name != requested)
        texture->setRequestedName(requested);
    m_textures[fullPath] = texture;
    return texture;
}

void TextureCache::addTexture(Texture* texture, const std::string& key) {
    if (!texture || key.empty())
        return;
    m_textures[key] = texture;
}

Texture* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = m_textures.find(keyFor(name));
    return it == m_textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& name) {
    m_textures.erase(keyFor(name));
}

void TextureCache::removeTexture(Texture* texture) {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.get() == texture)
            it = m_textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // Our own reference is the only one left (autoreleases of new textures are
        // drained at frame end, so a texture made this frame still counts as used).
        if (it->second->getReferenceCount() == 1)
            it = m_textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures() {
    m_textures.clear();
}

} // namespace engine
