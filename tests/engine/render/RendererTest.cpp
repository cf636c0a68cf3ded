// Renderer: design space orientation, blending, clipping, read-back and per-renderer uploads.
#include "RenderTestFixture.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine::testing {
namespace {

using RendererTest = RenderTest;

Vertex corner(float x, float y, Color4B color) {
    return Vertex{Vec2(x, y), color, Vec2()};
}

// The corners go round the rectangle from its minimum corner, counter-clockwise with y up. With no
// texture the vertex colours alone decide the result.
void solidQuad(Renderer& renderer, const Rect& r, Color4B color, BlendMode blend = BlendMode::Normal) {
    Vertex corners[4] = {corner(r.getMinX(), r.getMinY(), color), corner(r.getMaxX(), r.getMinY(), color),
                         corner(r.getMaxX(), r.getMaxY(), color), corner(r.getMinX(), r.getMaxY(), color)};
    renderer.drawQuad(nullptr, corners, blend);
}

TEST_F(RendererTest, OffscreenTargetHasTheDesignSizeAndClears) {
    EXPECT_EQ(m_renderer->getDesignSize(), Size(1280, 720));
    EXPECT_EQ(m_renderer->getOutputSize(), Size(1280, 720));
    EXPECT_TRUE(m_renderer->isOffscreen());
    m_renderer->beginFrame(Color4B{10, 20, 30, 255});
    // Read before endFrame, so the clear has to show in read-back while the frame is still open.
    // The points include both extreme corners, (0,0) and (1279,719).
    expectPixels({{0, 0}, {1279, 719}, {640, 360}}, Color4B{10, 20, 30, 255}, "clear colour");
    EXPECT_EQ(pixel(-1, 0).a, 0) << "outside the design space reads as transparent";
    // Valid rows are 0 to 719, so 720 is the first one past the top.
    EXPECT_EQ(pixel(0, 720).a, 0);
}

TEST_F(RendererTest, DesignSpaceIsYUpFromTheBottomLeft) {
    m_renderer->beginFrame(kBlack);
    solidQuad(*m_renderer, Rect(0, 0, 100, 50), kRed);
    m_renderer->endFrame();
    expectPixels({{5, 5}, {95, 45}}, kRed, "bottom-left quad");
    // (5,715) would be red if y ran downwards; the other two points lie just past the quad's right
    // and top sides.
    expectPixels({{5, 715}, {150, 5}, {5, 60}}, kBlack, "outside the quad");

    // The captured surface is in image rows: the bottom of the design space is its last row.
    SDL_Surface* capture = m_renderer->captureSurface();
    ASSERT_NE(capture, nullptr);
    ASSERT_EQ(capture->w, 1280);
    ASSERT_EQ(capture->h, 720);
    // Image row 715 is design row 719 - 715 = 4, inside the 50 high quad, while image row 5 is
    // design row 714, far above it.
    auto* bottomRow = static_cast<std::uint8_t*>(capture->pixels) + 715 * capture->pitch;
    auto* topRow = static_cast<std::uint8_t*>(capture->pixels) + 5 * capture->pitch;
    // Pixels are four bytes wide, so this is the first byte of column 5, red in the captured
    // surface.
    EXPECT_EQ(bottomRow[5 * 4], 255);
    EXPECT_EQ(topRow[5 * 4], 0);
    SDL_FreeSurface(capture);
}

TEST_F(RendererTest, BlendModesMixStraightAlpha) {
    struct Case {
        BlendMode blend;
        Color4B source;
        Color4B expected;
    };
    // Worked over opaque blue: alpha 128 is about 0.502, so Normal gives red 255 * 0.502 = 128 and
    // blue 255 * 0.498 = 127. Additive adds the same 128 of red but leaves blue at 255. A source
    // alpha of 0 must change nothing, and the target stays opaque in each case.
    const Case cases[] = {
        {BlendMode::Normal, Color4B{255, 0, 0, 128}, Color4B{128, 0, 127, 255}},
        {BlendMode::Normal, Color4B{255, 0, 0, 0}, Color4B{0, 0, 255, 255}},
        {BlendMode::Additive, Color4B{255, 0, 0, 128}, Color4B{128, 0, 255, 255}},
        {BlendMode::Additive, Color4B{255, 255, 0, 255}, Color4B{255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        // Clearing to blue again keeps one case's result from becoming the next one's background.
        m_renderer->beginFrame(kBlue);
        solidQuad(*m_renderer, Rect(100, 100, 50, 50), c.source, c.blend);
        m_renderer->endFrame();
        Color4B got = pixel(125, 125);
        EXPECT_TRUE(sameColor(got, c.expected))
            << "blend " << static_cast<int>(c.blend) << " source " << describe(c.source) << ": got " << describe(got);
    }
}

TEST_F(RendererTest, VertexColoursModulateTextures) {
    writeSolidImage("white.png", 8, 8, kWhite);
    Texture* texture = TextureCache::getInstance()->addImage("white.png");
    ASSERT_NE(texture, nullptr);
    m_renderer->beginFrame(kBlack);
    Color4B tint{0, 255, 0, 255};
    // Texture v runs down the image while design y runs up, so the bottom corners take v = 1.
    // White times the tint is the tint itself, so the quad should come out pure green.
    Vertex corners[4] = {{Vec2(10, 10), tint, Vec2(0, 1)},
                         {Vec2(60, 10), tint, Vec2(1, 1)},
                         {Vec2(60, 60), tint, Vec2(1, 0)},
                         {Vec2(10, 60), tint, Vec2(0, 0)}};
    m_renderer->drawQuad(texture, corners);
    m_renderer->endFrame();
    expectPixels({{35, 35}}, kGreen, "tinted texture");
    // A quad counts as two triangles, and the count can still be read after endFrame.
    EXPECT_EQ(m_renderer->getTrianglesThisFrame(), 2);
}

TEST_F(RendererTest, ClipRectanglesNestByIntersection) {
    m_renderer->beginFrame(kBlack);
    m_renderer->pushClipRect(Rect(0, 0, 200, 200));
    // The clip in force is now the overlap of both, 100 to 200 on each axis, not the inner
    // rectangle alone.
    m_renderer->pushClipRect(Rect(100, 100, 300, 300));
    solidQuad(*m_renderer, Rect(0, 0, 1280, 720), kRed);
    // Popping must bring back the outer clip: the green quad lies inside it but outside the
    // intersection, so it shows only if the pop worked.
    m_renderer->popClipRect();
    solidQuad(*m_renderer, Rect(0, 0, 50, 50), kGreen);
    m_renderer->popClipRect();
    solidQuad(*m_renderer, Rect(1000, 600, 50, 50), kBlue);
    m_renderer->endFrame();
    expectPixels({{150, 150}, {105, 195}}, kRed, "inside both clips");
    // (250,250) is inside the inner rectangle only, the other two points inside the outer one
    // only; each would turn red if one clip were ignored.
    expectPixels({{250, 250}, {50, 150}, {150, 50}}, kBlack, "outside the intersection");
    expectPixels({{25, 25}}, kGreen, "inside the outer clip");
    expectPixels({{1025, 625}}, kBlue, "after every clip is popped");
}

TEST_F(RendererTest, EmptyClipDrawsNothing) {
    m_renderer->beginFrame(kBlack);
    m_renderer->pushClipRect(Rect(0, 0, 100, 100));
    // The two rectangles don't touch, so their intersection is empty. That must block all drawing
    // rather than count as having no clip, which the point outside both, (640,360), would reveal.
    m_renderer->pushClipRect(Rect(500, 500, 100, 100));
    solidQuad(*m_renderer, Rect(0, 0, 1280, 720), kRed);
    m_renderer->endFrame();
    expectPixels({{50, 50}, {550, 550}, {640, 360}}, kBlack, "disjoint clips");
}

TEST_F(RendererTest, CaptureToPngWritesADecodableDesignSizedImage) {
    m_renderer->beginFrame(kBlack);
    solidQuad(*m_renderer, Rect(0, 0, 10, 10), kRed);
    m_renderer->endFrame();
    std::string file = path("capture.png");
    ASSERT_TRUE(m_renderer->captureToPng(file));
    SDL_Surface* decoded = IMG_Load(file.c_str());
    ASSERT_NE(decoded, nullptr) << IMG_GetError();
    // The decoder chooses its own pixel format, so the image is converted before single bytes are
    // read as r, g, b, a.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 1280);
    EXPECT_EQ(rgba->h, 720);
    // Row 715, column 5 is design point (5,4), inside the 10 by 10 red quad.
    auto* bottomLeft = static_cast<std::uint8_t*>(rgba->pixels) + 715 * rgba->pitch + 5 * 4;
    EXPECT_EQ(bottomLeft[0], 255);
    EXPECT_EQ(bottomLeft[1], 0);
    EXPECT_EQ(bottomLeft[3], 255);
    SDL_FreeSurface(rgba);
}

TEST_F(RendererTest, CaptureToAnUnwritablePathFailsWithALogLine) {
    m_renderer->beginFrame(kBlack);
    // The parent folders are never created, so the file can't be opened. The call must return
    // false and also leave a line that the fixture's sink picks up.
    EXPECT_FALSE(m_renderer->captureToPng(path("no/such/folder/capture.png")));
    EXPECT_TRUE(logged("RENDER: cannot write"));
}

// The scene, sprite and texture stay the same while the renderer is swapped. Assigning to
// m_renderer builds the new renderer first and only then destroys the old one, so the two exist
// side by side for a moment.
TEST_F(RendererTest, ATextureDrawsOnASecondRendererAfterTheFirstIsGone) {
    writeSolidImage("red.png", 16, 16, kRed);
    Sprite* sprite = Sprite::create("red.png");
    sprite->setPosition(100, 100);
    m_scene->addChild(sprite);
    render();
    expectPixels({{100, 100}}, kRed, "first renderer");

    // Each renderer keeps its own upload; the texture must not reuse a dead one.
    m_renderer = Renderer::createOffscreen();
    ASSERT_NE(m_renderer, nullptr);
    render();
    expectPixels({{100, 100}}, kRed, "second renderer");
}

TEST_F(RendererTest, BadGeometryIsIgnored) {
    m_renderer->beginFrame(kBlack);
    // Three vertices are announced but the pointer is null, so the call must return without
    // reading them.
    m_renderer->drawTriangles(nullptr, nullptr, 3, nullptr, 0);
    Vertex two[2] = {corner(0, 0, kRed), corner(100, 100, kRed)};
    // Two vertices don't make a triangle. The pixel checked below lies on the line between them,
    // where a stray draw would show.
    m_renderer->drawTriangles(nullptr, two, 2, nullptr, 0);
    m_renderer->endFrame();
    EXPECT_EQ(m_renderer->getTrianglesThisFrame(), 0);
    expectPixels({{50, 50}}, kBlack, "nothing drawn");
}

} // namespace
} // namespace engine::testing
