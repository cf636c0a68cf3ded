// The one link between the game and the host's Java layer: outbound requests,
// records turned into achievements and leaderboards, and the interpretation
// of the host's byte messages into the match event queue.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/core/Node.h"
#include "game/bridge/BridgeTypes.h"
#include "game/bridge/LanguageImageLookup.h"
#include "game/bridge/MessageStack.h"
#include "game/bridge/MultiPlayerInfo.h"
#include "game/state/GameTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// A Node so that it can own timed callbacks; never placed in a scene.
class hNetworkMessage : public engine::Node {
public:
    // The screens that show the invitation popup come later; they install
    // these. Each unset hook is logged when it would have been used.
    struct InviteHooks {
        // The invitation popup (a close/OK notice with eNationWord_MultiInvited), autoreleased.
        std::function<engine::Node*()> createInvitePopup;
        // The main menu layer's removeAllPopup().
        std::function<void(engine::Node* mainMenuLayer)> removeAllPopup;
        // The in-game layer while a game scene runs, else null.
        std::function<engine::Node*()> runningGameLayer;
    };
    // The view's scale factors and viewport origin, for the plus button's
    // position; the default (1, 1, 0) is an unscaled design-size view.
    struct ViewMetrics {
        float scaleX = 1;
        float scaleY = 1;
        float viewportOriginY = 0;
    };

    static hNetworkMessage* SharedInstance();
    // The instance if it exists; never creates one.
    static hNetworkMessage* existingInstance();
    static void setInviteHooks(InviteHooks hooks);
    // The hooks installed so far, so each screen can set its own one and keep the others.
    static const InviteHooks& inviteHooks();
    static void setViewMetricsHook(std::function<ViewMetrics()> hook);

    bool init() override;
    ~hNetworkMessage() override;

    // --- outbound ----------------------------------------------------------
    void JniMessage(int code, int value);
    void JniMessage(int code, int value, int value2);
    void JniGooglePlayMsg(int code, int value);
    void JniGooglePlayMsg(int code, int value, int value2);
    void analytics_ScreenName(const std::string& screen);
    void analytics_Event(const std::string& area, const std::string& action, const std::string& label);
    void savedGame_SaveInfo(_savedGameKind kind, const std::string& name, const std::string& path);
    void savedGame_LoadInfo(_savedGameKind kind, const std::string& name, const std::string& path);
    void setToastMsg(const std::string& text);
    void moregameCall(const std::string& target);
    // After a sign-in: shows or hides the host's plus button and places it.
    void checkGoogleLogin();

    // --- records -----------------------------------------------------------
    void setAchievementRecode(eAchieveType type, int value);
    // After every sign-in: re-sends the all-clear achievements.
    void checkFirstAchievement();
    void setLeaderBoardRecode(_leaderBoardType board, int value);

    // --- inbound -----------------------------------------------------------
    // Interprets one byte message (kind letter, signed value). Shorter than
    // two bytes is logged and ignored.
    void RiceiveGooglePlayMsg(const std::int8_t* bytes, std::size_t length);
    void RiceiveVer(const std::string& version);
    void RiceiveEnemyName(const std::string& name);
    // Also queues eMessageKind_EnemyInfo: the panel reads the name then.
    void setEnemyNation(const std::string& nation);
    void setMeNation(const std::string& nation);
    // Shows the invitation popup over the current screen (scheduled by 'i').
    void invitePopupCallback(float delta);

    // "%s_%d.webp" with the language index when the pack has that file, else with
    // the index for Korean and Japanese and 0 otherwise. Every other picture the game
    // loads gets the language's own "<stem>_<n>.webp" the same way, through the
    // texture cache, while this instance lives.
    std::string languageImageName(const std::string& base);

    engine::RefVector<MessageStack> m_aReceiveMessage;
    int m_nNationKind = 0;
    int m_nLanguageCode = 0;
    std::string m_sCurrentVer;
    bool m_bGoogleLogin = false;
    bool m_bMultiEnter = false;
    // The match service's seed for the next match's pictures (doneGooPlayMatchSeed, just before 's');
    // forgotten when a new room is entered. Without one each device draws its own.
    std::optional<std::uint32_t> m_oMatchSeed;
    engine::RefPtr<MultiPlayerInfo> m_pMeInfo;
    engine::RefPtr<MultiPlayerInfo> m_pEnemyInfo;

private:
    hNetworkMessage();
    void queueMessage(int kind, int value);
    void toastWord(_nationWord word);
    void withdrawInvitation();

    LanguageImageLookup m_imageLookup;
};

// Tags of the nodes the bridge looks for.
constexpr int kMainLayerTag = 5;
constexpr int kInvitePopupTag = 959;
constexpr int kInvitePopupZOrder = 1000;
