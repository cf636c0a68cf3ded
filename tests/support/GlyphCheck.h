// Checks that a label draws each character from a face that has its glyph, not the missing-glyph box.
#pragma once

#include "engine/render/FontCache.h"
#include "engine/render/Label.h"
#include "engine/render/TextLayout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

// The coverage (alpha) of one rendered surface, row by row; empty when nothing was rendered.
inline std::vector<std::uint8_t> coverageOf(SDL_Surface* rendered) {
    std::vector<std::uint8_t> coverage;
    if (!rendered)
        return coverage;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!argb)
        return coverage;
    coverage.push_back(static_cast<std::uint8_t>(argb->w));
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            coverage.push_back(static_cast<std::uint8_t>(row[x] >> 24));
    }
    SDL_FreeSurface(argb);
    return coverage;
}

inline bool hasInk(const std::vector<std::uint8_t>& coverage) {
    for (std::size_t i = 1; i < coverage.size(); ++i)
        if (coverage[i] > 0)
            return true;
    return false;
}

// One line per character of the label that its run's face lacks, or that the face draws as its
// missing-glyph box or as nothing; empty when every character is drawn from a real glyph.
inline std::vector<std::string> charactersWithoutGlyph(const engine::Label& label) {
    const SDL_Color white{255, 255, 255, 255};
    const int size = std::max(1, static_cast<int>(label.getSystemFontSize() + 0.5f));
    std::vector<std::string> problems;
    for (const engine::TextLayout::Run& run : label.getRuns()) {
        const engine::FontFace& face = label.getFontFaces().at(static_cast<std::size_t>(run.face));
        TTF_Font* font = engine::FontCache::getInstance()->font(face, size);
        if (!font) {
            problems.push_back("cannot open " + face.path);
            continue;
        }
        // U+10FFFF is a non-character: no face has it, so this is the face's own box.
        const std::vector<std::uint8_t> box = coverageOf(TTF_RenderGlyph32_Blended(font, 0x10FFFF, white));
        for (char32_t c : engine::TextLayout::decodeUtf8(run.text)) {
            if (!engine::TextLayout::needsGlyph(c))
                continue;
            std::ostringstream name;
            name << "U+" << std::hex << static_cast<unsigned>(c) << " in " << face.family << " (" << face.path << ")";
            if (!TTF_GlyphIsProvided32(font, c)) {
                problems.push_back(name.str() + ": no glyph");
                continue;
            }
            const std::vector<std::uint8_t> glyph = coverageOf(TTF_RenderGlyph32_Blended(font, c, white));
            if (!hasInk(glyph) || glyph == box)
                problems.push_back(name.str() + ": draws the missing-glyph box");
        }
    }
    return problems;
}

} // namespace testsupport
