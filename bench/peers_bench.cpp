// Our busy frame (bench_render's scene, one render thread) against two peers drawing the same
// scene in the same run: SDL's own software renderer, fed the same scene graph through the
// renderer's SDL path (copies for upright quads, SDL_RenderGeometry for the particles), and
// pixman, compositing each sprite, label and particle with an affine transform, bilinear
// filtering and a solid per-channel tint mask, as a 2-D library on top of it would. The four are
// timed interleaved, each frame after the same particle move; every ratio is printed, with the
// copy yardstick's own min/median/max. Reports, never asserts. With a folder argument the last
// frame of each is written there as a PNG, to see that all three drew the same scene.
#include "BusyScene.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Label.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFrames = 400;

// A premultiplied copy of a texture's pixels as pixman reads them (pixman blends premultiplied).
class PixmanPicture {
public:
    explicit PixmanPicture(const Texture& texture)
        : m_width(texture.getPixelsWide()), m_height(texture.getPixelsHigh()) {
        const SDL_Surface* source = texture.getPixels();
        m_pixels.resize(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height));
        for (int y = 0; y < m_height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(source->pixels) +
                                                                     y * source->pitch);
            for (int x = 0; x < m_width; ++x) {
                std::uint32_t p = row[x];
                std::uint32_t a = p >> 24;
                auto channel = [&](int shift) { return (((p >> shift) & 0xffu) * a + 127) / 255 << shift; };
                m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                         static_cast<std::size_t>(x)] = (a << 24) | channel(16) | channel(8) | channel(0);
            }
        }
        m_image = pixman_image_create_bits(PIXMAN_a8r8g8b8, m_width, m_height, m_pixels.data(), m_width * 4);
    }
    ~PixmanPicture() { pixman_image_unref(m_image); }
    PixmanPicture(const PixmanPicture&) = delete;
    PixmanPicture& operator=(const PixmanPicture&) = delete;

    pixman_image_t* image() const { return m_image; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    int m_width;
    int m_height;
    std::vector<std::uint32_t> m_pixels;
    pixman_image_t* m_image = nullptr;
};

// The busy scene drawn with pixman into a 1280 x 720 ARGB picture.
class PixmanFrame {
public:
    explicit PixmanFrame(const BusyScene& busy) : m_busy(busy) {
        m_pixels.resize(static_cast<std::size_t>(kWidth) * kHeight);
        m_target = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, m_pixels.data(), kWidth * 4);
        for (Sprite* sprite : busy.sprites)
            m_pictures.push_back(std::make_unique<PixmanPicture>(*sprite->getTexture()));
        for (Label* label : busy.labels)
            m_pictures.push_back(std::make_unique<PixmanPicture>(*label->getTexture()));
        m_spark = std::make_unique<PixmanPicture>(*busy.sparks->getTexture());
        pixman_image_set_filter(m_spark->image(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
    }
    ~PixmanFrame() { pixman_image_unref(m_target); }
    bool saveToPng(const std::string& path) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(m_pixels.data(), kWidth, kHeight, 32, kWidth * 4,
                                                                  SDL_PIXELFORMAT_ARGB8888);
        bool saved = surface && IMG_SavePNG(surface, path.c_str()) == 0;
        SDL_FreeSurface(surface);
        return saved;
    }
    PixmanFrame(const PixmanFrame&) = delete;
    PixmanFrame& operator=(const PixmanFrame&) = delete;

    // The particles are drawn where our last frame put them.
    void draw() {
        std::size_t index = 0;
        for (Sprite* sprite : m_busy.sprites) {
            // The background replaces what was there; the rest blend over it.
            drawUpright(*m_pictures[index], sprite->getPosition(), index == 0 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER);
            ++index;
        }
        for (Label* label : m_busy.labels)
            drawUpright(*m_pictures[index++], label->getPosition(), PIXMAN_OP_OVER);
        const std::vector<Vertex>& corners = m_busy.sparks->getDrawnVertices();
        for (std::size_t k = 0; k + 3 < corners.size(); k += 4)
            drawParticle(&corners[k]);
    }

private:
    static double flip(double y) { return kHeight - y; }

    // Centred on a design point, unscaled (every sprite and label of the scene is).
    void drawUpright(const PixmanPicture& picture, Vec2 centre, pixman_op_t op) {
        int left = static_cast<int>(std::floor(centre.x - picture.width() / 2.0));
        int top = static_cast<int>(std::floor(flip(centre.y) - picture.height() / 2.0));
        pixman_image_composite32(op, picture.image(), nullptr, m_target, 0, 0, 0, 0, left, top, picture.width(),
                                 picture.height());
    }

