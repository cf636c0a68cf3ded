// The main menu: buttons, bottom row, title and the entry popups.
#include "game/scenes/MainMenuScene.h"

#include "engine/action/CallFuncN.h"
#include "engine/action/DelayTime.h"
#include "engine/action/FadeOut.h"
#include "engine/action/FadeTo.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Animate.h"
#include "engine/render/Animation.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/bridge/JavaLayer.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/ingame/DifferenceGame.h"
#include "game/promo/CrossManager.h"
#include "game/promo/MoreManager.h"
#include "game/promo/MoreScene.h"
#include "game/scenes/GameExitLayer.h"
#include "game/scenes/GoogleSidebarLayer.h"
#include "game/scenes/OptionLayer.h"
#include "game/scenes/PopupWidgets.h"
#include "game/scenes/ReviewLayer.h"
#include "game/scenes/SelectThemeScene.h"
#include "game/scenes/ThemePictures.h"
#include "game/scenes/itemHelpLayer.h"
#include "game/sound/hSound.h"
#include "game/state/hGameControl.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kMenuMusic = "sound/01.ogg";
constexpr float kCornerButtonScale = 1.2f;
constexpr float kBottomRowScale = 1.3f;
constexpr float kBottomRowPadding = 55;
constexpr float kTopRowPadding = 20;
constexpr float kModeGridGap = 24;
constexpr int kGooglePlayTagSignedIn = 101;
constexpr int kGooglePlayTagSignedOut = 102;
constexpr std::uint8_t kCrossDimAlpha = 120;

hNetworkMessage* network() {
    return hNetworkMessage::SharedInstance();
}

void sendEvent(const char* action, const char* label) {
    network()->analytics_Event("MAINMENU", action, label);
}

// The links of the bottom and top rows: a bridge request and an analytics label.
struct LinkButton {
    int value;
    _requestCode request;
    const char* label;
    bool clicks;     // the button click sound first
    bool eventFirst; // the event before the request, as each button has always sent them
};

// sendLink searches this table by value, so a new link button needs a row here and no case in
// MenuCallback. A value without a row goes on to the switch there.
constexpr LinkButton kLinkButtons[] = {
    {eMainMenu_Achieve, eRequest_ShowAchievements, "MAIN_ACHIEVEMENTS", true, true},
    {eMainMenu_Leader, eRequest_ShowLeaderboards, "MAIN_LEADERBOARDS", true, true},
    {eMainMenu_Share, eRequest_Share, "SHARED", true, false},
    {eMainMenu_Facebook, eRequest_Facebook, "FACEBOOK", true, false},
    {eMainMenu_Review, eRequest_Review, "REVIEW", true, false},
    {eMainMenu_Youtube, eRequest_Youtube, "YOUTUBE", false, false},
};

} // namespace

engine::Scene* MainMenuScene::scene() {
    return engine::Scene::createWithChild(MainMenuScene::create(), kMainLayerTag);
}

MainMenuScene* MainMenuScene::create() {
    return engine::initAndAutorelease(new MainMenuScene());
}

// The check's callback captures this layer, so it is stopped before the layer goes.
MainMenuScene::~MainMenuScene() {
    unschedule(kMatchCheckKey);
}

