// Requests to the host, the record rules behind achievements and
// leaderboards, and the byte messages that come back.
#include "game/bridge/hNetworkMessage.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "game/bridge/JavaLayer.h"
#include "game/state/hGameControl.h"

#include <algorithm>
#include <cstdio>

namespace {

// Carries the game's requests to the host's Java methods and turns the host's answers into fields,
// queued match events, toasts and the invitation popup. Outbound calls go through callNetwork,
// apart from the plus button's position, which uses another Java class. Inbound bytes go to
// RiceiveGooglePlayMsg, which reads hGameControl's game kind and order to decide whether some of
// the messages count at that moment. Match events are not acted on here but wait in
// m_aReceiveMessage. The hooks below are file statics, so screens can install them before the
// instance exists, and they outlive it.
hNetworkMessage* s_instance = nullptr;
hNetworkMessage::InviteHooks s_inviteHooks;
std::function<hNetworkMessage::ViewMetrics()> s_viewMetrics;

// Each signature has to match the Java method exactly, since the JNI layer looks methods up by
// name and signature; a mismatch turns the request into a no-op. The number and order of the
// arguments must match too, which is why the two-argument overloads below pass 0 as a third int.
const char* const kSigIII = "(III)V";
const char* const kSigText = "(Ljava/lang/String;)V";
const char* const kSigSavedGame = "(ILjava/lang/String;Ljava/lang/String;)V";
const char* const kSavedGameName = "SavedGame_GameInfo";

void callNetwork(const char* method, const char* signature, std::vector<JavaArgument> arguments) {
    // A method the host lacks makes the request a no-op, as on the phone.
    JavaLayer::callVoid(JavaLayer::kNetworkClass, method, signature, arguments);
}

// Null while no scene runs or when the running scene has no child with kMainLayerTag, so callers
// have to test the result.
engine::Node* runningMainLayer() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? scene->getChildByTag(kMainLayerTag) : nullptr;
}

} // namespace

hNetworkMessage::hNetworkMessage()
    : m_imageLookup([](const std::string& file) { return engine::FileUtils::getInstance()->isFileExist(file); }) {}

hNetworkMessage* hNetworkMessage::SharedInstance() {
    if (!s_instance) {
        s_instance = new hNetworkMessage();
        s_instance->init();
        // The chooser captures nothing and reads s_instance at every call, so a changed
        // m_nLanguageCode applies to the next picture loaded. Without an instance the name passes
        // through unchanged.
        engine::TextureCache::setFileChooser([](const std::string& name) {
            return s_instance ? s_instance->m_imageLookup.plainFile(name, s_instance->m_nLanguageCode) : name;
        });
    }
    return s_instance;
}

hNetworkMessage* hNetworkMessage::existingInstance() {
    return s_instance;
}

// Replaces the whole set. A screen that adds one hook first copies inviteHooks(), changes its own
// member and passes the copy back, as installHooks() of the in-game layer does.
void hNetworkMessage::setInviteHooks(InviteHooks hooks) {
    s_inviteHooks = std::move(hooks);
}

const hNetworkMessage::InviteHooks& hNetworkMessage::inviteHooks() {
    return s_inviteHooks;
}

void hNetworkMessage::setViewMetricsHook(std::function<ViewMetrics()> hook) {
    s_viewMetrics = std::move(hook);
}

bool hNetworkMessage::init() {
    if (!Node::init())
        return false;
    m_aReceiveMessage.clear();
    m_nNationKind = 0;
    m_nLanguageCode = 0;
    m_sCurrentVer = "1.0.0";
    m_bGoogleLogin = false;
    m_bMultiEnter = false;
    // Both player records have to exist from here on: the name and nation setters below write
    // through these pointers without a null test.
    m_pMeInfo = MultiPlayerInfo::create();
    m_pMeInfo->m_sName = "Me";
    m_pMeInfo->m_sNation = "kr";
    m_pEnemyInfo = MultiPlayerInfo::create();
    m_pEnemyInfo->m_sName = "Player0000";
    m_pEnemyInfo->m_sNation = "kr";
    return true;
}

hNetworkMessage::~hNetworkMessage() {
    // Just the registered instance clears the pointer and the chooser, so destroying another
    // object leaves the live one connected.
    if (s_instance == this) {
        s_instance = nullptr;
        engine::TextureCache::setFileChooser(nullptr);
    }
}

// --- outbound ----------------------------------------------------------------

void hNetworkMessage::JniMessage(int code, int value) {
    JniMessage(code, value, 0);
}

void hNetworkMessage::JniMessage(int code, int value, int value2) {
    callNetwork("doJniMessage", kSigIII, {code, value, value2});
}

void hNetworkMessage::JniGooglePlayMsg(int code, int value) {
    JniGooglePlayMsg(code, value, 0);
}

