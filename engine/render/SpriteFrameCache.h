// Sprite frames by name, fed from property-list atlases (format versions 0 to 3).
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/render/SpriteFrame.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Reads the atlas and adds its frames; the texture named by its metadata is loaded relative
    // to the atlas file's folder. A missing or malformed atlas, or a texture that cannot be
    // loaded, is logged and adds nothing. Loading a file again is a no-op. Names already
    // cached keep their first frame (logged).
    bool addSpriteFramesWithFile(const std::string& plistName);
    // The same with an explicit texture file (through the texture cache).
    bool addSpriteFramesWithFile(const std::string& plistName, const std::string& textureName);
    bool isSpriteFramesWithFileLoaded(const std::string& plistName) const;
    // Adds or replaces one frame under name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // Null when not cached.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool isFrameCached(const std::string& name) const { return m_frames.count(name) != 0; }
    std::size_t getSpriteFrameCount() const { return m_frames.size(); }

    void removeSpriteFrameByName(const std::string& name);
    // Removes the frames (and aliases) that this atlas file added.
    void removeSpriteFramesFromFile(const std::string& plistName);
    // Drops frames that nothing but the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

private:
    SpriteFrameCache() = default;
    struct ParsedFrame {
        std::string name;
        std::vector<std::string> aliases;
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size originalSize;
    };
    bool addFrames(const std::string& plistName, const std::string* textureName);
    bool parseFrames(const ValueMap& frames, int format, const std::string& plistName,
                     std::vector<ParsedFrame>& out) const;
    void validate(const ParsedFrame& frame, const Texture& texture, const std::string& plistName) const;

    std::map<std::string, RefPtr<SpriteFrame>> m_frames;
    // Atlas full path -> names it added (aliases included).
    std::map<std::string, std::vector<std::string>> m_namesByFile;
};

} // namespace engine
