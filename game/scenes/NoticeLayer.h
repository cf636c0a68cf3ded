// A modal notice: one localised text and one or two buttons. Carries the
// multiplayer notices (invitation, opponent left, forfeit question).
#pragma once

#include "engine/core/Layer.h"
#include "game/state/GameTypes.h"

enum noticeType {
    eNoticeType_Ok = 0,
    eNoticeType_CloseOk = 1,
    eNoticeType_YesNo = 2,
};

// User data of the notice's buttons.
enum eNoticeButton {
    eNoticeButton_Ok = 0,
    eNoticeButton_Close = 1,
    eNoticeButton_Yes = 2,
    eNoticeButton_No = 3,
};

// Tag and z-order of a notice in the game scene.
constexpr int kNoticeTag = 74;
constexpr int kNoticeZOrder = 11;

class NoticeLayer : public engine::Layer {
public:
    static NoticeLayer* createWithNotice(noticeType type, _nationWord word);
    // Sends request 80.
    bool initWithNotice(noticeType type, _nationWord word);
    // Sends 82 in a single-device game, otherwise 81 and then 83.
    ~NoticeLayer() override;

    void ButtonCallback(engine::Node* sender);
    // The back key while the notice is shown.
    void backkeyCallback();
    // The delayed end of the notices that return to the main menu.
    void delayEventAction(engine::Node* sender, _nationWord word);

    // Makes the bridge's invitation popup a notice of this kind (keeps the other invite hooks).
    static void installInviteHook();

    bool m_bBusy = false;
    _nationWord m_tNationWord = eNationWord_Exit;
    noticeType m_tNoticeType = eNoticeType_Ok;

private:
    NoticeLayer() = default;
    // Waits 0.5 s after request 84 when the review state asks for the advertisement.
    void returnToMainMenu(engine::Node* sender);
};

// Sends the requests of a popup closing: 82 in a single-device game, else 81 and 83.
void sendPopupClosedRequests();
