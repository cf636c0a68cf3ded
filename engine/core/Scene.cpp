#include "engine/core/Scene.h"

#include "engine/base/Create.h"
#include "engine/core/Director.h"

namespace engine {

Scene* Scene::create() {
    return initAndAutorelease(new Scene());
}

bool Scene::init() {
    if (!Node::init())
        return false;
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

} // namespace engine