// The z-orders keep the parts apart: background 0, title 1, buttons 2, panels 4, bonus 5,
// promotion 6, review 1001. Bonus and promotion are decided while the menu is being built, so they
// can be up as soon as it appears.
bool MainMenuScene::init() {
    if (!Layer::init())
        return false;
    engine::Size size = engine::Director::getInstance()->getWinSize();
    hGameControl* control = hGameControl::sharedInstance();

    m_pKeyListener = engine::EventListenerKeyboard::create();
    m_pKeyListener->onKeyPressed = [this](engine::KeyCode key) { onKeyPressed(key); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_pKeyListener, this);
    // While this is true, MenuCallback, the back key and the match check do nothing more;
    // startGame and JniMegCheckFun set it when they begin to leave the menu.
    m_bSceneChange = false;
    // The Multi button does nothing under another kind, so a kind left from the last game has to
    // be reset here.
    control->m_tNowPlayGameKind = eGameKind_MainMenu;

    network()->analytics_ScreenName("MAINMENU");
    hSound::sharedInstand()->Sound_StartBg(kMenuMusic);

    engine::Sprite* background = engine::Sprite::create("global/global_img_mainbg.webp");
    background->setPosition(size.width / 2, size.height / 2);
    addChild(background, 0);

    MainMenu_UISet();
    bonusCheck();

    engine::Sprite* title = engine::Sprite::create(network()->languageImageName("mainmenu/mainmenu_text_title"));
    title->setPosition(size.width * 0.25f, size.height * 0.5f);
    addChild(title, 1);
    runTitleEffect(title->getPosition());

    if (control->m_nReviewState == eReviewState_Due) {
        if (ReviewLayer* review = ReviewLayer::create())
            addChild(review, 1001, kMainMenuTag_Review);
        // Saved as shown even if the layer could not be created.
        control->etcGameData_Save(eSaveKind_Review, eReviewState_Shown);
    }

    // The three panels are created once and then slid in and out. A failed create leaves a null
    // pointer, so the later uses test it first.
    m_pGoogleSidebarLayer = GoogleSidebarLayer::create();
    if (m_pGoogleSidebarLayer)
        addChild(m_pGoogleSidebarLayer, 4);
    m_pGameExitLayer = GameExitLayer::create();
    if (m_pGameExitLayer)
        addChild(m_pGameExitLayer, 4);
    m_pOptionLayer = OptionLayer::create();
    if (m_pOptionLayer)
        addChild(m_pOptionLayer, 4);

    // The bridge closes our popups before it shows an invitation.
    if (!hNetworkMessage::inviteHooks().removeAllPopup) {
        // At launch AppDelegate::installSceneHooks sets the same callback; this one fills in only
        // where none exists. The other invite hooks are copied and kept.
        hNetworkMessage::InviteHooks hooks = hNetworkMessage::inviteHooks();
        hooks.removeAllPopup = [](engine::Node* layer) {
            if (auto* menu = dynamic_cast<MainMenuScene*>(layer))
                menu->removeAllPopup();
        };
        hNetworkMessage::setInviteHooks(std::move(hooks));
    }
    return true;
}

engine::MenuItemSprite* MainMenuScene::makeButton(const std::string& file, int value) {
    return popup::button(file, value, [this](engine::MenuItem* sender) { MenuCallback(sender); });
}

void MainMenuScene::MainMenu_UISet() {
    engine::Size size = engine::Director::getInstance()->getWinSize();
    addTopButtons(size);
    addModeGrid(size);
    addBottomRow(size);
    // Watches for the flag that reports a match room; the Multi button itself only sends the
    // request.
    schedule([this](float elapsed) { JniMegCheckFun(elapsed); }, kMatchCheckKey);
    checkPopUpProcess();
}

void MainMenuScene::addTopButtons(const engine::Size& size) {
    engine::Menu* topRow = engine::Menu::create({makeButton("global/global_btn_back.webp", eMainMenu_Quit),
                                                 makeButton("mainmenu/mainmenu_btn_achieve.webp", eMainMenu_Achieve),
                                                 makeButton("mainmenu/mainmenu_btn_leader.webp", eMainMenu_Leader)});
    topRow->alignItemsHorizontallyWithPadding(kTopRowPadding);
    topRow->setPosition(size.width * 0.15f, size.height - 58);
    addChild(topRow, 2);

    engine::Menu* optionMenu =
        engine::Menu::create({makeButton("mainmenu/mainmenu_btn_option.webp", eMainMenu_Option)});
    optionMenu->setPosition(size.width * 0.93f, size.height - 58);
    addChild(optionMenu, 2);
}

