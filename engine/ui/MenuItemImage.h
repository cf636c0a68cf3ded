// A menu item whose normal, selected and disabled pictures are image files.
#pragma once

#include "engine/ui/MenuItemSprite.h"

#include <string>

namespace engine {

class MenuItemImage : public MenuItemSprite {
public:
    // Empty selected or disabled names show the normal picture in that state. A missing file
    // gives an empty picture (logged by the texture cache); the item is still made.
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, const MenuCallback& callback = {});
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const MenuCallback& callback = {});
    bool initWithFiles(const std::string& normalFile, const std::string& selectedFile, const std::string& disabledFile,
                       const MenuCallback& callback);

protected:
    MenuItemImage() = default;
};

} // namespace engine
