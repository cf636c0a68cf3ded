// Each character is one cell quad; all cells go to the renderer in a single call.
#include "engine/render/LabelAtlas.h"

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace engine {

// Turns a text into one textured quad for each character that has a cell in the character map.
// Initialising stores the cell size and start character, loads the image and then builds the
// quads; a changed string builds them again. Drawing only transforms and tints what was built. The
// quads stay in node space with their texture coordinates, so moving, recolouring or fading the
// label needs no rebuild.
LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                               int startChar) {
    return initAndAutorelease(new LabelAtlas(), [&](LabelAtlas* label) {
        return label->initWithString(text, charMapFile, itemWidth, itemHeight, startChar);
    });
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                                int startChar) {
    if (itemWidth <= 0 || itemHeight <= 0) {
        ENGINE_LOG_ERROR("LABEL: char map %s needs a positive cell size, got %dx%d", charMapFile.c_str(), itemWidth,
                         itemHeight);
        return false;
    }
    if (!Node::init())
        return false;
    m_itemWidth = itemWidth;
    m_itemHeight = itemHeight;
    m_startChar = startChar;
    m_texture = TextureCache::getInstance()->addImage(charMapFile);
    if (!m_texture)
        ENGINE_LOG_ERROR("LABEL: cannot load char map %s; the label draws nothing", charMapFile.c_str());
    // The cell size, start character and texture must be set by now: rebuildQuads divides by the
    // cell size and reads the image dimensions.
    m_text = text;
    rebuildQuads();
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    if (text == m_text)
        return;
    m_text = text;
    rebuildQuads();
}

void LabelAtlas::rebuildQuads() {
    m_quads.clear();
    std::u32string chars = TextLayout::decodeUtf8(m_text);
    // Set before the texture check, so the size follows the text even without an image. Characters
    // are counted after decoding, so a letter of two UTF-8 bytes takes one cell width.
    setContentSize(
        Size(static_cast<float>(m_itemWidth) * static_cast<float>(chars.size()), static_cast<float>(m_itemHeight)));
    if (!m_texture)
        return;

    const int imageWidth = m_texture->getPixelsWide();
    const int imageHeight = m_texture->getPixelsHigh();
    // Integer division drops a partial column or row at the right or bottom edge of the image.
    const int columns = imageWidth / m_itemWidth;
    const int rows = imageHeight / m_itemHeight;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const long cellIndex = static_cast<long>(chars[i]) - m_startChar;
        // An image smaller than one cell gives 0 columns or rows, so every index is rejected here
        // and the division by columns below is not reached.
        if (cellIndex < 0 || cellIndex >= static_cast<long>(columns) * rows)
            continue; // no glyph: a blank cell
        const int column = static_cast<int>(cellIndex % columns);
        const int row = static_cast<int>(cellIndex / columns);
        Quad quad;
        quad.cell = Rect(static_cast<float>(i) * static_cast<float>(m_itemWidth), 0, static_cast<float>(m_itemWidth),
                         static_cast<float>(m_itemHeight));
        // With a 160x32 image, 16x32 cells and start character 48, '7' (55) is cell 7: column 7,
        // row 0, left edge 112/160 = 0.7, width 0.1.
        quad.texCoords = Rect(static_cast<float>(column * m_itemWidth) / static_cast<float>(imageWidth),
                              static_cast<float>(row * m_itemHeight) / static_cast<float>(imageHeight),
                              static_cast<float>(m_itemWidth) / static_cast<float>(imageWidth),
                              static_cast<float>(m_itemHeight) / static_cast<float>(imageHeight));
        m_quads.push_back(quad);
    }
}

void LabelAtlas::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const std::uint8_t opacity = getDisplayedOpacity();
    if (!m_texture || m_quads.empty() || opacity == 0)
        return;
    const Color3B& tint = getDisplayedColor();
    const Color4B color{tint.r, tint.g, tint.b, opacity};

    m_vertices.clear();
    m_indices.clear();
    for (const Quad& quad : m_quads) {
        const int base = static_cast<int>(m_vertices.size());
        const Rect& c = quad.cell;
        const Rect& t = quad.texCoords;
        // Corners run from (min x, min y) round to (min x, max y). The cell's lowest y takes the
        // largest texture y, because texture coordinates count down from the image's top while
        // node y counts up.
        m_vertices.push_back(
            {nodeToWorld.apply(Vec2(c.getMinX(), c.getMinY())), color, Vec2(t.getMinX(), t.getMaxY())});
        m_vertices.push_back(
            {nodeToWorld.apply(Vec2(c.getMaxX(), c.getMinY())), color, Vec2(t.getMaxX(), t.getMaxY())});
        m_vertices.push_back(
            {nodeToWorld.apply(Vec2(c.getMaxX(), c.getMaxY())), color, Vec2(t.getMaxX(), t.getMinY())});
        m_vertices.push_back(
            {nodeToWorld.apply(Vec2(c.getMinX(), c.getMaxY())), color, Vec2(t.getMinX(), t.getMinY())});
        // Two triangles share the diagonal from corner 0 to corner 2; the second quad has base 4
        // and adds 4, 5, 6, 4, 6, 7.
        for (int k : {0, 1, 2, 0, 2, 3})
            m_indices.push_back(base + k);
    }
    renderer.drawTriangles(m_texture.get(), m_vertices.data(), static_cast<int>(m_vertices.size()), m_indices.data(),
                           static_cast<int>(m_indices.size()));
}

} // namespace engine
