// Recognising upright rectangles and parallelograms among the triangles the renderer is given.
#include "engine/render/RendererShapes.h"

#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool sameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && a.tex_coord.x == b.tex_coord.x &&
           a.tex_coord.y == b.tex_coord.y && a.color.r == b.color.r && a.color.g == b.color.g &&
           a.color.b == b.color.b && a.color.a == b.color.a;
}

bool sameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

} // namespace

bool isParallelogram(const SDL_Vertex* six) {
    // Triangles a b c and a c d of one colour, with d = a + c - b in position and texture.
    if (!sameVertex(six[0], six[3]) || !sameVertex(six[2], six[4]))
        return false;
    const SDL_Vertex &a = six[0], &b = six[1], &c = six[2], &d = six[5];
    if (!sameColor(a.color, b.color) || !sameColor(a.color, c.color) || !sameColor(a.color, d.color))
        return false;
    auto near = [](float expected, float got, float tolerance) { return std::fabs(expected - got) <= tolerance; };
    return near(a.position.x + c.position.x - b.position.x, d.position.x, 1e-3f) &&
           near(a.position.y + c.position.y - b.position.y, d.position.y, 1e-3f) &&
           near(a.tex_coord.x + c.tex_coord.x - b.tex_coord.x, d.tex_coord.x, 1e-5f) &&
           near(a.tex_coord.y + c.tex_coord.y - b.tex_coord.y, d.tex_coord.y, 1e-5f);
}

bool findUprightRect(Texture* texture, const SDL_Vertex* six, UprightRect& rect) {
    // Four distinct corners on two x and two y values, one colour, texture axes along screen axes.
    float xs[2] = {six[0].position.x, six[0].position.x};
    float ys[2] = {six[0].position.y, six[0].position.y};
    for (int k = 1; k < 6; ++k) {
        xs[0] = std::min(xs[0], six[k].position.x);
        xs[1] = std::max(xs[1], six[k].position.x);
        ys[0] = std::min(ys[0], six[k].position.y);
        ys[1] = std::max(ys[1], six[k].position.y);
    }
    if (xs[0] == xs[1] || ys[0] == ys[1])
        return false;
    const SDL_Color& color = six[0].color;
    bool seen[2][2] = {{false, false}, {false, false}};
    SDL_FPoint uv[2][2] = {};
    int cornerUses[2][2] = {{0, 0}, {0, 0}};
    for (int k = 0; k < 6; ++k) {
        const SDL_Vertex& v = six[k];
        if (v.color.r != color.r || v.color.g != color.g || v.color.b != color.b || v.color.a != color.a)
            return false;
        int cx = v.position.x == xs[0] ? 0 : v.position.x == xs[1] ? 1 : -1;
        int cy = v.position.y == ys[0] ? 0 : v.position.y == ys[1] ? 1 : -1;
        if (cx < 0 || cy < 0)
            return false;
        if (seen[cx][cy] && (uv[cx][cy].x != v.tex_coord.x || uv[cx][cy].y != v.tex_coord.y))
            return false;
        seen[cx][cy] = true;
        uv[cx][cy] = v.tex_coord;
        ++cornerUses[cx][cy];
    }
    // Each triangle must use three different corners, so together they cover the whole rectangle.
    for (int t = 0; t < 2; ++t) {
        const SDL_Vertex* tri = six + t * 3;
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b)
                if (tri[a].position.x == tri[b].position.x && tri[a].position.y == tri[b].position.y)
                    return false;
    }
    for (int cx = 0; cx < 2; ++cx)
        for (int cy = 0; cy < 2; ++cy)
            if (!seen[cx][cy])
                return false;
    // The two shared corners must be opposite: then the triangles do not overlap.
    if (cornerUses[0][0] != cornerUses[1][1] || cornerUses[0][1] != cornerUses[1][0])
        return false;

    rect = UprightRect{xs[0],
                       ys[0],
                       xs[1] - xs[0],
                       ys[1] - ys[0],
                       0,
                       0,
                       0,
                       0,
                       false,
                       false,
                       Color4B{color.r, color.g, color.b, color.a}};
    if (!texture)
        return true;
    // u may only change along x and v along y (a frame stored turned in its atlas is not upright).
    if (uv[0][0].x != uv[0][1].x || uv[1][0].x != uv[1][1].x || uv[0][0].y != uv[1][0].y || uv[0][1].y != uv[1][1].y)
        return false;
    float width = static_cast<float>(texture->getPixelsWide());
    float height = static_cast<float>(texture->getPixelsHigh());
    float uLeft = uv[0][0].x * width, uRight = uv[1][0].x * width;
    float vTop = uv[0][0].y * height, vBottom = uv[0][1].y * height;
    rect.sourceX = std::min(uLeft, uRight);
    rect.sourceY = std::min(vTop, vBottom);
    rect.sourceW = std::fabs(uRight - uLeft);
    rect.sourceH = std::fabs(vBottom - vTop);
    rect.flipX = uLeft > uRight;
    rect.flipY = vTop > vBottom;
    return rect.sourceW > 0 && rect.sourceH > 0;
}

} // namespace engine
