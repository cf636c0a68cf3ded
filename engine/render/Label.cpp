// Text is laid out eagerly (callers read the content size at once) and rendered lazily at draw time,
// so a burst of setters costs one rendering. Glyphs are rendered white; colour comes from the vertices.
#include "engine/render/Label.h"

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/render/FontCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {

namespace {

// Tab stops every four space widths.
constexpr int kTabStopSpaces = 4;

// Picks the script tag that shaping uses. The language hint goes first because it settles mixed
// scripts: a text hinted "ja" is shaped as "Hira" even where it holds Han characters. Text without
// one of these hints falls through to TextLayout.
const char* scriptTagForText(const std::string& text) {
    std::string language = FontResolver::languageHintFor(text);
    if (language == "ko")
        return "Hang";
    if (language == "ja")
        return "Hira";
    if (language == "zh-cn")
        return "Hani";
    if (language == "th")
        return "Thai";
    if (language == "hi")
        return "Deva";
    return TextLayout::scriptTagFor(text);
}

// Keeps empty segments, so n tabs give n + 1 segments: "a\t\tb" becomes "a", "", "b", and an empty
// line becomes one empty segment. piecesFor counts tabs by counting segments. The views point into
// line, which must outlive them.
std::vector<std::string_view> splitTabs(std::string_view line) {
    std::vector<std::string_view> segments;
    std::size_t start = 0;
    while (true) {
        std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            segments.push_back(line.substr(start));
            return segments;
        }
        segments.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

// Measures with whatever script is set on the font at that moment, so callers set it first. The
// view is copied because SDL_ttf needs a terminated string. A failed measurement counts as zero
// width.
int segmentWidth(TTF_Font* font, std::string_view segment) {
    if (segment.empty())
        return 0;
    std::string text(segment);
    int width = 0, height = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &width, &height) != 0)
        return 0;
    return width;
}

// A space 5 pixels wide gives a stop every 20. The floor of 1 matters because the pen position is
// divided by this value.
float tabStop(TTF_Font* font) {
    return static_cast<float>(std::max(1, segmentWidth(font, " ") * kTabStopSpaces));
}

// Copies a rendered run into the label surface keeping the stronger coverage where runs overlap
// (tall glyphs reach into the next line); colour stays white so edges never darken.
void stampCoverage(SDL_Surface* run, SDL_Surface* target, int left, int top) {
    // The alpha read below assumes ARGB8888, with coverage in the top eight bits, so a run in
    // another format is converted first.
    SDL_Surface* source = run->format->format == SDL_PIXELFORMAT_ARGB8888
                              ? run
                              : SDL_ConvertSurfaceFormat(run, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!source)
        return;
    SDL_LockSurface(source);
    SDL_LockSurface(target);
    // The target is RGBA32, whose alpha position within the 32-bit value depends on the machine's
    // byte order, so it is taken from the format.
    const Uint32 targetShift = target->format->Ashift;
    const Uint32 targetMask = target->format->Amask;
    for (int y = 0; y < source->h; ++y) {
        int ty = top + y;
        // Rows and columns outside the target are skipped. Offsets can be negative, for instance
        // when centred text is larger than its box.
        if (ty < 0 || ty >= target->h)
            continue;
        auto* sourceRow =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(source->pixels) + y * source->pitch);
        auto* targetRow = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + ty * target->pitch);
        for (int x = 0; x < source->w; ++x) {
            int tx = left + x;
            if (tx < 0 || tx >= target->w)
                continue;
            Uint32 alpha = sourceRow[x] >> 24;
            Uint32 current = (targetRow[tx] & targetMask) >> targetShift;
            // Takes the maximum, not a sum or a blend: coverage 200 met by 100 stays 200,
            // whichever run comes first. Only the alpha bits are replaced.
            if (alpha > current)
                targetRow[tx] = (targetRow[tx] & ~targetMask) | (alpha << targetShift);
        }
    }
    SDL_UnlockSurface(target);
    SDL_UnlockSurface(source);
    // Only the converted copy is released here; run itself belongs to the caller.
    if (source != run)
        SDL_FreeSurface(source);
}

} // namespace

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return initAndAutorelease(new Label(), [&](Label* label) {
        return label->initWithSystemFont(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
    });
}