// A different Java method from JniMessage's, although the same codes can go to both:
// eRequest_Achievement goes through JniMessage with an achievement id, and through here with an id
// and an amount.
void hNetworkMessage::JniGooglePlayMsg(int code, int value, int value2) {
    callNetwork("doJniMessageInt", kSigIII, {code, value, value2});
}

void hNetworkMessage::analytics_ScreenName(const std::string& screen) {
    callNetwork("doAnalytics_ScreenName", kSigText, {screen});
}

void hNetworkMessage::analytics_Event(const std::string& area, const std::string& action, const std::string& label) {
    callNetwork("doAnalytics_Event", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                {area, action, label});
}

void hNetworkMessage::savedGame_SaveInfo(_savedGameKind kind, const std::string& name, const std::string& path) {
    callNetwork("doSaveGame_SaveInfo", kSigSavedGame, {static_cast<int>(kind), name, path});
}

void hNetworkMessage::savedGame_LoadInfo(_savedGameKind kind, const std::string& name, const std::string& path) {
    callNetwork("doSaveGame_LoadInfo", kSigSavedGame, {static_cast<int>(kind), name, path});
}

void hNetworkMessage::setToastMsg(const std::string& text) {
    callNetwork("doMsgToast", kSigText, {text});
}

void hNetworkMessage::moregameCall(const std::string& target) {
    callNetwork("doGameCall", kSigText, {target});
}

void hNetworkMessage::checkGoogleLogin() {
    // Signed out, the button is hidden and no position is sent. Signed in, it is shown on the main
    // menu alone, but the position goes out on every screen.
    if (!m_bGoogleLogin) {
        JniMessage(eRequest_PlusButton, kPlusButtonHideSignedOut);
        return;
    }
    if (hGameControl::sharedInstance()->m_tNowPlayGameKind == eGameKind_MainMenu)
        JniMessage(eRequest_PlusButton, kPlusButtonShow);
    // Without a hook the defaults leave the design position unscaled. With scales of 2 and a
    // viewport origin of 10, x is 395 * 2 = 790 and y is 52 * 2 + 10 = 114.
    ViewMetrics view = s_viewMetrics ? s_viewMetrics() : ViewMetrics{};
    // The plus button's design position (395, 52) in screen pixels.
    JavaLayer::callVoid(
        JavaLayer::kMethodsClass, "plusBtn_pos", "(FFFFFF)V",
        {395.0f * view.scaleX, 0.0f, 0.0f, 52.0f * view.scaleY + view.viewportOriginY, view.scaleX, view.scaleY});
}

// --- records -----------------------------------------------------------------

void hNetworkMessage::setAchievementRecode(eAchieveType type, int value) {
    hGameControl* control = hGameControl::sharedInstance();
    switch (type) {
    case eAchieveType_ClassicClear: {
        // For a Classic clear the value is the theme's clear count. From 40 upwards the theme's
        // own index serves as the achievement id, so theme 2 at 40 sends id 2, and sends it again
        // at each later count reported.
        if (value < 40)
            return;
        int theme = control->m_tThemeKind;
        if (theme < 0 || theme >= kThemeCount) {
            ENGINE_LOG_WARN("setAchievementRecode: clear count %d without a theme (%d)", value, theme);
            return;
        }
        JniMessage(eRequest_Achievement, theme);
        // Reads the stored progress of all themes, so the caller has to store the new count in
        // m_aThemeClear before calling; otherwise the theme just finished fails the test and id 8
        // is not sent.
        bool allClear = std::all_of(control->m_aThemeClear.begin(), control->m_aThemeClear.end(),
                                    [](int clear) { return clear == kThemeAllClear; });
        if (value == kThemeAllClear && allClear)
            JniMessage(eRequest_Achievement, 8);
        return;
    }
    case eAchieveType_TwoPlay:
        JniMessage(eRequest_Achievement, 9);
        return;
    case eAchieveType_TimeRightNum:
        // Tested for equality, unlike the match points below: the count has to be reported at
        // exactly 50 and 100. A report that jumps from 49 to 51 sends nothing.
        if (value == 50)
            JniMessage(eRequest_Achievement, 10);
        if (value == 100)
            JniMessage(eRequest_Achievement, 11);
        return;
    case eAchieveType_MultiPoint:
        // The thresholds add up: 120 points send ids 12 and 13 but not 14, and a jump past several
        // thresholds loses none of them.
        if (value >= 30)
            JniMessage(eRequest_Achievement, 12);
        if (value >= 100)
            JniMessage(eRequest_Achievement, 13);
        if (value >= 300)
            JniMessage(eRequest_Achievement, 14);
        return;
    case eAchieveType_MultiPointAdd:
        JniGooglePlayMsg(eRequest_Achievement, kStepAchievementId, value);
        return;
    }
}