    // A rotated, scaled, tinted quad added to the target: the spark texture through the inverse
    // of the quad's affine map, times a per-channel mask of the particle's colour.
    void drawParticle(const Vertex* quad) {
        double x[4], y[4];
        for (int k = 0; k < 4; ++k) {
            x[k] = quad[k].position.x;
            y[k] = flip(quad[k].position.y);
        }
        // Texel (0, 0) is the top-left corner (3); u runs along 0 -> 1, v along 3 -> 0.
        double w = m_spark->width(), h = m_spark->height();
        pixman_f_transform forward{};
        forward.m[0][0] = (x[1] - x[0]) / w;
        forward.m[1][0] = (y[1] - y[0]) / w;
        forward.m[0][1] = (x[0] - x[3]) / h;
        forward.m[1][1] = (y[0] - y[3]) / h;
        forward.m[0][2] = x[3];
        forward.m[1][2] = y[3];
        forward.m[2][2] = 1;
        pixman_f_transform inverse;
        if (!pixman_f_transform_invert(&inverse, &forward))
            return;
        pixman_transform fixed;
        if (!pixman_transform_from_pixman_f_transform(&fixed, &inverse))
            return;
        pixman_image_set_transform(m_spark->image(), &fixed);
        const Color4B& c = quad[0].color;
        auto premultiplied = [&](std::uint8_t v) { return static_cast<std::uint16_t>(v * c.a * 257 / 255); };
        pixman_color_t tint{premultiplied(c.r), premultiplied(c.g), premultiplied(c.b),
                            static_cast<std::uint16_t>(c.a * 257)};
        pixman_image_t* mask = pixman_image_create_solid_fill(&tint);
        pixman_image_set_component_alpha(mask, 1);
        int left = static_cast<int>(std::floor(*std::min_element(x, x + 4)));
        int top = static_cast<int>(std::floor(*std::min_element(y, y + 4)));
        int right = static_cast<int>(std::ceil(*std::max_element(x, x + 4)));
        int bottom = static_cast<int>(std::ceil(*std::max_element(y, y + 4)));
        pixman_image_composite32(PIXMAN_OP_ADD, m_spark->image(), mask, m_target, left, top, 0, 0, left, top,
                                 right - left, bottom - top);
        pixman_image_unref(mask);
    }

    const BusyScene& m_busy;
    std::vector<std::uint32_t> m_pixels;
    pixman_image_t* m_target = nullptr;
    std::vector<std::unique_ptr<PixmanPicture>> m_pictures; // the sprites', then the labels'
    std::unique_ptr<PixmanPicture> m_spark;
};

struct Timed {
    const char* name;
    std::function<void()> draw;
    std::vector<double> seconds;
};

double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

double total(const std::vector<double>& samples) {
    double sum = 0;
    for (double s : samples)
        sum += s;
    return sum;
}

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Both peers draw on one thread.
    setenv("DIFFARO_RENDER_THREADS", "1", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_peers: no video: %s\n", SDL_GetError());
        return 1;
    }
    std::unique_ptr<Renderer> ours = Renderer::createOffscreen();
    // The same renderer front over SDL's software renderer: a hidden window of the dummy driver
    // with the software driver asked for by name.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_Window* window = SDL_CreateWindow("bench_peers", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    std::unique_ptr<Renderer> sdl = window ? Renderer::createForWindow(window, false) : nullptr;
    if (!ours || !sdl) {
        std::fprintf(stderr, "bench_peers: cannot create the renderers: %s\n", SDL_GetError());
        return 1;
    }
    {
        BusyScene busy = BusyScene::create();
        auto drawWith = [&busy](Renderer& renderer) {
            renderer.beginFrame();
            renderer.drawScene(busy.scene);
            renderer.endFrame();
        };
        drawWith(*ours); // label textures and uploads are made on the first draw
        drawWith(*sdl);
        PixmanFrame pixman(busy);
        SDL_Renderer* copier = ours->getSdlRenderer();
        SDL_Texture* copySource = busy.background->getSdlTexture(*ours);
        std::vector<Timed> timed = {
            {"full-screen copy",
             [&] {
                 SDL_SetTextureBlendMode(copySource, SDL_BLENDMODE_NONE);
                 SDL_RenderCopy(copier, copySource, nullptr, nullptr);
                 SDL_RenderFlush(copier);
             },
             {}},
            {"ours, one thread", [&] { drawWith(*ours); }, {}},
            {"SDL software renderer", [&] { drawWith(*sdl); }, {}},
            {"pixman", [&] { pixman.draw(); }, {}},
        };
        for (int frame = 0; frame < kFrames; ++frame) {
            busy.update();
            for (Timed& t : timed) {
                auto start = Clock::now();
                t.draw();
                t.seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            }
        }
        if (argc > 1) {
            std::string folder = std::string(argv[1]) + "/";
            drawWith(*ours);
            pixman.draw();
            if (!ours->captureToPng(folder + "ours.png") || !sdl->captureToPng(folder + "sdl.png") ||
                !pixman.saveToPng(folder + "pixman.png"))
                std::fprintf(stderr, "bench_peers: cannot write the frames to %s\n", folder.c_str());
        }
        std::vector<double> copies = timed[0].seconds;
        std::sort(copies.begin(), copies.end());
        std::printf("%d frames of %d particles; copy yardstick min/median/max %.3f/%.3f/%.3f ms\n", kFrames,
                    busy.sparks->getParticleCount(), copies.front() * 1000, median(copies) * 1000,
                    copies.back() * 1000);
        std::printf("%-22s %10s %10s %12s\n", "drawn by", "mean ms", "median ms", "x ours");
        double oursTotal = total(timed[1].seconds);
        for (std::size_t i = 1; i < timed.size(); ++i)
            std::printf("%-22s %10.3f %10.3f %12.2f\n", timed[i].name, total(timed[i].seconds) / kFrames * 1000,
                        median(timed[i].seconds) * 1000, total(timed[i].seconds) / oursTotal);
        std::printf("%-22s", "copies per frame");
        for (std::size_t i = 1; i < timed.size(); ++i)
            std::printf("  %s %.2f", timed[i].name, total(timed[i].seconds) / total(timed[0].seconds));
        std::printf("\n");
        busy.release();
    }
    ours.reset();
    sdl.reset();
    SDL_DestroyWindow(window);
    Director::destroyInstance();
    AutoreleasePool::current().drain();
    return 0;
}
