#include "engine/core/Scene.h"

#include "engine/base/Create.h"

namespace engine {

Scene* Scene::create() {
    return initAndAutorelease(new Scene());
}

bool Scene::init() {
    if (!Node::init())
        return false;
    coverWindow();
    return true;
}

} // namespace engine