void MainMenuScene::addModeGrid(const engine::Size& size) {
    // Two columns of two: Classic over Two-player, Time over Multi.
    engine::MenuItemSprite* modes[4] = {
        makeButton("mainmenu/mainmenu_btn_classic.webp", eMainMenu_Classic),
        makeButton("mainmenu/mainmenu_btn_twoplay.webp", eMainMenu_TwoPlay),
        makeButton("mainmenu/mainmenu_btn_time.webp", eMainMenu_Time),
        makeButton("mainmenu/mainmenu_btn_multi.webp", eMainMenu_Multi),
    };
    engine::Menu* modeGrid = engine::Menu::create();
    for (int i = 0; i < 4; ++i) {
        engine::Size cell = modes[i]->getContentSize();
        float column = i < 2 ? -1.0f : 1.0f;
        float row = i % 2 == 0 ? 1.0f : -1.0f;
        // Offsets are from the menu's centre, with index 0 top left, 1 bottom left, 2 top right
        // and 3 bottom right. A button 300 wide sits at -162 or 162, so the 24 gap remains between
        // the columns. The gaps are even only if the four pictures have the same size.
        modes[i]->setPosition(column * (cell.width + kModeGridGap) / 2, row * (cell.height + kModeGridGap) / 2);
        modeGrid->addChild(modes[i]);
    }
    modeGrid->setPosition(size.width * 0.7f, size.height * 0.55f);
    addChild(modeGrid, 2);
}

void MainMenuScene::addBottomRow(const engine::Size& size) {
    hGameControl* control = hGameControl::sharedInstance();
    // The corner more-games button: its own callback, no guards.
    auto* corner = popup::button("more/more_btn_moregame.webp", 0,
                                 [this](engine::MenuItem* sender) { marketButtonCallback(sender); });
    corner->setScale(kCornerButtonScale);
    engine::Size cornerSize = corner->getContentSize();
    float rowY = cornerSize.height / 2 + 7;
    // The content size leaves out the scale, so the width is multiplied by it here: at width 100
    // the centre lies at 3 + 60 = 63, which leaves 3 free at the left edge.
    corner->setPosition(3 + cornerSize.width * kCornerButtonScale / 2, rowY);
    engine::Menu* cornerMenu = engine::Menu::createWithItem(corner);
    cornerMenu->setPosition(0, 0);
    addChild(cornerMenu, 2);

    engine::Sprite* bar = engine::Sprite::create("mainmenu/mainmenu_ui_bottom.webp");
    bar->setPosition(size.width / 2, rowY);
    addChild(bar, 1);

    engine::MenuItemSprite* social = nullptr;
    // The flag is flipped each time the row is built, so YouTube and Facebook take turns in this
    // place from one menu to the next.
    if (control->m_bShowYoutube) {
        social = makeButton("mainmenu/mainmeu_btn_youtube_720x1280.webp", eMainMenu_Youtube);
        control->m_bShowYoutube = false;
    } else {
        social = makeButton("mainmenu/mainmenu_btn_facebook.webp", eMainMenu_Facebook);
        control->m_bShowYoutube = true;
    }
    m_pReviewItem = makeButton("mainmenu/mainmenu_btn_review.webp", eMainMenu_Review);
    m_pGooglePlayItem = makeButton("mainmenu/mainmenu_btn_control.webp", eMainMenu_GooglePlay);
    m_pGooglePlayItem->setTag(network()->m_bGoogleLogin ? kGooglePlayTagSignedIn : kGooglePlayTagSignedOut);
    engine::Menu* bottomRow = engine::Menu::create({makeButton("more/more_720x1280.webp", eMainMenu_MoreGames),
                                                    makeButton("mainmenu/mainmenu_btn_share.webp", eMainMenu_Share),
                                                    social, m_pReviewItem, m_pGooglePlayItem});
    bottomRow->alignItemsHorizontallyWithPadding(kBottomRowPadding);
    // Scaled about its origin, where the row is centred.
    bottomRow->setAnchorPoint(engine::Vec2(0, 0));
    // The scale also widens the padding: 55 becomes 71.5.
    bottomRow->setScale(kBottomRowScale);
    bottomRow->setPosition(size.width * 0.7f, rowY);
    addChild(bottomRow, 2, kMainMenuTag_BottomRow);
}

