/*
 * Runs the base node setup before sizing the scene to the window, and attaches a child only when
 * both scene and child exist.
 */
#include "engine/core/Scene.h"

#include "engine/base/Create.h"

namespace engine {

Scene* Scene::create() {
    return initAndAutorelease(new Scene());
}

Scene* Scene::createWithChild(Node* child, int tag) {
    Scene* scene = create();
    if (scene && child)
        scene->addChild(child, 0, tag);
    return scene;
}

bool Scene::init() {
    if (!Node::init())
        return false;
    coverWindow();
    return true;
}

} // namespace engine
