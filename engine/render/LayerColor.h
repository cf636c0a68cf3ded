// A layer filled with one colour and opacity, of any size (backgrounds, dimming touch blockers).
#pragma once

#include "engine/core/Layer.h"

namespace engine {

class LayerColor : public Layer {
public:
    // Transparent black, the design size.
    static LayerColor* create();
    // The design size.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width) { setContentSize(Size(width, getContentSize().height)); }
    void changeHeight(float height) { setContentSize(Size(getContentSize().width, height)); }
    void changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

    // Colour and opacity are the node's own (setColor / setOpacity), multiplied by any cascade.
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    LayerColor() = default;
};

} // namespace engine
