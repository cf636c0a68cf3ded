// A text in a system font, laid out in lines and drawn as one textured quad.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/render/FontResolver.h"
#include "engine/render/TextLayout.h"

#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Texture;

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class Label : public Node {
public:
    // fontName is a family ("Helvetica", "Arial") or a font file; fontSize is in design pixels.
    // dimensions (0, 0) sizes the label to its text; a width alone wraps the text at that width
    // and sizes the height to the lines. Anchored at its centre. Autoreleased.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size(),
                                       TextHAlignment hAlignment = TextHAlignment::Left,
                                       TextVAlignment vAlignment = TextVAlignment::Top);
    bool initWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setSystemFontName(const std::string& fontName);
    const std::string& getSystemFontName() const { return m_fontName; }
    void setSystemFontSize(float fontSize);
    float getSystemFontSize() const { return m_fontSize; }

    // The box the text is laid out in; a zero width means no wrapping, a zero height fits the lines.
    void setDimensions(float width, float height);
    void setDimensions(const Size& dimensions) { setDimensions(dimensions.width, dimensions.height); }
    const Size& getDimensions() const { return m_dimensions; }
    // Width limit for wrapping (keeps the height setting).
    void setWidth(float width) { setDimensions(width, m_dimensions.height); }
    void setHeight(float height) { setDimensions(m_dimensions.width, height); }

    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return m_hAlignment; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return m_vAlignment; }
    void setAlignment(TextHAlignment h, TextVAlignment v) {
        setHorizontalAlignment(h);
        setVerticalAlignment(v);
    }

    // Colour of the glyphs, multiplied with the node colour and opacity when drawn.
    void setTextColor(const Color4B& color) { m_textColor = color; }
    const Color4B& getTextColor() const { return m_textColor; }
    // A stroke of width pixels in color around the glyphs, as the interface art draws its words
    // (width 0: none). Its opacity follows the node's.
    void setOutline(const Color4B& color, float width) {
        m_outlineColor = color;
        m_outlineWidth = width;
    }
    float getOutlineWidth() const { return m_outlineWidth; }

    // Lines after wrapping and explicit breaks (0 for an empty text).
    int getStringNumLines() const { return static_cast<int>(m_lines.size()); }
    const std::vector<std::string>& getLines() const { return m_lines; }
    // The face the current text is drawn in (chosen from the characters it holds).
    const FontFace& getFontFace() const { return m_face; }
    // Every face the text is drawn in: getFontFace() first, then the fallbacks for characters it lacks.
    const std::vector<FontFace>& getFontFaces() const { return m_faces; }
    // The text as drawn, line after line, in runs of one face (an index into getFontFaces()).
    std::vector<TextLayout::Run> getRuns() const;
    // The rendered text, made on demand; null for an empty text or without a usable font.
    Texture* getTexture();

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Label() = default;

private:
    // Resolves the font and breaks the text into lines; sets the content size. Cheap enough to
    // run on every change; the pixels are only made again when drawn.
    void relayout();
    void rasterize();
    int pixelSize() const;

    // One run of a line: drawn in m_faces[face] after moving the pen to the next tab stop tabsBefore times.
    struct Piece {
        int face = 0;
        int tabsBefore = 0;
        std::string text;
    };
    using FaceOf = TextLayout::FaceOf;
    std::vector<Piece> piecesFor(std::string_view line, const FaceOf& faceOf) const;
    float measurePieces(const std::vector<TTF_Font*>& fonts, const std::vector<Piece>& pieces) const;
    std::vector<TTF_Font*> openFaces() const;

    std::string m_text;
    std::string m_fontName;
    float m_fontSize = 12;
    Size m_dimensions;
    TextHAlignment m_hAlignment = TextHAlignment::Left;
    TextVAlignment m_vAlignment = TextVAlignment::Top;
    Color4B m_textColor{255, 255, 255, 255};
    Color4B m_outlineColor{0, 0, 0, 255};
    float m_outlineWidth = 0;

    FontFace m_face;
    std::vector<FontFace> m_faces;
    std::vector<std::string> m_faceScripts; // the HarfBuzz script of each face's share of the text
    std::vector<int> m_faceAscents;
    int m_ascent = 0; // the tallest ascent of the faces: every run of a line sits on one baseline
    float m_tabStop = 1;
    std::vector<std::string> m_lines;
    std::vector<std::vector<Piece>> m_linePieces;
    std::vector<float> m_lineWidths;
    float m_lineHeight = 0;
    RefPtr<Texture> m_texture;
    bool m_textureDirty = true;
};

} // namespace engine