// Fields are assigned directly and not through the setters, so the text is laid out once, after
// all of them are known. Negative dimensions become 0, which means "fit to the text".
bool Label::initWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                               const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    m_text = text;
    m_fontName = fontName;
    m_fontSize = fontSize;
    m_dimensions = Size(std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height));
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    relayout();
    return true;
}

Label::~Label() = default;

void Label::setString(const std::string& text) {
    if (text == m_text)
        return;
    m_text = text;
    relayout();
}

void Label::setSystemFontName(const std::string& fontName) {
    if (fontName == m_fontName)
        return;
    m_fontName = fontName;
    relayout();
}

void Label::setSystemFontSize(float fontSize) {
    if (fontSize == m_fontSize)
        return;
    m_fontSize = fontSize;
    relayout();
}

void Label::setDimensions(float width, float height) {
    // Clamped before the comparison, so a negative width on a label whose width is already 0
    // counts as no change.
    Size dimensions(std::max(0.0f, width), std::max(0.0f, height));
    if (dimensions == m_dimensions)
        return;
    m_dimensions = dimensions;
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment == m_hAlignment)
        return;
    m_hAlignment = alignment;
    // Alignment moves glyphs only inside the texture. Lines, widths and content size do not depend
    // on it, so no new layout is needed.
    m_textureDirty = true;
}

void Label::setVerticalAlignment(TextVAlignment alignment) {
    if (alignment == m_vAlignment)
        return;
    m_vAlignment = alignment;
    m_textureDirty = true;
}

// Fonts are opened at whole pixel sizes: 12.4 gives 12, 12.5 gives 13, and zero or negative sizes
// give 1.
int Label::pixelSize() const {
    return std::max(1, static_cast<int>(std::lround(m_fontSize)));
}

// The result runs parallel to m_faces, so a Piece's face indexes both. An entry can be null, which
// rasterize checks for.
std::vector<TTF_Font*> Label::openFaces() const {
    std::vector<TTF_Font*> fonts;
    for (const FontFace& face : m_faces)
        fonts.push_back(FontCache::getInstance()->font(face, pixelSize()));
    return fonts;
}

// Tabs are counted until the next run, which carries them as tabsBefore: "a\tb" gives "a" with 0
// and "b" with 1. The count is reset after the first run of a segment, so later runs follow
// without a jump. The last segment also adds one to the count, hence the tabs - 1 for tabs that
// end a line.
std::vector<Label::Piece> Label::piecesFor(std::string_view line, const FaceOf& faceOf) const {
    std::vector<Piece> pieces;
    int tabs = 0;
    for (std::string_view segment : splitTabs(line)) {
        for (TextLayout::Run& run : TextLayout::splitRuns(segment, faceOf)) {
            pieces.push_back(Piece{run.face, tabs, std::move(run.text)});
            tabs = 0;
        }
        ++tabs;
    }
    // A tab at the end of the line still moves the pen.
    if (tabs > 1)
        pieces.push_back(Piece{0, tabs - 1, {}});
    return pieces;
}

// The pen starts at 0 at the line's left edge. A tab goes to the next stop strictly beyond it:
// with stops every 20, 25 moves to 40 and 40 moves to 60. rasterize repeats this arithmetic, and
// the two must stay in step or alignment no longer fits the drawn line.
float Label::measurePieces(const std::vector<TTF_Font*>& fonts, const std::vector<Piece>& pieces) const {
    float pen = 0;
    for (const Piece& piece : pieces) {
        for (int t = 0; t < piece.tabsBefore; ++t)
            pen = (std::floor(pen / m_tabStop) + 1) * m_tabStop;
        TTF_Font* font = fonts[static_cast<std::size_t>(piece.face)];
        // The script is a setting on the font object, and the font comes from a shared cache, so
        // it is set again before each use.
        TTF_SetFontScriptName(font, m_faceScripts[static_cast<std::size_t>(piece.face)].c_str());
        pen += static_cast<float>(segmentWidth(font, piece.text));
    }
    return pen;
}

