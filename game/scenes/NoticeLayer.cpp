/*
 * Builds a modal notice from a text word and a button type, and turns its button presses and the
 * back key into host requests and scene changes. Opening sends the popup-opened request and the
 * destructor sends the matching closing ones, so every way of removing the layer reports the
 * close. The word decides what an answer does, while the type only picks which buttons are built.
 * Answers that leave the game or settle an invitation set m_bBusy first, so a second press cannot
 * start the same exit twice. Exits to the main menu run through a delayed action on the layer
 * itself.
 */
#include "game/scenes/NoticeLayer.h"

#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/Sequence.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/bridge/BridgeTypes.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/scenes/PopupPanel.h"
#include "game/scenes/PopupWidgets.h"
#include "game/scenes/SceneRoutes.h"
#include "game/scenes/nationWithSprite.h"
#include "game/state/hGameControl.h"

namespace {
constexpr float kAdvertisementWait = 0.5f;

bool isSingleDeviceGame(_gameKind kind) {
    return kind == eGameKind_Classic || kind == eGameKind_TwoPlay || kind == eGameKind_Time;
}
} // namespace

void sendPopupClosedRequests() {
    // After the app was quit the singletons are gone and nothing is sent.
    hGameControl* control = hGameControl::existingInstance();
    if (!control || !hNetworkMessage::existingInstance())
        return;
    // The game kind is read when the notice is destroyed, not when it was opened, so a kind that
    // changed in between decides which requests go out.
    if (isSingleDeviceGame(control->m_tNowPlayGameKind)) {
        popup::request(eRequest_SinglePlay);
    } else {
        popup::request(eRequest_PopupClosed);
        popup::request(eRequest_MenuScreen);
    }
}

NoticeLayer* NoticeLayer::createWithNotice(noticeType type, _nationWord word) {
    return engine::initAndAutorelease(new NoticeLayer(),
                                      [&](NoticeLayer* layer) { return layer->initWithNotice(type, word); });
}

bool NoticeLayer::initWithNotice(noticeType type, _nationWord word) {
    if (!Layer::init())
        return false;
    // Both ButtonCallback and backkeyCallback switch on this word, so it has to be stored before a
    // button can be pressed.
    m_tNationWord = word;
    m_tNoticeType = type;
    m_bBusy = false;
    popup::request(eRequest_PopupOpened);

    const char* text = hGameControl::sharedInstance()->getNationWord(word);
    if (!text)
        ENGINE_LOG_WARN("NoticeLayer: word %d has no text", static_cast<int>(word));
    // A word without text gives an empty label instead of a failed creation, so the notice can
    // still be answered. The fraction 0.78 places the panel right of the middle: on a screen 1000
    // wide its centre is at x = 780.
    popup::Panel panel = popup::addNoticePanel(this, 0.78f, text ? text : "", 36);
    auto callback = [this](engine::MenuItem* item) { ButtonCallback(item); };

    if (type == eNoticeType_CloseOk) {
        engine::Menu* close =
            popup::menuAtOrigin({popup::button("global/global_btn_close.webp", eNoticeButton_Close, callback)});
        close->setPosition(panel.closeButton());
        addChild(close, 3);
    }
    engine::Menu* row = nullptr;
    if (type == eNoticeType_YesNo) {
        row = popup::menuAtOrigin({
            popup::button(nationWithFileName("global/global_btn_no"), eNoticeButton_No, callback),
            popup::button(nationWithFileName("global/global_btn_yes"), eNoticeButton_Yes, callback),
        });
        row->alignItemsHorizontallyWithPadding(panel.size.width * 0.08f);
    } else {
        row = popup::menuAtOrigin(
            {popup::button(nationWithFileName("global/global_btn_ok"), eNoticeButton_Ok, callback)});
    }
    // The panel supplies the positions, so the buttons follow it when its fraction changes. Z 3
    // keeps them in front of the background at 1 and the label at 2.
    row->setPosition(panel.buttonRow());
    addChild(row, 3);
    return true;
}

NoticeLayer::~NoticeLayer() {
    sendPopupClosedRequests();
}

