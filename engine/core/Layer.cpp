#include "engine/core/Layer.h"

#include "engine/base/Create.h"
#include "engine/core/Director.h"

namespace engine {

Layer* Layer::create() {
    return initAndAutorelease(new Layer());
}

bool Layer::init() {
    if (!Node::init())
        return false;
    // Anchor at the centre so scaling a layer keeps it centred, but the
    // position names the bottom-left corner.
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

} // namespace engine