// Tabs are not reported; a tab that ends a line shows up as a run with empty text.
std::vector<TextLayout::Run> Label::getRuns() const {
    std::vector<TextLayout::Run> runs;
    for (const auto& pieces : m_linePieces)
        for (const Piece& piece : pieces)
            runs.push_back(TextLayout::Run{piece.face, piece.text});
    return runs;
}

// Rebuilds everything derived from the text, font and box. The order matters: faces are found
// first, then each face's script and ascent, then the tab stop, because measuring and wrapping use
// all of these.
void Label::relayout() {
    m_textureDirty = true;
    m_lines.clear();
    m_linePieces.clear();
    m_lineWidths.clear();
    m_lineHeight = 0;
    m_face = FontResolver::getInstance()->resolve(m_fontName, m_text);
    m_faces = {m_face};
    m_faceScripts.clear();
    m_faceAscents.clear();
    m_ascent = 0;
    TTF_Font* primary = FontCache::getInstance()->font(m_face, pixelSize());

    if (!m_text.empty() && primary) {
        // Characters the face lacks are drawn from the first installed face that has them; the
        // choice is made once here, so drawing and measuring never look fonts up again.
        const std::string language = FontResolver::languageHintFor(m_text);
        std::map<char32_t, int> chosen;
        std::vector<TTF_Font*> fonts{primary};
        // Returns an index into m_faces, remembered per character. New faces are added to m_faces
        // and fonts together so that the indices agree. A character found in no usable face stays
        // at index 0 and is drawn by the primary font.
        const FaceOf faceOf = [&](char32_t c) {
            auto found = chosen.find(c);
            if (found != chosen.end())
                return found->second;
            int index = 0;
            if (!TTF_GlyphIsProvided32(primary, c)) {
                FontFace face = FontResolver::getInstance()->faceWithChar(m_fontName, language, c);
                TTF_Font* font = FontCache::getInstance()->font(face, pixelSize());
                if (font && TTF_GlyphIsProvided32(font, c)) {
                    auto known = std::find(m_faces.begin(), m_faces.end(), face);
                    // Taken before push_back, which may invalidate the iterator. For a new face
                    // known is the end, so the distance is already the index the face is about to
                    // get.
                    index = static_cast<int>(known - m_faces.begin());
                    if (known == m_faces.end()) {
                        m_faces.push_back(face);
                        fonts.push_back(font);
                    }
                }
            }
            chosen.emplace(c, index);
            return index;
        };

        // Each face is shaped with the script of its own share of the text.
        std::vector<std::string> shares(1);
        for (TextLayout::Run& run : TextLayout::splitRuns(m_text, faceOf)) {
            shares.resize(m_faces.size());
            shares[static_cast<std::size_t>(run.face)] += run.text;
        }
        // Also covers a text that yields no runs: the loop below needs one share per face.
        shares.resize(m_faces.size());
        int descent = 0;
        for (std::size_t i = 0; i < m_faces.size(); ++i) {
            m_faceScripts.push_back(scriptTagForText(shares[i]));
            m_faceAscents.push_back(TTF_FontAscent(fonts[i]));
            m_ascent = std::max(m_ascent, m_faceAscents.back());
            // Descents are normally negative, so the minimum reaches deepest. Ascents 18 and 20
            // with descents -5 and -4 give 20 - (-5) = 25 as the height needed for the mixed
            // faces.
            descent = std::min(descent, TTF_FontDescent(fonts[i]));
        }
        // Set before the tab stop is derived, since that measures a space in this font.
        TTF_SetFontScriptName(primary, m_faceScripts.front().c_str());
        m_tabStop = tabStop(primary);
        m_lineHeight =
            static_cast<float>(std::max({TTF_FontLineSkip(primary), TTF_FontHeight(primary), m_ascent - descent}));
        // Candidate lines are measured through the same pieces that are later drawn, so tabs and
        // fallback faces count towards the wrapping width.
        m_lines = TextLayout::wrap(m_text, m_dimensions.width, [&](std::string_view line) {
            return measurePieces(fonts, piecesFor(line, faceOf));
        });
        // m_linePieces and m_lineWidths get one entry per line, empty lines included, so one index
        // serves all three vectors.
        for (const auto& line : m_lines) {
            m_linePieces.push_back(piecesFor(line, faceOf));
            m_lineWidths.push_back(measurePieces(fonts, m_linePieces.back()));
        }
    } else if (!m_text.empty()) {
        // Without a font the lines are still split for getLines, but there are no pieces, so
        // nothing is drawn, and the line height stays 0.
        m_lines = TextLayout::wrap(m_text, 0, {});
        m_lineWidths.assign(m_lines.size(), 0.0f);
    }

    float textWidth = m_lineWidths.empty() ? 0 : *std::max_element(m_lineWidths.begin(), m_lineWidths.end());
    float textHeight = m_lineHeight * static_cast<float>(m_lines.size());
    // A dimension that was set wins even if the text is larger; only a zero one is taken from the
    // text.
    setContentSize(Size(m_dimensions.width > 0 ? m_dimensions.width : std::ceil(textWidth),
                        m_dimensions.height > 0 ? m_dimensions.height : textHeight));
}