void NoticeLayer::installInviteHook() {
    hNetworkMessage::InviteHooks hooks = hNetworkMessage::inviteHooks();
    hooks.createInvitePopup = []() -> engine::Node* {
        return NoticeLayer::createWithNotice(eNoticeType_CloseOk, eNationWord_MultiInvited);
    };
    hNetworkMessage::setInviteHooks(std::move(hooks));
}

void NoticeLayer::returnToMainMenu(engine::Node* sender) {
    float wait = 0;
    if (hGameControl::sharedInstance()->m_nReviewState == eReviewState_AdNext) {
        popup::request(eRequest_FullAd);
        wait = kAdvertisementWait;
    }
    _nationWord word = m_tNationWord;
    // Without an advertisement the wait is 0, but the exit still goes through the action instead
    // of running inside the button callback. The layer must stay alive until then, because the
    // action runs on it and calls back into it.
    runAction(engine::Sequence::create({engine::DelayTime::create(wait), engine::CallFunc::create([this, sender, word] {
                                            delayEventAction(sender, word);
                                        })}));
}

void NoticeLayer::delayEventAction(engine::Node*, _nationWord) {
    SceneRoutes::replaceWithMainMenu();
    hGameControl::sharedInstance()->setGameExitInfo();
    removeFromParent();
}

// A notice that paused the game it was put on (the invitation) lets it go on.
static void resumePausedHolder(engine::Node* holder) {
    if (holder && holder->isPaused())
        holder->resume();
}

void NoticeLayer::ButtonCallback(engine::Node* sender) {
    popup::clickSound();
    // The click has already sounded here, so a press that is dropped because an exit is pending is
    // still heard.
    if (m_bBusy || !sender)
        return;
    hGameControl* control = hGameControl::sharedInstance();
    int button = sender->getUserData();

    switch (m_tNationWord) {
    case eNationWord_EnemyExit:
        m_bBusy = true;
        returnToMainMenu(sender);
        return;
    case eNationWord_MultiInvited:
        if (button == eNoticeButton_Ok) {
            m_bBusy = true;
            // A local game has to be left before the invitation is accepted, so the scene change
            // and the exit bookkeeping come before the request. In other game kinds only the
            // request is sent and the current scene stays.
            if (isSingleDeviceGame(control->m_tNowPlayGameKind)) {
                SceneRoutes::replaceWithMainMenu();
                control->setGameExitInfo();
            }
            popup::request(eRequest_AcceptInvitation);
            removeFromParent();
        } else if (button == eNoticeButton_Close) {
            m_bBusy = true;
            // The parent is looked up before removeFromParent, since a removed notice has no
            // holder left to resume.
            resumePausedHolder(getParent());
            popup::request(eRequest_Leave);
            removeFromParent();
        }
        return;
    case eNationWord_GiveupMultiGame:
        if (button == eNoticeButton_Yes) {
            m_bBusy = true;
            // Giving up during a round or between rounds is reported differently from leaving at
            // another point, such as before play starts. The order is read now, before the exit
            // can change it.
            bool inRound = control->m_tGameOrder == eGameOrder_Play || control->m_tGameOrder == eGameOrder_Between;
            popup::request(inRound ? eRequest_LeaveInPlay : eRequest_Leave);
            returnToMainMenu(sender);
        } else if (button == eNoticeButton_No) {
            removeFromParent();
        }
        return;
    default:
        // A word without an action: any button closes the notice.
        removeFromParent();
        return;
    }
}

void NoticeLayer::backkeyCallback() {
    if (m_bBusy)
        return;
    switch (m_tNationWord) {
    case eNationWord_EnemyExit:
        m_bBusy = true;
        returnToMainMenu(nullptr);
        break;
    case eNationWord_MultiInvited:
        // No answer is sent, but a game the invitation paused must not stay frozen.
        resumePausedHolder(getParent());
        removeFromParent();
        break;
    default:
        // Back does not answer the forfeit question or close a plain notice; those stay up until a
        // button is pressed.
        break;
    }
}