void MainMenuScene::replaceScene(engine::Scene* scene) {
    engine::Director::getInstance()->replaceScene(scene);
}

bool MainMenuScene::isSidebarVisible() const {
    return m_pGoogleSidebarLayer && m_pGoogleSidebarLayer->isLayerVisible();
}

// True while a scene change is under way or the quit or option panel is up. An open side bar does
// not count. The promotion's two buttons pass through this test as well, since they share
// MenuCallback.
bool MainMenuScene::isMenuBlocked() const {
    if (m_bSceneChange)
        return true;
    if (m_pGameExitLayer && m_pGameExitLayer->isLayerVisible())
        return true;
    return m_pOptionLayer && m_pOptionLayer->isLayerVisible();
}

// Offers the value to startGame and then to sendLink, which return true if it is theirs; what is
// left goes to the switch. The sender must carry its value as user data.
void MainMenuScene::MenuCallback(engine::Node* sender) {
    if (isMenuBlocked())
        return;
    int value = sender->getUserData();
    if (startGame(value) || sendLink(value))
        return;
    switch (value) {
    case eMainMenu_GooglePlay:
        popup::clickSound();
        sendEvent("SELECT", "GOOGLEGAME");
        if (m_pGoogleSidebarLayer)
            m_pGoogleSidebarLayer->setLayerlVisible(true);
        break;
    case eMainMenu_MoreGames:
        openMoreGames("SIDEBAR");
        break;
    case eMainMenu_Option:
        popup::clickSound();
        if (m_pOptionLayer)
            m_pOptionLayer->setLayerlVisible(true);
        break;
    case eMainMenu_Quit:
        // Same path as the back key, so an open popup is closed first and the quit question comes
        // up only when nothing else is left. The click sound is played there.
        onKeyPressed(engine::KeyCode::Back);
        break;
    case eMainMenu_CrossOk:
        cross_ok();
        break;
    case eMainMenu_CrossClose:
        cross_close();
        break;
    default:
        ENGINE_LOG_WARN("MainMenuScene: no button %d", value);
        break;
    }
}

// Returns true when the value belongs to a game, even if nothing is started, so that MenuCallback
// looks no further.
bool MainMenuScene::startGame(int value) {
    hGameControl* control = hGameControl::sharedInstance();
    switch (value) {
    case eMainMenu_Classic:
        startGame(eGameKind_Classic, &SelectThemeScene::scene);
        return true;
    case eMainMenu_TwoPlay:
        startGame(eGameKind_TwoPlay, &DifferenceGame::Scene);
        return true;
    case eMainMenu_Time:
        startGame(eGameKind_Time, &DifferenceGame::Scene);
        return true;
    case eMainMenu_Multi:
        // The game starts once the host reports the match room (JniMegCheckFun).
        if (control->m_tNowPlayGameKind != eGameKind_MainMenu)
            return true;
        // m_bSceneChange stays false, so the menu remains usable during the search. If the player
        // starts another game meanwhile, that flag makes JniMegCheckFun ignore the match.
        sendEvent("SELECT", "MAIN_MULTIPLAY");
        network()->JniMessage(eRequest_QuickMatch, 0);
        // A flag left over from an earlier match would make JniMegCheckFun open a game at once.
        network()->m_bMultiEnter = false;
        // A match plays pictures of every theme: they come while the match is sought.
        ThemePictures::fetchMissing(ThemePictures::allThemes());
        return true;
    default:
        return false;
    }
}

