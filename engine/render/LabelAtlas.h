// A text drawn from a character map: an image of fixed-size glyph cells, row after row.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"

#include <string>
#include <vector>

namespace engine {

class Texture;

class LabelAtlas : public Node {
public:
    // Cell i of charMapFile (counted row-major from the top-left) shows character startChar + i.
    // A missing image is logged and gives a label that keeps its size but draws nothing; cell
    // sizes of zero or less are a programmer error: logged, null. Autoreleased.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                              int startChar);
    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                        int startChar);

    // Content size: characters × item width by the item height.
    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }

    Texture* getTexture() const { return m_texture.get(); }
    int getItemWidth() const { return m_itemWidth; }
    int getItemHeight() const { return m_itemHeight; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    LabelAtlas() = default;

private:
    void rebuildQuads();

    struct Quad {
        Rect cell;      // in node space
        Rect texCoords; // 0..1, origin at the image's top-left
    };

    std::string m_text;
    RefPtr<Texture> m_texture;
    int m_itemWidth = 0;
    int m_itemHeight = 0;
    int m_startChar = 0;
    std::vector<Quad> m_quads;
    std::vector<Vertex> m_vertices; // reused each draw
    std::vector<int> m_indices;
};

} // namespace engine
