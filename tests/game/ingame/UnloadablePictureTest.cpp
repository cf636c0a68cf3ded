// A picture whose atlas or image cannot be loaded: the game is left and no failure is saved.
#include "IngameFixture.h"

#include "engine/platform/FileUtils.h"
#include "game/scenes/SceneRoutes.h"

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

// Starts a Classic game whose first picture is damaged and checks that the game closes itself
// without counting a failure. The damage is made by copying a picture's files from the pack into
// an override folder, spoiling or omitting some, and putting that folder first in the search
// paths. The cases share one theme and one folder, so each begins by emptying the folder and
// resetting progress, and ends by taking the folder out of the search paths.
class UnloadablePictureTest : public IngameFixture {
protected:
    // A folder searched before the pack, holding damaged copies of one picture's files.
    std::string overrideDir() { return writablePath("override/"); }
    void writeOverride(const std::string& name, const std::string& bytes) {
        // The names contain a subfolder such as picture/, which must exist before the stream can
        // create the file.
        std::filesystem::create_directories(std::filesystem::path(overrideDir() + name).parent_path());
        std::ofstream(overrideDir() + name, std::ios::binary) << bytes;
    }
    std::string packFile(const std::string& name) {
        std::ifstream in(assetsDir() + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(UnloadablePictureTest, TheGameIsLeftWithNoFailureSaved) {
    // With no progress in the theme the first entry of its order is the picture played, so this is
    // the one to damage.
    const int picture = control->m_aStageInfo[eThemeKind_Animal][0];
    const std::string atlas = "picture/animal_" + std::to_string(picture) + ".plist";
    const std::string atlasText = packFile(atlas);
    ASSERT_FALSE(atlasText.empty());
    const ValueMap metadata =
        FileUtils::getInstance()->getValueMapFromFile(assetsDir() + "/" + atlas)["metadata"].asValueMap();
    const std::string image = "picture/" + metadata.at("textureFileName").asString();
    const std::string imageBytes = packFile(image);

    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
    };
    const Case cases[] = {
        {"missing atlas texture", {{atlas, atlasText}}},
        {"truncated atlas", {{atlas, atlasText.substr(0, atlasText.size() / 2)}}},
        {"truncated image", {{atlas, atlasText}, {image, imageBytes.substr(0, 64)}}},
    };
    // Kept to show later that leaving the game did not reshuffle the theme or move the picture.
    const std::vector<int> order = control->m_aStageInfo[eThemeKind_Animal];
    SceneRoutes::Routes routes;
    // Leaving the game needs a scene to go to; an empty one stands in for the main menu.
    routes.mainMenuScene = [] { return engine::Scene::create(); };
    SceneRoutes::setRoutes(routes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the image written by one case would still be there for another.
        std::filesystem::remove_all(overrideDir());
        for (const auto& [name, bytes] : c.files)
            writeOverride(name, bytes);
        // The flag puts the folder in front, so its atlas is found before the one in the pack.
        FileUtils::getInstance()->addSearchPath(overrideDir(), true);
        control->m_aThemeClear[eThemeKind_Animal] = 0;
        control->m_aThemeFail[eThemeKind_Animal] = 0;

        startGame(eGameKind_Classic, eThemeKind_Animal);
        EXPECT_TRUE(logged("picture " + std::to_string(picture) + " cannot be loaded; the game is left"));
        advance(200); // longer than any time limit
        EXPECT_EQ(DifferenceGame::existingInstance(), nullptr);
        EXPECT_EQ(control->m_aThemeFail[eThemeKind_Animal], 0);
        EXPECT_EQ(control->m_aStageInfo[eThemeKind_Animal], order) << "the picture keeps its place";
        // Holds when no save file was written at all, and also when one exists without the failure
        // key.
        EXPECT_FALSE(std::filesystem::exists(writablePath("etcGameData.txt")) &&
                     FileUtils::getInstance()
                         ->getValueMapFromFile(writablePath("etcGameData.txt"))
                         .count("eSaveKind_Classic_AnimalFail"));
        leaveGame();
        std::vector<std::string> paths = FileUtils::getInstance()->getSearchPaths();
        std::erase(paths, overrideDir());
        FileUtils::getInstance()->setSearchPaths(paths);
    }
    SceneRoutes::setRoutes({});
}

} // namespace
