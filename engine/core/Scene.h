// The root of a running scene graph, sized to the design resolution.
#pragma once

#include "engine/core/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    // Sizes the scene to the director's design size; origin at (0, 0).
    bool init() override;

protected:
    Scene() = default;
};

} // namespace engine
