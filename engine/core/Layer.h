// A full-screen grouping node; game screens and popups derive from it.
#pragma once

#include "engine/core/Node.h"

namespace engine {

class Layer : public Node {
public:
    static Layer* create();
    // Sizes the layer to the design size; its position is its bottom-left corner.
    bool init() override;

protected:
    Layer() = default;
};

} // namespace engine
