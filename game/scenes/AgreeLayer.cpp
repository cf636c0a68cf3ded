// The terms agreement: two scrolling texts and their check boxes.
#include "game/scenes/AgreeLayer.h"

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Label.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/ScrollView.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/scenes/IntroScene.h"
#include "game/scenes/PopupWidgets.h"
#include "game/sound/hSound.h"
#include "game/state/hGameControl.h"

#include <cstdio>
#include <vector>

namespace {

constexpr const char* kBoxImage = "intro/notice_check_00.webp";
constexpr const char* kTickImage = "intro/notice_check_01.webp";
constexpr float kTextSize = 22;
// Both ends of each range are included, so the upper panel gets the eleven paragraphs 0 to 10 and
// the lower one the four paragraphs 11 to 14. The numbering runs on from one panel to the other,
// so moving a paragraph means changing kUpperLast and kLowerFirst together.
constexpr int kUpperFirst = 0;
constexpr int kUpperLast = 10;
constexpr int kLowerFirst = 11;
constexpr int kLowerLast = 14;
// The tags tell cb_checkbtn_touched which flag and tick belong to the tapped box; a sender with
// another tag changes neither.
constexpr int kUpperBoxTag = 0;
constexpr int kLowerBoxTag = 1;

engine::Scale9Sprite* makePanel() {
    return engine::Scale9Sprite::create("global/global_popup_bg.webp", engine::Rect(0, 0, 48, 48),
                                        engine::Rect(18, 18, 12, 12));
}

// The paragraphs first..last of the terms in a scroll view under panel, the
// first paragraph on top and shown first.
engine::ScrollView* makeTextView(const engine::ValueMap& texts, engine::Scale9Sprite* panel, int first, int last,
                                 float viewY) {
    // The panel must already have its final size and position: the text width, the view size and
    // the labels' x are all read from it here.
    engine::Size panelSize = panel->getContentSize();
    float labelWidth = 0.9f * panelSize.width;
    std::vector<engine::Label*> labels;
    float height = 0;
    // From the last paragraph up, so each lies on the ones after it.
    for (int n = last; n >= first; --n) {
        // The key must match the one in the terms file letter for letter. Its fixed part takes 13
        // characters, so the longest int and the closing zero still fit into 32.
        char key[32];
        std::snprintf(key, sizeof key, "agree_cotent_%d", n);
        std::string text;
        auto found = texts.find(key);
        if (found != texts.end()) {
            text = found->second.asString();
        } else {
            // A missing paragraph is logged and becomes an empty label, so the others still show.
            ENGINE_LOG_WARN("AgreeLayer: %s has no %s", AgreeLayer::kTermsFile, key);
        }
        engine::Label* label =
            engine::Label::createWithSystemFont(text, "Arial", kTextSize, engine::Size(labelWidth, 0),
                                                engine::TextHAlignment::Left, engine::TextVAlignment::Top);
        // The anchor at the bottom centre makes the y position the label's lower edge. The last
        // paragraph lies at y 0; if it is 40 high, the one before it lies at y 40, and at the end
        // height is the sum of all labels.
        label->setAnchorPoint(engine::Vec2(0.5f, 0));
        label->setColor(engine::Color3B::white());
        // The view stands at x 0, so the panel's x on the layer also serves as an x inside the
        // container and centres the text on the panel.
        label->setPosition(panel->getPositionX(), height);
        height += label->getContentSize().height;
        labels.push_back(label);
    }
    engine::Node* container = engine::Node::create();
    container->setContentSize(engine::Size(labelWidth, height));
    for (engine::Label* label : labels)
        container->addChild(label);

    engine::ScrollView* view =
        engine::ScrollView::create(engine::Size(1.1f * panelSize.width, panelSize.height - 20), container);
    // With a screen height of 720, the upper panel is positioned at 561.6 and its view starts at
    // 0.76 * 561.6, about 427, with a height of 288 - 20 = 268.
    view->setPosition(0, viewY);
    view->setBounceable(true);
    // Start at the top of the text.
    view->setContentOffset(engine::Vec2(0, view->getMinOffsetY()));
    return view;
}

} // namespace

engine::Scene* AgreeLayer::createScene() {
    return engine::Scene::createWithChild(AgreeLayer::create(), kMainLayerTag);
}

AgreeLayer* AgreeLayer::create() {
    return engine::initAndAutorelease(new AgreeLayer());
}

AgreeLayer::~AgreeLayer() {
    removeKeyListener();
}

// Runs from the back key and again from the destructor; clearing the pointer makes the second call
// do nothing.
void AgreeLayer::removeKeyListener() {
    if (!m_pKeyListener)
        return;
    // The director may be gone by the time the destructor runs; then only the layer's own
    // reference is given up.
    if (engine::Director* director = engine::Director::peekInstance()) {
        director->getEventDispatcher()->removeEventListener(m_pKeyListener);
    }
    m_pKeyListener->release();
    m_pKeyListener = nullptr;
}

