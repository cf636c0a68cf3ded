/*
 * Checks menu items whose picture comes from a file: an item reports the name of its normal
 * picture, and a file that is not there still gives an item, but one of size zero. Each test works
 * on a real 48 x 32 PNG that the fixture writes to a temporary directory and makes the sole search
 * path before the base fixture starts.
 */
#include "UiTestFixture.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/MenuItemToggle.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <unistd.h>

namespace engine {
namespace {

class MenuItemImageTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time from writing to, or
        // deleting, each other's directory.
        m_dir = std::filesystem::temp_directory_path() / ("diffaro_ui_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir / "btn");
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 48, 32, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        SDL_FillRect(surface, nullptr, 0xff00ff00u);
        ASSERT_EQ(IMG_SavePNG(surface, (m_dir / "btn/play.png").c_str()), 0);
        SDL_FreeSurface(surface);
        FileUtils::getInstance()->setSearchPaths({m_dir.string()});
        setLogSink([](LogLevel, const std::string&) {});
        UiTest::SetUp();
    }
    void TearDown() override {
        // Teardown goes from users to used: the director first, then objects still waiting in the
        // pool, and the texture cache after them.
        Director::destroyInstance();
        AutoreleasePool::current().drain();
        TextureCache::destroyInstance();
        UiTest::TearDown();
        FileUtils::destroyInstance();
        setLogSink({});
        std::filesystem::remove_all(m_dir);
    }
    std::filesystem::path m_dir;
};

TEST_F(MenuItemImageTest, ItemsRememberTheFileOfTheirNormalPicture) {
    auto* fromFiles = MenuItemImage::create("btn/play.png", "btn/play.png");
    ASSERT_NE(fromFiles, nullptr);
    EXPECT_EQ(fromFiles->getNormalImageName(), "btn/play.png");
    EXPECT_EQ(fromFiles->getContentSize(), Size(48, 32));

    // A button built from sprites (the selected one tinted) still reports the name it was made from.
    auto* fromSprites = MenuItemSprite::create(Sprite::create("btn/play.png"), Sprite::create("btn/play.png"));
    EXPECT_EQ(fromSprites->getNormalImageName(), "btn/play.png");
    EXPECT_EQ(MenuItemSprite::create(block(10, 10), nullptr)->getNormalImageName(), "");

    // A toggle answers for its selected item, here index 0 at first. The missing file's name is
    // kept although there is no picture behind it.
    auto* toggle = MenuItemToggle::create({fromFiles, MenuItemImage::create("btn/missing.png", "")});
    EXPECT_EQ(toggle->getNormalImageName(), "btn/play.png");
    toggle->setSelectedIndex(1);
    EXPECT_EQ(toggle->getNormalImageName(), "btn/missing.png");
}

TEST_F(MenuItemImageTest, MissingPictureGivesAnEmptyItemThatNothingCanPress) {
    int calls = 0;
    auto* item = MenuItemImage::create("btn/missing.png", "", [&](MenuItem*) { ++calls; });
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(0, 0));
    Menu* menu = Menu::createWithItem(item);
    scene()->addChild(menu);
    // The item sits at its menu's origin, the screen centre, so this tap lands exactly on it and
    // only the empty box prevents a press.
    tap(Vec2(640, 360));
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace engine