void Label::rasterize() {
    // Cleared before anything can fail, so a label that cannot be rendered is not tried again on
    // each draw, only after the next change.
    m_textureDirty = false;
    const Size size = getContentSize();
    const int width = static_cast<int>(std::ceil(size.width));
    const int height = static_cast<int>(std::ceil(size.height));
    const std::vector<TTF_Font*> fonts = openFaces();
    const bool fontsOpen = std::find(fonts.begin(), fonts.end(), nullptr) == fonts.end();
    if (m_linePieces.empty() || width <= 0 || height <= 0 || !fontsOpen) {
        m_texture = nullptr;
        return;
    }

    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!target) {
        ENGINE_LOG_ERROR("LABEL: cannot make a %dx%d surface: %s", width, height, SDL_GetError());
        m_texture = nullptr;
        return;
    }
    // stampCoverage writes nothing but alpha, so this fill supplies the white of the glyphs.
    SDL_FillRect(target, nullptr, SDL_MapRGBA(target->format, 255, 255, 255, 0));

    // A block taller than the box gives a negative top: 130 in a box of 100 starts at -15 when
    // centred and -30 at the bottom. The overflow is clipped while stamping.
    const float blockHeight = m_lineHeight * static_cast<float>(m_lines.size());
    float top = 0;
    if (m_vAlignment == TextVAlignment::Center)
        top = (static_cast<float>(height) - blockHeight) / 2;
    if (m_vAlignment == TextVAlignment::Bottom)
        top = static_cast<float>(height) - blockHeight;
    const SDL_Color white{255, 255, 255, 255};

    for (std::size_t i = 0; i < m_linePieces.size(); ++i) {
        float x = 0;
        if (m_hAlignment == TextHAlignment::Center)
            x = (static_cast<float>(width) - m_lineWidths[i]) / 2;
        if (m_hAlignment == TextHAlignment::Right)
            x = static_cast<float>(width) - m_lineWidths[i];
        // Kept apart from pen because tab stops count from the start of the line, not from the
        // edge of the box, just as they were measured.
        const float lineLeft = x;
        // Rounded from the full product for each line, so fractions do not add up down the block.
        const int y = static_cast<int>(std::lround(top + m_lineHeight * static_cast<float>(i)));
        float pen = 0;
        for (const Piece& piece : m_linePieces[i]) {
            for (int t = 0; t < piece.tabsBefore; ++t)
                pen = (std::floor(pen / m_tabStop) + 1) * m_tabStop;
            // A tab at the end of a line has no glyphs, and SDL_ttf reports an error for empty
            // text.
            if (piece.text.empty())
                continue;
            const auto face = static_cast<std::size_t>(piece.face);
            TTF_Font* font = fonts[face];
            TTF_SetFontScriptName(font, m_faceScripts[face].c_str());
            if (SDL_Surface* run = TTF_RenderUTF8_Blended(font, piece.text.c_str(), white)) {
                // A run's surface starts at its own face's ascent, so shorter faces are moved down
                // to the shared baseline: ascent 16 beside a tallest of 20 is placed 4 pixels
                // lower.
                stampCoverage(run, target, static_cast<int>(std::lround(lineLeft + pen)),
                              y + m_ascent - m_faceAscents[face]);
                SDL_FreeSurface(run);
            } else {
                ENGINE_LOG_WARN("LABEL: cannot render \"%s\": %s", piece.text.c_str(), TTF_GetError());
            }
            // Advances by the measured width, not the surface's, so the line ends where
            // m_lineWidths says. A run that failed to render leaves a gap of its own width.
            pen += static_cast<float>(segmentWidth(font, piece.text));
        }
    }

    if (m_texture)
        m_texture->updateWithSurface(target);
    else
        m_texture = Texture::createWithSurface(target);
}

