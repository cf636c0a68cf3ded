// A board on a running scene, on the real content pack or on a synthetic
// atlas whose patch rectangles the test chooses.
#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProgressTimer.h"
#include "game/board/ImgLayer.h"
#include "game/state/hGameControl.h"
#include "tests/support/GameTestFixture.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class BoardFixture : public GameTestFixture {
protected:
    // The synthetic atlas: picture 41 of the animal theme (the pack has 1..40).
    static constexpr int kSyntheticPicture = 41;
    static constexpr float kPictureSize = 600;

    void SetUp() override {
        GameTestFixture::SetUp();
        // Fatal, so the test body does not run without the pack.
        ASSERT_TRUE(requireAssets());
        // Synthetic atlases in the writable directory come first.
        engine::FileUtils::getInstance()->addSearchPath(writableDir(), true);
        hGameControl* game = hGameControl::sharedInstance();
        game->m_tThemeKind = eThemeKind_Animal;
        game->m_tNowPlayGameKind = eGameKind_Classic;
        m_scene = engine::Scene::create();
        runScene(m_scene);
    }

    // Builds a board of the current theme and adds it to the running scene.
    ImgLayer* addBoard(int picture, _gameLv lv) {
        ImgLayer* board = ImgLayer::createWithImgLayer(picture, lv);
        if (board)
            m_scene->addChild(board, 0, 100 + picture);
        return board;
    }

    // Removes the board and lets the frame end release it.
    void dropBoard(ImgLayer* board) {
        board->destroyLayer();
        engine::AutoreleasePool::current().drain();
    }

    // Ten patches each overlapping every other.
    static std::vector<engine::Rect> overlappingCluster() {
        std::vector<engine::Rect> cluster;
        for (int i = 0; i < 10; ++i)
            cluster.push_back(engine::Rect(200 + 3 * i, 200 + 2 * i, 60, 60));
        return cluster;
    }

    // Writes picture/animal_41.plist: a 600 x 600 picture and patches 01..10 with the
    // given rectangles in picture coordinates (y up); missing entries repeat the last.
    void writeSyntheticAtlas(const std::vector<engine::Rect>& patches) {
        namespace fs = std::filesystem;
        fs::create_directories(writableDir() + "picture");
        fs::copy_file(assetsDir() + "picture/food_7.webp", writablePath("picture/animal_41.webp"),
                      fs::copy_options::overwrite_existing);
        std::ofstream out(writablePath("picture/animal_41.plist"));
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
               "version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
        frame(out, "animal41.webp", {2, 2}, engine::Rect(0, 0, kPictureSize, kPictureSize));
        for (int i = 1; i <= 10; ++i) {
            const engine::Rect& r = patches[std::min<std::size_t>(i - 1, patches.size() - 1)];
            char name[32];
            std::snprintf(name, sizeof name, "animal41_%02d.webp", i);
            frame(out, name, {2 + r.origin.x, 602 - r.origin.y - r.size.height}, r);
        }
        out << "</dict>\n<key>metadata</key>\n<dict>\n<key>format</key><integer>2</integer>\n"
               "<key>size</key><string>{858,604}</string>\n"
               "<key>textureFileName</key><string>animal_41.webp</string>\n</dict>\n</dict>\n</plist>\n";
    }

    // The patch numbers of the board's slots, in slot order.
    static std::vector<int> patchNumbers(const ImgLayer* board) {
        std::vector<int> numbers;
        for (const DifferenceImg* img : board->m_aDiffImg) {
            if (!img)
                continue;
            const std::string& name = img->getFrameName();
            numbers.push_back(std::stoi(name.substr(name.size() - 7, 2)));
        }
        return numbers;
    }

    template <typename T> static std::vector<T*> childrenOf(engine::Node* node, int zOrder = -1000) {
        std::vector<T*> found;
        for (engine::Node* child : node->getChildren()) {
            if (auto* typed = dynamic_cast<T*>(child); typed && (zOrder == -1000 || child->getLocalZOrder() == zOrder))
                found.push_back(typed);
        }
        return found;
    }

    static std::string textureOf(engine::ProgressTimer* ring) {
        return ring && ring->getSprite() && ring->getSprite()->getTexture() ? ring->getSprite()->getTexture()->getPath()
                                                                            : std::string();
    }

    engine::Scene* m_scene = nullptr;

private:
    // Texture rectangle at texturePos (top-left), placed at pictureRect (y up) in the 600 x 600 picture.
    static void frame(std::ofstream& out, const std::string& name, engine::Vec2 texturePos,
                      const engine::Rect& pictureRect) {
        float w = pictureRect.size.width, h = pictureRect.size.height;
        float ox = pictureRect.getMidX() - kPictureSize / 2, oy = pictureRect.getMidY() - kPictureSize / 2;
        out << "<key>" << name << "</key>\n<dict>\n"
            << "<key>frame</key><string>{{" << texturePos.x << "," << texturePos.y << "},{" << w << "," << h
            << "}}</string>\n<key>offset</key><string>{" << ox << "," << oy << "}</string>\n"
            << "<key>rotated</key><false/>\n<key>sourceColorRect</key><string>{{" << pictureRect.origin.x << ","
            << kPictureSize - pictureRect.getMaxY() << "},{" << w << "," << h << "}}</string>\n"
            << "<key>sourceSize</key><string>{600,600}</string>\n</dict>\n";
    }
};
