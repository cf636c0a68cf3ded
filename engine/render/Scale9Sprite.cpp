// Nine-patch geometry: a 4 x 4 grid of vertices, stretched in its middle rows and columns.
#include "engine/render/Scale9Sprite.h"

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

#include <algorithm>

namespace engine {

// Stretches an image to the node's content size while its corners keep their size, by cutting the
// source into nine patches. The create functions resolve a texture or sprite frame and pass it to
// one shared initialiser, which stores the source rectangle and then fits the insets to it. Each
// draw rebuilds a grid of sixteen vertices in node space, transforms them and submits up to nine
// quads in one call. The insets describe the centre patch measured from the top of the source,
// while the grid runs from the bottom up.
Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& sourceRect, const Rect& capInsets) {
    Texture* texture = TextureCache::getInstance()->addImage(file);
    Rect source = sourceRect;
    // An empty source rectangle selects the whole texture.
    if (texture && (source.size.width <= 0 || source.size.height <= 0))
        source = Rect(Vec2(), texture->getContentSize());
    // A missing texture does not stop creation here: the sprite gets an empty source, and
    // buildGeometry() produces nothing for it.
    return initAndAutorelease(new Scale9Sprite(), [&](Scale9Sprite* sprite) {
        return sprite->initWithTexture(texture, texture ? source : Rect(), false, capInsets);
    });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    return create(file, Rect(), Rect());
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        ENGINE_LOG_ERROR("SPRITE: no sprite frame named %s", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame)
        return nullptr;
    return initAndAutorelease(new Scale9Sprite(), [&](Scale9Sprite* sprite) {
        // The rotated flag travels with the rectangle because texture coordinates of a frame
        // stored turned are worked out differently.
        return sprite->initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated(), capInsets);
    });
}

bool Scale9Sprite::initWithTexture(Texture* texture, const Rect& sourceRect, bool rotated, const Rect& capInsets) {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    m_texture = texture;
    // Must be set before setCapInsets(), which measures the insets against it.
    m_sourceRect = sourceRect;
    m_rotated = rotated;
    setCapInsets(capInsets);
    // Starts at the source's own size, so nothing is stretched until the content size changes.
    setContentSize(sourceRect.size);
    return true;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    const Size& size = m_sourceRect.size;
    // Empty insets mean the middle third each way: a 90 x 60 source gets a centre of 30 x 20 at
    // (30, 20).
    if (capInsets.size.width <= 0 || capInsets.size.height <= 0) {
        m_capInsets = Rect(size.width / 3, size.height / 3, size.width / 3, size.height / 3);
        return;
    }
    // Keep the centre inside the source so no patch samples outside it.
    float x = std::clamp(capInsets.origin.x, 0.0f, size.width);
    float y = std::clamp(capInsets.origin.y, 0.0f, size.height);
    // The origin is clamped first, so size minus origin cannot go below zero and the upper bound
    // stays valid. On a source 100 wide, x = 80 with width 40 is cut to width 20.
    float w = std::clamp(capInsets.size.width, 0.0f, size.width - x);
    float h = std::clamp(capInsets.size.height, 0.0f, size.height - y);
    if (w != capInsets.size.width || h != capInsets.size.height || x != capInsets.origin.x || y != capInsets.origin.y)
        ENGINE_LOG_WARN("SPRITE: nine-patch insets reach outside a %gx%g source; clamped",
                        static_cast<double>(size.width), static_cast<double>(size.height));
    m_capInsets = Rect(x, y, w, h);
}

void Scale9Sprite::buildGeometry(std::vector<Vertex>& vertices, std::vector<int>& indices) const {
    vertices.clear();
    indices.clear();
    const Size& source = m_sourceRect.size;
    const Size& target = getContentSize();
    if (!m_texture || source.width <= 0 || source.height <= 0 || target.width <= 0 || target.height <= 0)
        return;

    // Source grid lines as fractions of the source, s left to right, t bottom to top.
    float sourceLeft = m_capInsets.getMinX();
    // For a 90 x 60 source with insets at (30, 10) sized 30 x 20, the borders are left 30, right
    // 30, top 10 and bottom 30. That gives s = 0, 1/3, 2/3, 1 and t = 0, 1/2, 5/6, 1.
    float sourceRight = source.width - m_capInsets.getMaxX();
    float sourceTop = m_capInsets.getMinY();
    float sourceBottom = source.height - m_capInsets.getMaxY();
    float s[4] = {0, sourceLeft / source.width, m_capInsets.getMaxX() / source.width, 1};
    float t[4] = {0, sourceBottom / source.height, 1 - sourceTop / source.height, 1};

    // Corners keep their size unless the target is smaller than two of them; then they shrink evenly.
    float fitX = sourceLeft + sourceRight > target.width ? target.width / (sourceLeft + sourceRight) : 1.0f;
    float fitY = sourceBottom + sourceTop > target.height ? target.height / (sourceBottom + sourceTop) : 1.0f;
    // Borders of 30 and 30 on a target 40 wide give fitX = 2/3, so x is about 0, 20, 20, 40 and
    // the middle column closes up.
    float x[4] = {0, sourceLeft * fitX, target.width - sourceRight * fitX, target.width};
    float y[4] = {0, sourceBottom * fitY, target.height - sourceTop * fitY, target.height};

    const Color3B& color = getDisplayedColor();
    Color4B vertexColor{color.r, color.g, color.b, getDisplayedOpacity()};
    // Vertices are stored row by row from the bottom left, so the one at (row, column) has index
    // row * 4 + column; the index loop depends on this.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            vertices.push_back(
                Vertex{Vec2(x[column], y[row]), vertexColor,
                       SpriteFrame::texCoordAt(m_texture.get(), m_sourceRect, m_rotated, s[column], t[row])});
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Patches without area are left out, such as the middle ones once the corners have
            // shrunk. Their vertices stay, so the numbering holds.
            if (x[column + 1] <= x[column] || y[row + 1] <= y[row])
                continue;
            int bottomLeft = row * 4 + column;
            int topLeft = bottomLeft + 4;
            // The centre patch has bottomLeft 5 and topLeft 9, giving 5 6 10 and 5 10 9. This is
            // the a b c, a c d order that isParallelogram() looks for, so a rotated patch can be
            // drawn as one shape.
            indices.insert(indices.end(), {bottomLeft, bottomLeft + 1, topLeft + 1, bottomLeft, topLeft + 1, topLeft});
        }
    }
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (getDisplayedOpacity() == 0)
        return;
    // Rebuilt on every draw, which also matters for the loop below: it transforms the vertices in
    // place, and reusing them would apply the transform twice.
    buildGeometry(m_vertices, m_indices);
    if (m_indices.empty())
        return;
    for (Vertex& vertex : m_vertices)
        vertex.position = nodeToWorld.apply(vertex.position);
    renderer.drawTriangles(m_texture.get(), m_vertices.data(), static_cast<int>(m_vertices.size()), m_indices.data(),
                           static_cast<int>(m_indices.size()), BlendMode::Normal);
}

} // namespace engine
