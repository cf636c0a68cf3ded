// Which file of a picture with words each language gets: its own file when the
// pack has it, else the original 1/2/0 rule; and the same choice for every
// picture the game loads from the generated pack.
#include "game/bridge/LanguageImageLookup.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "game/bridge/hNetworkMessage.h"
#include "tests/support/GameTestFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// A pack of an earlier version (only _0/_1/_2 and English files) next to the
// files a language of its own adds.
const std::set<std::string> kPack = {
    "mainmenu/title_0.webp", "mainmenu/title_1.webp", "mainmenu/title_2.webp",
    "mainmenu/title_5.webp", "result/clear.webp",     "result/clear_1.webp",
    "result/clear_5.webp",   "more/ani/moregame.png", "more/ani/moregame_11.webp",
};

TEST(LanguageImageLookupTest, VariantPicturesPreferTheLanguagesOwnFile) {
    LanguageImageLookup lookup([](const std::string& file) { return kPack.count(file) > 0; });
    const std::pair<int, const char*> cases[] = {
        {0, "mainmenu/title_0.webp"},  {1, "mainmenu/title_1.webp"},  {2, "mainmenu/title_2.webp"},
        {5, "mainmenu/title_5.webp"},  {11, "mainmenu/title_0.webp"}, {15, "mainmenu/title_0.webp"},
        {16, "mainmenu/title_0.webp"}, {-1, "mainmenu/title_0.webp"},
    };
    for (const auto& [language, file] : cases)
        EXPECT_EQ(lookup.variantFile("mainmenu/title", language), file) << language;
}

TEST(LanguageImageLookupTest, PlainPicturesFallBackToTheirOwnName) {
    LanguageImageLookup lookup([](const std::string& file) { return kPack.count(file) > 0; });
    struct Case {
        const char* name;
        int language;
        const char* file;
    };
    const Case cases[] = {
        {"result/clear.webp", 0, "result/clear.webp"},
        {"result/clear.webp", 1, "result/clear_1.webp"},
        {"result/clear.webp", 2, "result/clear.webp"}, // no Japanese file: the English one
        {"result/clear.webp", 5, "result/clear_5.webp"},
        {"result/clear.webp", 11, "result/clear.webp"},
        {"result/clear.webp", 16, "result/clear.webp"},
        {"more/ani/moregame.png", 11, "more/ani/moregame_11.webp"},
        {"more/ani/moregame.png", 5, "more/ani/moregame.png"},
        // A name already chosen per language has no file numbered again.
        {"result/clear_1.webp", 1, "result/clear_1.webp"},
        {"result/noextension", 5, "result/noextension"},
        {"dir.v2/clear", 5, "dir.v2/clear"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lookup.plainFile(c.name, c.language), c.file) << c.name << " " << c.language;
}

TEST(LanguageImageLookupTest, EachFileIsLookedForOnce) {
    std::map<std::string, int> asked;
    LanguageImageLookup lookup([&](const std::string& file) {
        ++asked[file];
        return kPack.count(file) > 0;
    });
    for (int i = 0; i < 3; ++i) {
        lookup.plainFile("result/clear.webp", 5);
        lookup.plainFile("result/clear.webp", 11);
        lookup.variantFile("mainmenu/title", 11);
    }
    EXPECT_EQ(asked, (std::map<std::string, int>{
                         {"mainmenu/title_11.webp", 1}, {"result/clear_11.webp", 1}, {"result/clear_5.webp", 1}}));
    // English never looks.
    lookup.plainFile("result/other.webp", 0);
    EXPECT_EQ(asked.count("result/other_0.webp"), 0u);
}

// The generated pack: every language 3..15 has its own file of each picture
// with words, and a picture without words stays the one file for all.
class PackLanguageImagesTest : public GameTestFixture {
protected:
    std::string loadedFile(const std::string& name) {
        engine::Sprite* sprite = engine::Sprite::create(name);
        if (!sprite || !sprite->getTexture())
            return "";
        const std::string path = sprite->getTexture()->getPath();
        return path.substr(path.rfind('/', path.rfind('/') - 1) + 1);
    }
};

TEST_F(PackLanguageImagesTest, TheGameLoadsTheLanguagesOwnPictures) {
    if (!requireAssets())
        return;
    hNetworkMessage* network = hNetworkMessage::SharedInstance();
    struct Case {
        int language;
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        {0, "result/result_text_clear.webp", "result/result_text_clear.webp"},
        {1, "result/result_text_clear.webp", "result/result_text_clear_1.webp"},
        {2, "selecttheme/selecttheme_img_theme3.webp", "selecttheme/selecttheme_img_theme3_2.webp"},
        {11, "selecttheme/selecttheme_text_selecttheme.webp", "selecttheme/selecttheme_text_selecttheme_11.webp"},
        {14, "more/ani/moregame.png", "moregame_14.webp"}, // the path's last two parts: "ani/"
        {13, "game/game_img_cover.webp", "game/game_img_cover.webp"},
        {5, "global/global_btn_close.webp", "global/global_btn_close.webp"},
    };
    for (const Case& c : cases) {
        network->m_nLanguageCode = c.language;
        const std::string expected = c.file;
        const std::string loaded = loadedFile(c.name);
        EXPECT_EQ(loaded.substr(loaded.size() - std::min(loaded.size(), expected.size())), expected)
            << c.name << " in language " << c.language;
    }
    for (int language = 0; language < 16; ++language) {
        network->m_nLanguageCode = language;
        const int own = language;
        EXPECT_EQ(network->languageImageName("global/global_btn_yes"),
                  "global/global_btn_yes_" + std::to_string(own) + ".webp");
    }
}

TEST_F(PackLanguageImagesTest, WithoutTheBridgeEveryNameIsItsOwnFile) {
    if (!requireAssets())
        return;
    hNetworkMessage::SharedInstance()->m_nLanguageCode = 11;
    hNetworkMessage::SharedInstance()->release();
    ASSERT_EQ(hNetworkMessage::existingInstance(), nullptr);
    EXPECT_EQ(loadedFile("result/result_text_clear.webp"), "result/result_text_clear.webp");
}

} // namespace
