// Texture loading and caching: PNG and WebP, sharing by full path, bad files, removal.
#include "RenderTestFixture.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/MenuItemSprite.h"

#include <webp/encode.h>

namespace engine::testing {
namespace {

// Adds a short name for the singleton cache and a writer of WebP files. Each test makes its own
// pictures under the names it then asks for, so sizes, colours and byte counts are known exactly.
class TextureCacheTest : public RenderTest {
protected:
    TextureCache* cache() { return TextureCache::getInstance(); }

    // Fills a picture with one colour in R, G, B, A byte order. Lossless encoding lets a test
    // compare decoded bytes exactly. It returns void because ASSERT_GT leaves the function with a
    // plain return.
    void writeWebp(const std::string& name, int width, int height, Color4B color) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4));
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = color.r;
            rgba[i + 1] = color.g;
            rgba[i + 2] = color.b;
            rgba[i + 3] = color.a;
        }
        std::uint8_t* encoded = nullptr;
        // The encoder allocates the output itself and returns its size, 0 on failure; that buffer
        // must go back through WebPFree.
        std::size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &encoded);
        ASSERT_GT(size, 0u);
        // The size is passed explicitly because encoded bytes can contain zeros, which would end a
        // C string early.
        writeText(name, std::string(reinterpret_cast<const char*>(encoded), size));
        WebPFree(encoded);
    }
};

TEST_F(TextureCacheTest, DecodesPngAndWebp) {
    writeSolidImage("a.png", 12, 7, kRed);
    writeWebp("b.webp", 9, 5, Color4B{0, 0, 255, 128});
    Texture* png = cache()->addImage("a.png");
    Texture* webp = cache()->addImage("b.webp");
    ASSERT_NE(png, nullptr);
    ASSERT_NE(webp, nullptr);
    EXPECT_EQ(png->getContentSize(), Size(12, 7));
    EXPECT_EQ(webp->getContentSize(), Size(9, 5));
    EXPECT_EQ(webp->getPath(), path("b.webp"));
    // Straight alpha survives decoding: the colour is not premultiplied.
    auto* pixels = static_cast<const std::uint8_t*>(webp->getSurface()->pixels);
    // Byte 2 is blue. Premultiplied by alpha 128 it would read 255 * 128 / 255 = 128 instead of
    // 255.
    EXPECT_EQ(pixels[2], 255);
    EXPECT_EQ(pixels[3], 128);

    Sprite* sprite = Sprite::create("b.webp");
    sprite->setPosition(100, 100);
    m_scene->addChild(sprite);
    render(kBlack);
    expectPixels({{100, 100}}, Color4B{0, 0, 128, 255}, "half-transparent blue over black");
}

TEST_F(TextureCacheTest, PastItsByteBudgetTheLeastRecentlyAskedUnusedTexturesGo) {
    // Four 10 x 10 pictures of 400 bytes each; room for three.
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
        writeSolidImage(name, 10, 10, kRed);
    // Three pictures take 1200 bytes and fit; the fourth makes 1600 and forces one out.
    cache()->setByteBudget(1300);
    Sprite* shown = Sprite::create("a.png"); // in use: never dropped
    m_scene->addChild(shown);
    cache()->addImage("b.png");
    // Draining releases the references the pool still holds, so b is left to the cache and counts
    // as unused. The sprite lives on through the scene.
    AutoreleasePool::current().drain();
    cache()->addImage("c.png");
    cache()->addImage("b.png"); // asked for again: now c is the least recent
    AutoreleasePool::current().drain();
    // The total would be 1600. Of the unused textures c was asked for longest ago, and dropping it
    // alone gets back to 1200, so b stays.
    cache()->addImage("d.png");
    EXPECT_NE(cache()->getTextureForKey("a.png"), nullptr);
    EXPECT_NE(cache()->getTextureForKey("b.png"), nullptr);
    EXPECT_EQ(cache()->getTextureForKey("c.png"), nullptr);
    EXPECT_NE(cache()->getTextureForKey("d.png"), nullptr);
    EXPECT_EQ(cache()->getByteCount(), 1200u);
    // The log counts whole MiB, so these small sizes both show as 0.
    EXPECT_TRUE(logged("TEXTURE: the cache held 0 MiB, over its budget of 0 MiB; 1 unused textures dropped"));
    EXPECT_NE(cache()->addImage("c.png"), nullptr) << "a dropped texture is decoded again when asked for";
}

TEST_F(TextureCacheTest, AnImageThatDoesNotFitBesideTheTexturesInUseIsRefusedUndecoded) {
    for (const char* name : {"a.png", "b.png", "c.png"})
        writeSolidImage(name, 10, 10, kRed);
    // The two sprites hold 800 bytes. A third picture would make 1200, and there is nothing unused
    // to drop for it.
    cache()->setByteBudget(900);
    for (const char* name : {"a.png", "b.png"})
        m_scene->addChild(Sprite::create(name));
    AutoreleasePool::current().drain();
    std::size_t textures = Texture::liveTextureCount();
    EXPECT_EQ(cache()->addImage("c.png"), nullptr);
    EXPECT_EQ(Texture::liveTextureCount(), textures) << "refused before its pixels were decoded";
    // The message carries the picture's dimensions even though no texture came of it.
    EXPECT_TRUE(logged("TEXTURE: cannot keep c.png (10x10): 0 MiB are in use and the budget is 0 MiB"));
    EXPECT_EQ(cache()->getByteCount(), 800u);
}

