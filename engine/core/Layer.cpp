/*
 * Sets up a plain node, then sizes it to the director's design resolution through coverWindow().
 */
#include "engine/core/Layer.h"

#include "engine/base/Create.h"

namespace engine {

Layer* Layer::create() {
    return initAndAutorelease(new Layer());
}

bool Layer::init() {
    if (!Node::init())
        return false;
    coverWindow();
    return true;
}

} // namespace engine
