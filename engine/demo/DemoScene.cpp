/*
 * Builds one screen of engine features and shows button presses in a status line. Initialisation
 * runs a series of add steps that create nodes, place them and attach them to the scene with an
 * order number, from the background at -10 up to the menu at 6. Menu callbacks run later and work
 * on the fountain and the status label through pointers kept in the scene, so they test the
 * fountain for null before using it. Pressing Quit or releasing the Back key ends the director.
 */
#include "engine/demo/DemoScene.h"

#include "engine/action/JumpBy.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/RotateBy.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "engine/action/TintTo.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/demo/DemoAssets.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/MenuItemToggle.h"
#include "engine/ui/ScrollView.h"

namespace engine::demo {

namespace {
constexpr const char* kFont = "Helvetica";

// A button of the generated bar with a caption; pressed, the bar is tinted gray.
MenuItemSprite* captionButton(const std::string& pictures, const std::string& caption, const MenuCallback& callback) {
    Sprite* normal = Sprite::create(pictures + DemoAssets::kButton);
    Sprite* pressed = Sprite::create(pictures + DemoAssets::kButton);
    pressed->setColor(Color3B::gray());
    auto* item = MenuItemSprite::create(normal, pressed, callback);
    // The name leaves out the temporary folder, whose path contains the process id, so it stays
    // the same from run to run.
    item->setNormalImageName(DemoAssets::kButton);
    Label* label = Label::createWithSystemFont(caption, kFont, 30);
    // Half the item's own content size, because a child is placed in its parent's coordinates.
    label->setPosition(Vec2(item->getContentSize().width / 2, item->getContentSize().height / 2));
    item->addChild(label, 1);
    return item;
}
} // namespace

DemoScene* DemoScene::create(const std::string& pictures) {
    // The constructor only sets defaults; the real set-up is in initWithPictures, and DemoApp
    // treats a null scene as a failed launch.
    return initAndAutorelease(new DemoScene(), [&](DemoScene* scene) { return scene->initWithPictures(pictures); });
}

bool DemoScene::initWithPictures(const std::string& pictures) {
    if (!Scene::init())
        return false;
    // Stored before the add steps, which build their picture paths from it.
    m_pictures = pictures;
    addChild(LayerColor::create(Color4B{28, 32, 48, 255}), -10);
    addSprites();
    addLabels();
    addParticles();
    addMenu();
    addScrollList();

    auto* keys = EventListenerKeyboard::create();
    // Captures nothing, so the handler holds no pointer to the scene.
    keys->onKeyReleased = [](KeyCode key) {
        if (key == KeyCode::Back)
            Director::getInstance()->end();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void DemoScene::addSprites() {
    for (int i = 0; i < 3; ++i) {
        Sprite* ball = Sprite::create(m_pictures + DemoAssets::kBall);
        // The balls stand at x 120, 250 and 380 with scales 0.8, 1.0 and 1.2.
        ball->setPosition(Vec2(120.0f + 130.0f * static_cast<float>(i), 170));
        ball->setScale(0.8f + 0.2f * static_cast<float>(i));
        // The zero offset makes each jump land where it began, so endless repeats don't move the
        // ball away. Durations of 1.2, 1.5 and 1.8 seconds keep the three out of step.
        ball->runAction(RepeatForever::create(JumpBy::create(1.2f + 0.3f * static_cast<float>(i), Vec2(), 140, 1)));
        addChild(ball, 2);
    }
    Sprite* tile = Sprite::create(m_pictures + DemoAssets::kTile);
    tile->setPosition(Vec2(260, 440));
    tile->runAction(RepeatForever::create(RotateBy::create(4, 360)));
    // Runs alongside the rotation, as one changes the angle and the other the colour. A round
    // takes 4.5 seconds and ends at 255, 255, 255, the untinted picture.
    tile->runAction(RepeatForever::create(
        Sequence::create({TintTo::create(1.5f, 255, 140, 140), TintTo::create(1.5f, 140, 200, 255),
                          TintTo::create(1.5f, 255, 255, 255)})));
    addChild(tile, 1);
}

void DemoScene::addLabels() {
    Label* title = Label::createWithSystemFont("Engine demo", kFont, 56);
    title->setPosition(Vec2(640, 660));
    addChild(title, 5);

    // One label per script: a label draws in the one face its characters call for.
    const char* greetings[] = {"Hello", "안녕하세요", "こんにちは", "你好", "สวัสดี", "नमस्ते"};
    // Six greetings 160 apart run from x 240 to 1040, which centres the row on 640 like the title.
    float x = 240;
    for (const char* text : greetings) {
        Label* greeting = Label::createWithSystemFont(text, kFont, 30);
        greeting->setTextColor(Color4B{255, 220, 120, 255});
        greeting->setPosition(Vec2(x, 600));
        addChild(greeting, 5);
        x += 160;
    }

    // Kept in a member because countPress rewrites its text.
    m_status = Label::createWithSystemFont("Press a button (Escape quits)", kFont, 24);
    m_status->setPosition(Vec2(640, 40));
    addChild(m_status, 5);
}

void DemoScene::addParticles() {
    // The content pack's fireworks when it is on the search path, else a fountain of our own.
    const char* packEffect = "effect/effect_plist_firecracker.plist";
    // Tested first so that a missing pack is no error. If the pack's effect exists but gives no
    // system, the null check below still leads to the built-in fountain.
    if (FileUtils::getInstance()->isFileExist(packEffect)) {
        m_fountain = ParticleSystem::create(packEffect);
    }
    if (!m_fountain) {
        ParticleConfig config;
        config.configName = "demo fountain";
        config.maxParticles = 400;
        config.duration = -1;
        config.lifespan = 1.6f;
        config.lifespanVariance = 0.4f;
        config.angle = 90;
        config.angleVariance = 18;
        // At the mean speed, straight up against a gravity of 380, a particle peaks after about
        // 1.1 seconds, some 232 units up, and falls for the rest of its 1.6 seconds.
        config.speed = 420;
        config.speedVariance = 80;
        config.gravity = Vec2(0, -380);
        config.sourcePositionVariance = Vec2(12, 0);
        config.startSize = 34;
        config.startSizeVariance = 10;
        config.finishSize = 8;
        config.startColor = Color4F{1.0f, 0.6f, 0.2f, 0.9f};
        config.startColorVariance = Color4F{0.0f, 0.2f, 0.2f, 0.1f};
        // Ends at alpha 0, so particles fade out instead of vanishing at the end of their life.
        config.finishColor = Color4F{0.4f, 0.2f, 1.0f, 0.0f};
        config.finishColorVariance = Color4F{0, 0, 0, 0};
        config.blendDestination = 1; // additive
        // A name relative to the pictures folder, which is passed separately to createWithConfig.
        config.textureFileName = DemoAssets::kSpark;
        m_fountain = ParticleSystem::createWithConfig(config, m_pictures);
    }
    // Without a fountain the scene still goes on; the menu's handlers then skip it and only count
    // the press.
    if (!m_fountain) {
        ENGINE_LOG_ERROR("DEMO: no particle system");
        return;
    }
    m_fountain->setPosition(Vec2(640, 110));
    addChild(m_fountain, 3);
}

void DemoScene::addMenu() {
    auto* burst = captionButton(m_pictures, "Restart", [this](MenuItem*) {
        if (m_fountain)
            m_fountain->resetSystem();
        countPress("Restart");
    });
    // The two faces have empty callbacks because the toggle that holds them does the work in its
    // own.
    auto* on = captionButton(m_pictures, "Particles: on", {});
    auto* off = captionButton(m_pictures, "Particles: off", {});
    auto* toggle = MenuItemToggle::create({on, off}, [this](MenuItem* sender) {
        // Index 0 is the "on" face, by its place in the list given to create; reordering that list
        // would invert the switch.
        bool emitting = static_cast<MenuItemToggle*>(sender)->getSelectedIndex() == 0;
        if (m_fountain) {
            if (emitting) {
                m_fountain->resetSystem();
            } else {
                m_fountain->stopSystem();
            }
        }
        countPress(emitting ? "Particles on" : "Particles off");
    });
    auto* quit = captionButton(m_pictures, "Quit", [](MenuItem*) { Director::getInstance()->end(); });

    Menu* menu = Menu::create({burst, toggle, quit});
    // Buttons of the content pack, when it was given.
    for (const char* file : {"game/game_btn_hint.webp", "game/game_btn_pause.webp"}) {
        if (!FileUtils::getInstance()->isFileExist(file))
            continue;
        // The handler captures its own copy of the name, as it runs long after this loop has
        // ended.
        std::string name = file;
        menu->addChild(MenuItemImage::create(file, "", [this, name](MenuItem*) { countPress(name); }));
    }
    // Comes after the optional buttons were added, so that they take part in the layout.
    menu->alignItemsVerticallyWithPadding(18);
    menu->setPosition(Vec2(640, 360));
    addChild(menu, 6);
}

void DemoScene::addScrollList() {
    const float width = 300, lineHeight = 40;
    const int lines = 24;
    Node* container = Node::create();
    // 24 lines of 40 make the container 960 high, while the view shows 360 of it.
    container->setContentSize(Size(width, lineHeight * lines));
    for (int i = 0; i < lines; ++i) {
        auto* stripe =
            LayerColor::create(i % 2 ? Color4B{50, 58, 84, 255} : Color4B{40, 46, 68, 255}, width, lineHeight);
        stripe->setPosition(Vec2(0, lineHeight * static_cast<float>(lines - 1 - i)));
        container->addChild(stripe);
        Label* line = Label::createWithSystemFont("Line " + std::to_string(i + 1) + " — drag me", kFont, 22);
        line->setAnchorPoint(Vec2(0, 0.5f));
        line->setPosition(Vec2(14, lineHeight * (static_cast<float>(lines - 1 - i) + 0.5f)));
        container->addChild(line);
    }
    ScrollView* list = ScrollView::create(Size(width, 360), container);
    list->setPosition(Vec2(920, 180));
    // Show the first line at the top.
    list->setContentOffset(Vec2(0, list->getMinOffsetY()));
    addChild(list, 4);
}

void DemoScene::countPress(const std::string& what) {
    // One count is shared by the buttons that report here, so Restart followed by the toggle shows
    // "2 presses".
    ++m_presses;
    ENGINE_LOG_INFO("DEMO: pressed %s", what.c_str());
    if (m_status)
        m_status->setString(what + " (" + std::to_string(m_presses) + " presses)");
}

} // namespace engine::demo