void hNetworkMessage::checkFirstAchievement() {
    hGameControl* control = hGameControl::sharedInstance();
    int allClear = 0;
    for (int theme = 0; theme < kThemeCount; ++theme) {
        if (control->m_aThemeClear[theme] != kThemeAllClear)
            continue;
        JniMessage(eRequest_Achievement, theme);
        ++allClear;
    }
    // Id 8 stands for all themes together, so it goes out when the loop has counted every one of
    // them as all clear.
    if (allClear == kThemeCount)
        JniMessage(eRequest_Achievement, 8);
}

void hNetworkMessage::setLeaderBoardRecode(_leaderBoardType board, int value) {
    if (board == eLeaderBoard_TimeRightNum)
        JniGooglePlayMsg(eRequest_SubmitTimeRecord, value);
    if (board == eLeaderBoard_MultiPoint)
        JniGooglePlayMsg(eRequest_SubmitMultiPoint, value);
}

// --- inbound -----------------------------------------------------------------

void hNetworkMessage::queueMessage(int kind, int value) {
    m_aReceiveMessage.pushBack(MessageStack::createWithStack(kind, value));
}

void hNetworkMessage::toastWord(_nationWord word) {
    // A word without a text gives null, which must not reach setToastMsg: building a std::string
    // from a null pointer is undefined.
    if (const char* text = hGameControl::sharedInstance()->getNationWord(word))
        setToastMsg(text);
}

void hNetworkMessage::RiceiveGooglePlayMsg(const std::int8_t* bytes, std::size_t length) {
    if (!bytes || length < 2) {
        ENGINE_LOG_WARN("RiceiveGooglePlayMsg: message of %zu bytes ignored", bytes ? length : 0);
        return;
    }
    const int kind = bytes[0];
    // The value is a signed byte, so it ranges from -128 to 127. Bytes after the second are not
    // read.
    const int value = bytes[1];
    hGameControl* control = hGameControl::sharedInstance();
    const bool inMulti = control->m_tNowPlayGameKind == eGameKind_MultiPlay;
    switch (kind) {
    case 'a':
        control->etcGameData_Save(eSaveKind_Agree, 1);
        break;
    case 'd':
        withdrawInvitation();
        break;
    case 'e':
        if (!inMulti)
            break;
        // The queue is emptied first so that the departure is the one event left, and no older
        // score or start is handled before it. Cases 'u' and 'z' do the same.
        m_aReceiveMessage.clear();
        queueMessage(eMessageKind_EnemyLeft, 0);
        break;
    case 'g':
        if (value == 0) {
            m_bGoogleLogin = false;
            break;
        }
        // Has to be set before checkGoogleLogin(), which reads it and would otherwise hide the
        // button.
        m_bGoogleLogin = true;
        checkGoogleLogin();
        // Asks for the cloud copy while m_bSavedGame is false; the host's answer comes back as
        // message 'v'.
        if (!control->m_bSavedGame)
            savedGame_LoadInfo(eSavedGame_GameInfo, kSavedGameName, control->savedGameDataPath());
        checkFirstAchievement();
        break;
    case 'i':
        if (inMulti)
            break;
        // Not in any scene: entering makes the node's timers run.
        if (!isRunning())
            onEnter();
        // The popup is made 0.1 s later, and invitePopupCallback() looks up the game kind and the
        // layer at that time rather than using what holds now.
        scheduleOnce([this](float delta) { invitePopupCallback(delta); }, 0.1f, "invitePopupCallback");
        break;
    case 'p':
        queueMessage(eMessageKind_EnemyScore, value);
        break;
    case 'r':
        if (control->m_tGameOrder == eGameOrder_Result)
            toastWord(eNationWord_Rematch);
        break;
    case 's':
        queueMessage(eMessageKind_Start, 0);
        break;
    case 'u':
        m_aReceiveMessage.clear();
        queueMessage(eMessageKind_EnemyLeft, 0);
        toastWord(eNationWord_EnemyExitToast);
        break;
    case 'v':
        // 0: the cloud copy is in the file; 1: there is no cloud copy. Any other
        // value is a load that failed (no network): the copy stays unclaimed and
        // is asked for again at the next sign-in, or the next record save would
        // upload this device's records over the player's cloud progress.
        if (value != 0 && value != 1) {
            ENGINE_LOG_WARN("RiceiveGooglePlayMsg: the cloud saved game could not be loaded (%d); asked again at the "
                            "next sign-in",
                            value);
            break;
        }
        // Reached for both 0 and 1. The file is read in the next step for 0 alone, as with 1 there
        // is nothing to read.
        if (!control->m_bSavedGame)
            control->savedGame_Save(true);
        if (value == 0)
            control->savedGameData_Load();
        break;
    case 'w':
        m_bMultiEnter = true;
        m_oMatchSeed.reset();
        break;
    case 'x':
        m_aReceiveMessage.clear();
        break;
    case 'z': {
        if (!inMulti)
            break;
        JniMessage(eRequest_EnemyLeft, 0);
        m_aReceiveMessage.clear();
        // The time between two pictures counts as in play, since the match is still going on; in
        // other phases the plain departure event is queued.
        bool inRound = control->m_tGameOrder == eGameOrder_Play || control->m_tGameOrder == eGameOrder_Between;
        queueMessage(inRound ? eMessageKind_EnemyLeftInPlay : eMessageKind_EnemyLeft, 0);
        toastWord(eNationWord_EnemyExitToast);
        break;
    }
    default:
        ENGINE_LOG_DEBUG("RiceiveGooglePlayMsg: kind %d ignored", kind);
        break;
    }
}