void MainMenuScene::startGame(_gameKind kind, engine::Scene* (*makeScene)()) {
    popup::clickSound();
    // Set before the wait, so a second tap or the back key cannot start something else while
    // pictures are fetched.
    m_bSceneChange = true;
    auto start = [this, kind, makeScene] {
        // The kind first: the new scene builds the game of the kind that is set.
        hGameControl::sharedInstance()->m_tNowPlayGameKind = kind;
        replaceScene(makeScene());
    };
    // Classic asks for its theme's pictures once one is chosen; the others play every theme.
    if (kind == eGameKind_Classic) {
        start();
        return;
    }
    // If the pictures do not arrive, the second callback only frees the menu; the kind has not
    // been changed yet, so Multi still works.
    ThemePictures::whenPresent(this, ThemePictures::allThemes(), start, [this] { m_bSceneChange = false; });
}

// Plays the sound and sends the request and event as the row asks: achievements report the event
// and then send the request, sharing does the reverse. Returns false without sending if the value
// has no row.
bool MainMenuScene::sendLink(int value) {
    const LinkButton* link = std::find_if(std::begin(kLinkButtons), std::end(kLinkButtons),
                                          [value](const LinkButton& button) { return button.value == value; });
    if (link == std::end(kLinkButtons))
        return false;
    if (link->clicks)
        popup::clickSound();
    if (link->eventFirst)
        sendEvent("SELECT", link->label);
    network()->JniMessage(link->request, 0);
    if (!link->eventFirst)
        sendEvent("SELECT", link->label);
    return true;
}

// Shared by the corner button and the bottom row. The app's own page is preferred when
// isMoreViewOk is true; otherwise the host is asked, and eventCategory is used in that case alone.
void MainMenuScene::openMoreGames(const char* eventCategory) {
    popup::clickSound();
    if (MoreManager::getInstance()->isMoreViewOk()) {
        replaceScene(MoreScene::scene());
        return;
    }
    network()->analytics_Event(eventCategory, "SELECT", "MAIN_MOREGAME");
    network()->JniMessage(eRequest_MoreGames, 0);
}

void MainMenuScene::marketButtonCallback(engine::Node* /*sender*/) {
    openMoreGames("MAINMENU");
}