TEST_F(TextureCacheTest, SharesOneTexturePerFullPath) {
    writeSolidImage("pics/a.png", 4, 4, kRed);
    // With this search path "a.png" also resolves to pics/a.png, so three spellings lead to one
    // full path and one cache entry.
    FileUtils::getInstance()->addSearchPath(path("pics"));
    Texture* byName = cache()->addImage("pics/a.png");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(cache()->addImage("a.png"), byName) << "another name for the same file";
    EXPECT_EQ(cache()->addImage(path("pics/a.png")), byName) << "the full path";
    EXPECT_EQ(cache()->getTextureCount(), 1u);
    // Lookup resolves names the way loading does: the entry was first added as "pics/a.png". An
    // unknown name gives null.
    EXPECT_EQ(cache()->getTextureForKey("a.png"), byName);
    EXPECT_EQ(cache()->getTextureForKey("never.png"), nullptr);
}

TEST_F(TextureCacheTest, TheFileChooserPicksTheFileAndButtonsKeepTheAskedName) {
    writeSolidImage("pics/word.png", 4, 4, kRed);
    writeSolidImage("pics/word_5.png", 6, 6, kRed);
    TextureCache::setFileChooser(
        [](const std::string& name) { return name == "pics/word.png" ? std::string("pics/word_5.png") : name; });
    Texture* chosen = cache()->addImage("pics/word.png");
    // The chooser is static and outlives the test. It is reset before the first ASSERT, which
    // could otherwise return early and leave it set for later tests.
    TextureCache::setFileChooser(nullptr);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->getContentSize(), Size(6, 6));
    EXPECT_EQ(chosen->getPath(), path("pics/word_5.png"));
    EXPECT_EQ(chosen->getRequestedName(), "pics/word.png");
    // Scripts press a button by the picture the game asked for, in any language.
    auto* item = MenuItemSprite::create(Sprite::createWithTexture(chosen), nullptr);
    // The button reports the requested name, not word_5.png, the file its texture came from.
    EXPECT_EQ(item->getNormalImageName(), "pics/word.png");
    // Without a chooser the name is the file.
    Texture* plain = cache()->addImage("pics/word.png");
    ASSERT_NE(plain, nullptr);
    // The same name now leads to another full path, so the texture loaded earlier through the
    // chooser is not handed back.
    EXPECT_EQ(plain->getPath(), path("pics/word.png"));
    EXPECT_EQ(plain->getRequestedName(), "");
}

TEST_F(TextureCacheTest, MissingOrCorruptFilesAreLoggedAndNotCached) {
    // The length is the 8-byte PNG signature plus 10 characters, so the file starts like a PNG and
    // then breaks off.
    writeText("corrupt.png", std::string("\x89PNG\r\n\x1a\n truncated", 18));
    writeText("empty.webp", "");
    for (const char* name : {"missing.webp", "corrupt.png", "empty.webp"}) {
        // Cleared so that each name is matched only against the lines its own load wrote.
        m_logLines.clear();
        EXPECT_EQ(cache()->addImage(name), nullptr) << name;
        EXPECT_TRUE(logged(std::string("TEXTURE: cannot decode ") + name)) << name;
    }
    EXPECT_EQ(cache()->getTextureCount(), 0u);
    EXPECT_EQ(Texture::createWithFile(path("corrupt.png")), nullptr);
    EXPECT_EQ(Texture::createWithSurface(nullptr), nullptr);
}

TEST_F(TextureCacheTest, RemovalDropsTheCacheEntryOnly) {
    writeSolidImage("kept.png", 4, 4, kRed);
    writeSolidImage("loose.png", 4, 4, kGreen);
    writeSolidImage("gone.png", 4, 4, kBlue);
    Sprite* holder = Sprite::create("kept.png");
    // The sprite is in no scene, so this reference is what keeps it, and its texture, alive
    // through the drain below.
    holder->retain();
    cache()->addImage("loose.png");
    cache()->addImage("gone.png");
    AutoreleasePool::current().drain();
    EXPECT_EQ(cache()->getTextureCount(), 3u);

    cache()->removeTextureForKey("gone.png");
    EXPECT_EQ(cache()->getTextureForKey("gone.png"), nullptr);
    EXPECT_EQ(cache()->getTextureCount(), 2u);

    // Only the texture a sprite still uses survives.
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->getTextureCount(), 1u);
    EXPECT_NE(cache()->getTextureForKey("kept.png"), nullptr);
    EXPECT_EQ(cache()->getTextureForKey("loose.png"), nullptr);

    // Emptying the cache gives up only the cache's own reference, so the live count holds until
    // the sprite goes; its release then frees exactly one texture.
    std::size_t live = Texture::liveTextureCount();
    cache()->removeAllTextures();
    EXPECT_EQ(Texture::liveTextureCount(), live) << "the sprite still holds its texture";
    holder->release();
    EXPECT_EQ(Texture::liveTextureCount(), live - 1);
}

TEST_F(TextureCacheTest, UpdatedPixelsReachTheScreen) {
    writeSolidImage("label.png", 20, 20, kRed);
    Sprite* sprite = Sprite::create("label.png");
    sprite->setPosition(100, 100);
    m_scene->addChild(sprite);
    // Drawing once first means the old pixels have already been used, so the second render shows
    // that the update replaces them.
    render();
    expectPixels({{100, 100}}, kRed, "before the update");

    SDL_Surface* green = SDL_CreateRGBSurfaceWithFormat(0, 20, 20, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(green, nullptr, SDL_MapRGBA(green->format, 0, 255, 0, 255));
    // The sprite itself is not touched: it keeps the same texture object, whose pixels change
    // underneath it.
    sprite->getTexture()->updateWithSurface(green);
    render();
    expectPixels({{100, 100}}, kGreen, "after the update");
}

} // namespace
} // namespace engine::testing