bool AgreeLayer::init() {
    bool ok = initWithColor(engine::Color4B{40, 40, 40, 255});
    engine::Size size = engine::Director::getInstance()->getWinSize();

    m_pKeyListener = engine::EventListenerKeyboard::create();
    // The layer's own reference keeps the pointer valid until removeKeyListener, which releases
    // it.
    m_pKeyListener->retain();
    // The callback holds a bare this, so the listener must be taken off before the layer is
    // destroyed.
    m_pKeyListener->onKeyReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_pKeyListener, this);
    m_bAgreeTerms = false;
    m_bAgreeSecond = false;

    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string path = files->fullPathForFilename(kTermsFile);
    if (path.empty())
        ENGINE_LOG_WARN("AgreeLayer: %s is missing", kTermsFile);
    // Without the file the map is empty: makeTextView then logs each of the 15 paragraphs and
    // shows empty panels, while the check boxes still work.
    engine::ValueMap texts = path.empty() ? engine::ValueMap{} : files->getValueMapFromFile(path);

    engine::Scale9Sprite* upper = makePanel();
    upper->setPreferredSize(engine::Size(0.8f * size.width, 0.4f * size.height));
    upper->setPosition(0.5f * size.width, 0.78f * size.height);
    addChild(upper);
    addChild(makeTextView(texts, upper, kUpperFirst, kUpperLast, 0.76f * upper->getPositionY()));

    engine::Scale9Sprite* lower = makePanel();
    lower->setPreferredSize(upper->getContentSize());
    lower->setPosition(0.5f * size.width, 0.29f * size.height);
    addChild(lower);
    addChild(makeTextView(texts, lower, kLowerFirst, kLowerLast, 0.37f * lower->getPositionY()));

    auto makeBox = [this](int tag, const engine::Vec2& offset) {
        engine::Sprite* pressed = engine::Sprite::create(kBoxImage);
        pressed->setColor(engine::Color3B{207, 202, 95});
        auto* box = engine::MenuItemSprite::create(engine::Sprite::create(kBoxImage), pressed,
                                                   [this](engine::MenuItem* sender) { cb_checkbtn_touched(sender); });
        box->setNormalImageName(kBoxImage);
        box->setTag(tag);
        box->setPosition(offset);
        return box;
    };
    // The offsets count from the screen's centre, and boxes and ticks share them so that they stay
    // together. At a height of 720 they are 21.6 and -324, which puts the ticks at y 381.6 and 36.
    const engine::Vec2 upperOffset(0, 0.03f * size.height);
    const engine::Vec2 lowerOffset(0, -0.45f * size.height);
    engine::MenuItemSprite* upperBox = makeBox(kUpperBoxTag, upperOffset);
    engine::MenuItemSprite* lowerBox = makeBox(kLowerBoxTag, lowerOffset);
    addChild(engine::Menu::create({upperBox, lowerBox}));

    float boxWidth = upperBox->getContentSize().width;
    // The ticks are children of the layer, not of the boxes, with z order 1 to lie above the menu.
    // They start hidden, in step with the two flags being false.
    auto makeTick = [&](const engine::Vec2& offset) {
        engine::Sprite* tick = engine::Sprite::create(kTickImage);
        tick->setPosition(0.5f * size.width + offset.x - 0.35f * boxWidth, 0.5f * size.height + offset.y);
        tick->setVisible(false);
        addChild(tick, 1);
        return tick;
    };
    m_pCheckMark1 = makeTick(upperOffset);
    m_pCheckMark2 = makeTick(lowerOffset);
    return ok;
}

void AgreeLayer::cb_checkbtn_touched(engine::Node* sender) {
    // A tap in the last frames before the app ends would bring the released singletons back.
    if (m_bClosing)
        return;
    popup::clickSound();
    if (sender->getTag() == kUpperBoxTag) {
        m_bAgreeTerms = !m_bAgreeTerms;
        m_pCheckMark1->setVisible(m_bAgreeTerms);
    } else if (sender->getTag() == kLowerBoxTag) {
        m_bAgreeSecond = !m_bAgreeSecond;
        m_pCheckMark2->setVisible(m_bAgreeSecond);
    }
    // The boxes can be ticked in either order: whichever completes the pair starts the timer.
    if (m_bAgreeTerms && m_bAgreeSecond) {
        schedule([this](float elapsed) { cb_AgreeTimer(elapsed); }, 0.1f, kAgreeTimerKey);
    }
}

void AgreeLayer::cb_AgreeTimer(float /*elapsed*/) {
    // The timer would otherwise repeat every 0.1 s and save and change the scene again. Stopping
    // it before the check also covers the unticked case, where completing the pair later starts it
    // anew.
    unschedule(kAgreeTimerKey);
    // A box unticked again within the 0.1 s is no agreement.
    if (!m_bAgreeTerms || !m_bAgreeSecond)
        return;
    hGameControl::sharedInstance()->etcGameData_Save(eSaveKind_Agree, 1);
    engine::Director::getInstance()->replaceScene(IntroScene::scene());
}

void AgreeLayer::onKeyReleased(engine::KeyCode key) {
    // The click has to come first, since hSound is destroyed further down.
    popup::clickSound();
    if (key != engine::KeyCode::Back)
        return;
    m_bClosing = true;
    // A second press of the back key before the app ends must not run this shutdown again.
    removeKeyListener();
    // Both boxes ticked just before: the app closes instead of agreeing.
    unschedule(kAgreeTimerKey);
    if (hNetworkMessage* network = hNetworkMessage::existingInstance())
        network->release();
    hGameControl::destroyInstance();
    hSound::destroyInstance();
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->stopAllEffects();
    audio->stopBackgroundMusic(true);
    // The loop ends 0.1 s later in cb_ExitTimer; until then m_bClosing keeps the boxes from
    // acting.
    scheduleOnce([this](float elapsed) { cb_ExitTimer(elapsed); }, 0.1f, kExitTimerKey);
}

void AgreeLayer::cb_ExitTimer(float /*elapsed*/) {
    engine::Director::getInstance()->end();
}