// Shows the next promotion that has a picture, or ends the queue. Runs when the menu is built and
// again after an answer. Example with three entries, the first without a picture: index 0 is
// stored as 1 and skipped, index 1 is stored as 2 and shown, and the next call shows index 2 and
// turns the queue off.
void MainMenuScene::checkPopUpProcess() {
    engine::Size size = engine::Director::getInstance()->getWinSize();
    CrossManager* cross = CrossManager::getInstance();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    for (;;) {
        // The backdrops and the picture menu share this tag, and a removal by tag takes one child,
        // so it repeats until none is left.
        while (getChildByTag(kMainMenuTag_Cross))
            removeChildByTag(kMainMenuTag_Cross);
        if (!cross->getCrossOn()) {
            cross->setCrossCDNEnable(false);
            return;
        }
        // Sent for skipped entries too, because the picture is checked afterwards.
        network()->JniMessage(eRequest_PopupClosed, 0);
        network()->JniMessage(eRequest_MenuScreen, 0);
        int count = cross->getCrossCnt();
        int index = cross->getCrossIndex();
        std::string path = cross->getCrossPicturePath(index);
        // The next entry either way; the last one ends the queue.
        cross->setCrossIndex(index + 1);
        if (index + 1 >= count)
            cross->setCrossOn(false);
        // A skipped entry does not end the loop; the index has already moved on, and the last
        // entry has turned the queue off, so the loop cannot run forever.
        if (path.empty() || !files->isFileExist(path)) {
            ENGINE_LOG_DEBUG("MainMenuScene: promotion %d has no picture, skipped", index);
            continue;
        }

        addChild(popup::screenCatcher(engine::Color4B{0, 0, 0, kCrossDimAlpha}), 6, kMainMenuTag_Cross);
        addChild(popup::screenCatcher(engine::Color4B{0, 0, 0, kCrossDimAlpha}), 6, kMainMenuTag_Cross);

        auto* picture = engine::MenuItemSprite::create(engine::Sprite::create(path), engine::Sprite::create(path),
                                                       [this](engine::MenuItem* sender) { MenuCallback(sender); });
        picture->setNormalImageName(path);
        picture->setUserData(eMainMenu_CrossOk);
        engine::Size pictureSize = picture->getContentSize();
        // Fits the whole picture on screen without distortion: 600 x 800 on 1280 x 720 gives the
        // smaller of 2.13 and 0.9, so it is drawn 540 x 720. With m_bCrossPush set it keeps its
        // own size. The size test avoids a division by zero.
        if (!cross->m_bCrossPush && pictureSize.width > 0 && pictureSize.height > 0) {
            picture->setScale(std::min(size.width / pictureSize.width, size.height / pictureSize.height));
        }
        // Half of the drawn size, since the close button is placed from the picture's centre: for
        // 540 x 720 these are 270 and 360, and a close button 80 wide goes to x = 230.
        float halfWidth = pictureSize.width * picture->getScale() / 2;
        float halfHeight = pictureSize.height * picture->getScale() / 2;

        engine::MenuItemSprite* close = makeButton("global/cross_close.webp", eMainMenu_CrossClose);
        engine::Size closeSize = close->getContentSize();
        // Inside the picture's top-right corner, so it stays on screen for a full-screen picture.
        close->setPosition(halfWidth - closeSize.width / 2, halfHeight - closeSize.height / 2);

        engine::Menu* popup = engine::Menu::create({picture, close});
        popup->setPosition(size.width / 2, size.height / 2);
        addChild(popup, 6, kMainMenuTag_Cross);
        sendEvent("VIEW", cross->m_bCrossPush ? "MAIN_CROSSPUSH" : "MAIN_CROSSNOTI");
        return;
    }
}

void MainMenuScene::cross_ok() {
    CrossManager* cross = CrossManager::getInstance();
    // checkPopUpProcess has already moved the index past the entry on screen, so that entry is
    // index - 1. The package must be read before the call below moves it again.
    std::string package = cross->getCrossPackage(cross->getCrossIndex() - 1);
    // The argument list has to match the signature: an int, then a string, and no result.
    JavaLayer::callVoid(JavaLayer::kCrossManagerClass, "cross_goMarketApp", "(ILjava/lang/String;)V", {4, package});
    sendEvent("SELECT", cross->m_bCrossPush ? "MAIN_CROSSPUSH" : "MAIN_CROSSNOTI");
    checkPopUpProcess();
}

void MainMenuScene::cross_close() {
    checkPopUpProcess();
}

// The bonus lies at z-order 5, so a promotion at 6 covers it until that is answered.
void MainMenuScene::bonusCheck() {
    if (!hGameControl::sharedInstance()->checkDailyBonus())
        return;
    if (itemHelpLayer* bonus = itemHelpLayer::createWithItemHelp(eItemHelpType_Bonus)) {
        addChild(bonus, 5, kMainMenuTag_Bonus);
    }
}

void MainMenuScene::runTitleEffect(const engine::Vec2& position) {
    engine::Sprite* shine = engine::Sprite::create("mainmenu/mainmenu_img_titleeffect0.webp");
    shine->setPosition(position);
    shine->setOpacity(0);
    addChild(shine, 1);

    engine::Animation* animation = engine::Animation::create();
    for (int i = 0; i < 5; ++i) {
        char file[64];
        std::snprintf(file, sizeof file, "mainmenu/mainmenu_img_titleeffect%d.webp", i);
        animation->addSpriteFrameWithFile(file);
    }
    animation->setDelayPerUnit(0.14f);
    shine->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::DelayTime::create(1.0f),
        engine::FadeTo::create(0, 255),
        engine::Animate::create(animation),
        engine::FadeOut::create(0.3f),
        engine::DelayTime::create(5.0f),
    })));
}

