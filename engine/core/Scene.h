// The root of a running scene graph, sized to the design resolution.
#pragma once

#include "engine/core/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    // A scene holding one child (when not null) at z 0 under the tag.
    static Scene* createWithChild(Node* child, int tag);
    // Sizes the scene to the director's design size; origin at (0, 0).
    bool init() override;

protected:
    Scene() = default;
};

} // namespace engine
