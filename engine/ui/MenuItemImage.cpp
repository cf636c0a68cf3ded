/*
 * Turns up to three file names into sprites and hands them to MenuItemSprite, which picks the one
 * to show; both create overloads end in initWithFiles.
 */
#include "engine/ui/MenuItemImage.h"

#include "engine/base/Create.h"
#include "engine/render/Sprite.h"

namespace engine {

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, const MenuCallback& callback) {
    return initAndAutorelease(new MenuItemImage(), [&](MenuItemImage* item) {
        return item->initWithFiles(normalFile, selectedFile, disabledFile, callback);
    });
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const MenuCallback& callback) {
    return create(normalFile, selectedFile, std::string(), callback);
}

bool MenuItemImage::initWithFiles(const std::string& normalFile, const std::string& selectedFile,
                                  const std::string& disabledFile, const MenuCallback& callback) {
    // An empty name becomes a null node, not a sprite, so the base class falls back to the normal
    // picture for that state.
    auto picture = [](const std::string& file) -> Node* { return file.empty() ? nullptr : Sprite::create(file); };
    if (!initWithNodes(picture(normalFile), picture(selectedFile), picture(disabledFile), callback))
        return false;
    // Recorded exactly as given, so getNormalImageName returns it without deriving a name from the
    // texture path.
    setNormalImageName(normalFile);
    return true;
}

} // namespace engine