// Renders at most once per change. The label keeps its reference to the texture, so the pointer is
// a borrowed one.
Texture* Label::getTexture() {
    if (m_textureDirty)
        rasterize();
    return m_texture.get();
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    Texture* texture = getTexture();
    const std::uint8_t opacity = getDisplayedOpacity();
    // A text colour with zero alpha hides the outline as well.
    if (!texture || opacity == 0 || m_textColor.a == 0)
        return;

    const Color3B& tint = getDisplayedColor();
    // 255 leaves a channel unchanged, and 128 by 128 gives 64. The products are computed as int,
    // so they do not overflow a byte.
    const Color4B color{static_cast<std::uint8_t>(tint.r * m_textColor.r / 255),
                        static_cast<std::uint8_t>(tint.g * m_textColor.g / 255),
                        static_cast<std::uint8_t>(tint.b * m_textColor.b / 255),
                        static_cast<std::uint8_t>(opacity * m_textColor.a / 255)};
    // The texture is the content box rounded up; keep its top edge on the box's top edge.
    const float width = static_cast<float>(texture->getPixelsWide());
    const float height = static_cast<float>(texture->getPixelsHigh());
    const float top = getContentSize().height;
    // Node space has y pointing up while the image starts at its top, so v = 0 goes with the upper
    // corners. With a box 30.4 high and a texture of 31, the quad reaches from -0.6 to 30.4.
    auto drawAt = [&](Vec2 offset, Color4B tinted) {
        const Vertex corners[4] = {
            {nodeToWorld.apply(Vec2(offset.x, top - height + offset.y)), tinted, Vec2(0, 1)},
            {nodeToWorld.apply(Vec2(width + offset.x, top - height + offset.y)), tinted, Vec2(1, 1)},
            {nodeToWorld.apply(Vec2(width + offset.x, top + offset.y)), tinted, Vec2(1, 0)},
            {nodeToWorld.apply(Vec2(offset.x, top + offset.y)), tinted, Vec2(0, 0)},
        };
        renderer.drawQuad(texture, corners);
    };
    if (m_outlineWidth > 0 && m_outlineColor.a > 0) {
        // The glyphs' coverage stamped around them in the outline colour: a stroke without a
        // second rendering of the text, and the same pixels on every target.
        const Color4B stroke{m_outlineColor.r, m_outlineColor.g, m_outlineColor.b,
                             static_cast<std::uint8_t>(opacity * m_outlineColor.a / 255)};
        const float d = m_outlineWidth;
        // Keeps the diagonal copies as far out as the straight ones: a width of 2 gives about 1.41
        // on each axis, again a distance of 2.
        const float diagonal = d * 0.7071f;
        for (Vec2 offset : {Vec2(d, 0), Vec2(-d, 0), Vec2(0, d), Vec2(0, -d), Vec2(diagonal, diagonal),
                            Vec2(-diagonal, diagonal), Vec2(diagonal, -diagonal), Vec2(-diagonal, -diagonal)})
            drawAt(offset, stroke);
    }
    // Drawn last so the glyphs cover the inner part of the stroke.
    drawAt(Vec2(0, 0), color);
}

} // namespace engine
