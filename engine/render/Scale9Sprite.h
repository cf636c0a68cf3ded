// Nine-patch sprite: corners keep their size, edges stretch along one axis, the centre along both.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"

#include <string>
#include <vector>

namespace engine {

class Scale9Sprite : public Node {
public:
    // sourceRect: the part of the image used (texture pixels, origin top-left; an empty rect
    // means the whole image). capInsets: the stretchable centre, relative to sourceRect's
    // top-left; an empty rect means its middle third. A missing image gives an empty node
    // (logged by the texture cache).
    static Scale9Sprite* create(const std::string& file, const Rect& sourceRect, const Rect& capInsets);
    static Scale9Sprite* create(const std::string& file);
    // A cached sprite frame (untrimmed frames; a trimmed one uses its stored rectangle only).
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    // The size drawn; the content size follows it.
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return m_capInsets; }
    // The source rectangle's size: the natural size of the patch.
    Size getOriginalSize() const { return m_sourceRect.size; }
    Texture* getTexture() const { return m_texture.get(); }

    // The triangles drawn, in node space (two per non-empty patch).
    void buildGeometry(std::vector<Vertex>& vertices, std::vector<int>& indices) const;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Scale9Sprite() = default;

private:
    bool initWithTexture(Texture* texture, const Rect& sourceRect, bool rotated, const Rect& capInsets);

    RefPtr<Texture> m_texture;
    Rect m_sourceRect;
    bool m_rotated = false;
    Rect m_capInsets;
    mutable std::vector<Vertex> m_vertices; // reused by draw
    mutable std::vector<int> m_indices;
};

} // namespace engine
