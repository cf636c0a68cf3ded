// Colour layer: one solid quad over the content box.
#include "engine/render/LayerColor.h"

#include "engine/base/Create.h"
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

// Fills a node's content box with a single colour. Each way of creating the layer ends in the
// initialiser that takes a colour and a size; the shorter ones supply transparent black or the
// director's window size first. Colour, opacity and size are then kept in the node itself, and
// drawing reads them afresh each time, so later changes to them show without further work here.
LayerColor* LayerColor::create() {
    return initAndAutorelease(new LayerColor());
}

LayerColor* LayerColor::create(const Color4B& color) {
    return initAndAutorelease(new LayerColor(), [color](LayerColor* layer) { return layer->initWithColor(color); });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return initAndAutorelease(new LayerColor(), [color, width, height](LayerColor* layer) {
        return layer->initWithColor(color, width, height);
    });
}

bool LayerColor::init() {
    return initWithColor(Color4B{0, 0, 0, 0});
}

bool LayerColor::initWithColor(const Color4B& color) {
    Size size = Director::getInstance()->getWinSize();
    return initWithColor(color, size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The base class is named explicitly: an unqualified init() would come back to this class's
    // override and recurse.
    if (!Layer::init())
        return false;
    setColor(color.rgb());
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Size& size = getContentSize();
    std::uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0 || size.width <= 0 || size.height <= 0)
        return;
    const Color3B& color = getDisplayedColor();
    Color4B fill{color.r, color.g, color.b, opacity};
    // Each corner is transformed on its own, so the fill follows rotation and scaling of the node.
    // No texture is passed, and the texture coordinates keep their default.
    Vertex corners[4] = {
        {nodeToWorld.apply(Vec2(0, 0)), fill, Vec2()},
        {nodeToWorld.apply(Vec2(size.width, 0)), fill, Vec2()},
        {nodeToWorld.apply(Vec2(size.width, size.height)), fill, Vec2()},
        {nodeToWorld.apply(Vec2(0, size.height)), fill, Vec2()},
    };
    renderer.drawQuad(nullptr, corners, BlendMode::Normal);
}

} // namespace engine