void hNetworkMessage::RiceiveVer(const std::string& version) {
    m_sCurrentVer = version;
}

void hNetworkMessage::RiceiveEnemyName(const std::string& name) {
    // Queues nothing. The name has to arrive before the nation, because setEnemyNation() is what
    // announces both to the match.
    m_pEnemyInfo->m_sName = name;
}

void hNetworkMessage::setEnemyNation(const std::string& nation) {
    m_pEnemyInfo->m_sNation = nation;
    queueMessage(eMessageKind_EnemyInfo, 0);
}

void hNetworkMessage::setMeNation(const std::string& nation) {
    m_pMeInfo->m_sNation = nation;
}

// The popup lives on the running scene's main layer, which in a game scene is
// the in-game layer. A game the invitation paused is resumed, or it would
// stay frozen with nothing on screen to continue it.
void hNetworkMessage::withdrawInvitation() {
    engine::Node* game = s_inviteHooks.runningGameLayer ? s_inviteHooks.runningGameLayer() : nullptr;
    // The in-game layer is tried first and either entry may be null. The host is told of the
    // closed popup just when one is found, and the search stops there.
    for (engine::Node* holder : {game, runningMainLayer()}) {
        if (!holder)
            continue;
        engine::Node* popup = holder->getChildByTag(kInvitePopupTag);
        if (!popup)
            continue;
        JniMessage(eRequest_PopupClosed, 0);
        popup->removeFromParent();
        // Mirrors the pause in invitePopupCallback(): the in-game layer was paused for the popup,
        // a menu layer was not. holder is not null here, so a match means game is not null either.
        if (holder == game)
            game->resume();
        return;
    }
}

void hNetworkMessage::invitePopupCallback(float) {
    hGameControl* control = hGameControl::sharedInstance();
    engine::Node* holder = nullptr;
    bool pauseHolder = false;
    // Kind 2 is never set by a screen but has always meant "a menu layer".
    switch (static_cast<int>(control->m_tNowPlayGameKind)) {
    case eGameKind_MainMenu:
        holder = runningMainLayer();
        if (!holder)
            break;
        if (s_inviteHooks.removeAllPopup)
            s_inviteHooks.removeAllPopup(holder);
        else
            ENGINE_LOG_WARN("invitePopupCallback: no removeAllPopup installed for the main menu");
        break;
    case 2:
        holder = runningMainLayer();
        break;
    case eGameKind_Classic:
    case eGameKind_TwoPlay:
    case eGameKind_Time:
        if (!s_inviteHooks.runningGameLayer)
            ENGINE_LOG_WARN("invitePopupCallback: no in-game layer lookup installed");
        holder = s_inviteHooks.runningGameLayer ? s_inviteHooks.runningGameLayer() : nullptr;
        // Pausing is for a running game; when the fallback below picks a menu layer, this stays
        // false.
        pauseHolder = holder != nullptr;
        // Classic while the theme selection shows: no game yet, so the popup
        // goes on that screen's layer.
        if (!holder)
            holder = runningMainLayer();
        break;
    default:
        return;
    }
    if (!holder) {
        ENGINE_LOG_WARN("invitePopupCallback: no layer to hold the invitation");
        return;
    }
    if (!s_inviteHooks.createInvitePopup) {
        ENGINE_LOG_WARN("invitePopupCallback: no invitation popup installed");
        return;
    }
    engine::Node* popup = s_inviteHooks.createInvitePopup();
    if (!popup) {
        ENGINE_LOG_WARN("invitePopupCallback: the invitation popup could not be made");
        return;
    }
    // Comes after every check that can fail, so a popup that cannot be made leaves the game
    // running instead of frozen with nothing to close.
    if (pauseHolder)
        holder->pause();
    // withdrawInvitation() finds the popup again by this tag, on the same two candidate layers.
    holder->addChild(popup, kInvitePopupZOrder, kInvitePopupTag);
}

std::string hNetworkMessage::languageImageName(const std::string& base) {
    return m_imageLookup.variantFile(base, m_nLanguageCode);
}
