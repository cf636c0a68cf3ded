/*
 * Shows the review popup: init() announces that it is open, lays out the panel and its text, and
 * adds an OK and a close button that both report to ButtonCallback(). OK sends the review request
 * and then removes the layer, while close only removes it. The closing requests come from the
 * destructor, so neither button has to send them.
 */
#include "game/scenes/ReviewLayer.h"

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/bridge/BridgeTypes.h"
#include "game/scenes/NoticeLayer.h"
#include "game/scenes/PopupPanel.h"
#include "game/scenes/PopupWidgets.h"
#include "game/scenes/nationWithSprite.h"
#include "game/state/hGameControl.h"

ReviewLayer* ReviewLayer::create() {
    return engine::initAndAutorelease(new ReviewLayer());
}

bool ReviewLayer::init() {
    if (!Layer::init())
        return false;
    popup::request(eRequest_PopupOpened);
    const char* text = hGameControl::sharedInstance()->getNationWord(eNationWord_Review);
    // A null word becomes an empty text, because a std::string must not be built from a null
    // pointer.
    popup::Panel panel = popup::addNoticePanel(this, 0.75f, text ? text : "", 38);
    auto callback = [this](engine::MenuItem* item) { ButtonCallback(item); };

    engine::Menu* row =
        popup::menuAtOrigin({popup::button(nationWithFileName("global/global_btn_ok"), eReviewButton_Ok, callback)});
    row->alignItemsHorizontallyWithPadding(45);
    row->setPosition(panel.buttonRow());
    addChild(row, 3);

    engine::Menu* close =
        popup::menuAtOrigin({popup::button("global/global_btn_close.webp", eReviewButton_Close, callback)});
    close->setPosition(panel.closeButton());
    addChild(close, 3);
    ENGINE_LOG_DEBUG("%f %f ", panel.size.width, panel.size.height);
    return true;
}

ReviewLayer::~ReviewLayer() {
    sendPopupClosedRequests();
}

void ReviewLayer::ButtonCallback(engine::Node* sender) {
    if (!sender)
        return;
    popup::clickSound();
    switch (sender->getUserData()) {
    case eReviewButton_Ok:
        // The request goes out before the removal, since removing the layer may destroy it;
        // nothing after that touches a member.
        popup::request(eRequest_Review);
        removeFromParent();
        break;
    case eReviewButton_Close:
        removeFromParent();
        break;
    default:
        break;
    }
}