// Waits for m_bMultiEnter and then opens the match game. A flag raised while another scene change
// is under way is left alone.
void MainMenuScene::JniMegCheckFun(float /*elapsed*/) {
    hNetworkMessage* bridge = network();
    if (!bridge->m_bMultiEnter || m_bSceneChange)
        return;
    bridge->m_bMultiEnter = false;
    m_bSceneChange = true;
    unschedule(kMatchCheckKey);
    // The Multi button already asked for missing pictures when the search began, which can shorten
    // this wait. The kind is set before the scene is built, as in startGame.
    ThemePictures::whenPresent(
        this, ThemePictures::allThemes(),
        [this] {
            hGameControl::sharedInstance()->m_tNowPlayGameKind = eGameKind_MultiPlay;
            replaceScene(DifferenceGame::Scene());
        },
        [this] {
            // Without the pictures the player stays in the menu: the buttons work again and the
            // check is scheduled again. The flag was already cleared, so it takes a new report to
            // open a match.
            m_bSceneChange = false;
            schedule([this](float elapsed) { JniMegCheckFun(elapsed); }, kMatchCheckKey);
        });
}

// Reached through the bridge's hook before an invitation is shown. The promotion is not closed
// here, and its queue stays as it is. The panels are slid out rather than removed, because the
// menu keeps using them.
void MainMenuScene::removeAllPopup() {
    removeChildByTag(kMainMenuTag_Invite);
    removeChildByTag(kMainMenuTag_Bonus);
    removeChildByTag(kMainMenuTag_Review);
    if (isSidebarVisible())
        m_pGoogleSidebarLayer->setLayerlVisible(false);
    if (m_pOptionLayer && m_pOptionLayer->isLayerVisible())
        m_pOptionLayer->setLayerlVisible(false);
    if (m_pGameExitLayer && m_pGameExitLayer->isLayerVisible())
        m_pGameExitLayer->setLayerlVisible(false);
}

// One press closes one thing, in this order: promotion, invitation, bonus, review, side bar,
// options; with none of them open it toggles the quit question. The click sound comes even when a
// scene change makes the press do nothing else.
void MainMenuScene::onKeyPressed(engine::KeyCode key) {
    if (key != engine::KeyCode::Back)
        return;
    popup::clickSound();
    if (m_bSceneChange)
        return;
    if (getChildByTag(kMainMenuTag_Cross)) {
        while (getChildByTag(kMainMenuTag_Cross))
            removeChildByTag(kMainMenuTag_Cross);
        // Moves on to the next promotion instead of dropping the queue. The return below means
        // eRequest_BackKey is not sent for this press.
        cross_close();
        return;
    }
    network()->JniMessage(eRequest_BackKey, 0);
    // The bonus popup closes before the review popup, although it lies below it.
    for (int tag : {kMainMenuTag_Invite, kMainMenuTag_Bonus, kMainMenuTag_Review}) {
        if (getChildByTag(tag)) {
            removeChildByTag(tag);
            return;
        }
    }
    if (isSidebarVisible()) {
        m_pGoogleSidebarLayer->setLayerlVisible(false);
        return;
    }
    if (m_pOptionLayer && m_pOptionLayer->isLayerVisible()) {
        m_pOptionLayer->setLayerlVisible(false);
        return;
    }
    // A second press takes the question back, since the argument is false while it is visible.
    if (m_pGameExitLayer)
        m_pGameExitLayer->setLayerlVisible(!m_pGameExitLayer->isLayerVisible());
}
