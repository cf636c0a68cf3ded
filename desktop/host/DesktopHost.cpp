// Requests are dispatched by method name; each request code is logged. The
// games service's answers come back as byte messages through the game's
// native methods, on the main thread, a moment later as on the phone.
#include "desktop/host/DesktopHost.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "game/bridge/BridgeTypes.h"
#include "game/bridge/NativeMethods.h"
#include "game/state/GameTypes.h"

#include <cstring>

namespace {

// A missing argument and one of another type both give 0, without conversion: a float is not
// rounded. The handlers can therefore read fixed positions without checking the count first.
int intArgument(const std::vector<JavaArgument>& arguments, std::size_t index) {
    if (index >= arguments.size())
        return 0;
    if (const auto* number = std::get_if<int>(&arguments[index]))
        return *number;
    return 0;
}

// The text counterpart of intArgument(): a missing argument or one that is no string reads as
// empty.
std::string textArgument(const std::vector<JavaArgument>& arguments, std::size_t index) {
    if (index >= arguments.size())
        return {};
    if (const auto* text = std::get_if<std::string>(&arguments[index]))
        return *text;
    return {};
}

bool isClass(const std::string& className, const char* expected) {
    return className == expected;
}

// The position is the achievement id that achievementName() looks up, from 0 for Animal to 7 for
// Water, so the order must stay. If kThemeCount grows, a name must be added, or the new entry is a
// null pointer.
const char* const kThemeNames[kThemeCount] = {"Animal",   "Food",        "Scenery", "Object",
                                              "Landmark", "Masterpiece", "Traffic", "Water"};

// The action each store, social and advertisement code stands for.
const char* actionOfCode(int code) {
    // Null is a real answer here: request() takes it to mean that the code belongs to the match
    // client.
    switch (code) {
    case eRequest_FullAd:
        return "Advertisement";
    case eRequest_Facebook:
        return "Facebook page";
    case eRequest_Youtube:
        return "YouTube channel";
    case eRequest_Share:
        return "Share";
    case eRequest_MoreGames:
        return "More games in the store";
    case eRequest_Review:
        return "Review in the store";
    default:
        return nullptr;
    }
}

} // namespace

// The store reads m_options and not the parameter, which has been moved from by then. This needs
// m_options to be declared before m_store in the class, since members are initialised in that
// order.
DesktopHost::DesktopHost(Options options, HostView* view)
    : m_options(std::move(options)), m_view(view), m_store(m_options.dataFolder) {
    MatchClient::Options match;
    match.server = m_options.matchServer;
    match.playerName = m_options.playerName;
    match.nation = m_options.country;
    // The name is appended without a separator, so dataFolder has to end with one: "data/" gives
    // "data/match-login".
    match.loginPath = m_options.dataFolder + "match-login";
    match.caFile = m_options.matchCa;
    MatchClient::Hooks hooks;
    // The hooks capture this, which works because the host owns the client through m_match; they
    // must not be used after the host is gone.
    hooks.toast = [this](const std::string& text) { toast(text); };
    hooks.choose = [this](const std::string& title, const std::vector<std::string>& lines,
                          std::function<void(int)> picked) {
        if (m_view) {
            m_view->showChoices(title, lines, std::move(picked));
        } else {
            // Without a view nobody can choose, so the lines go to the log and picked is not
            // called.
            for (const std::string& line : lines)
                ENGINE_LOG_INFO("HOST: %s: %s", title.c_str(), line.c_str());
        }
    };
    m_match = std::make_unique<MatchClient>(match, hooks);
}

DesktopHost::~DesktopHost() {
    // Answers still waiting are scheduled with this host as their target. Removing them here keeps
    // them from reaching the game after the host has gone.
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    // Clears the bridge only if it still points at this host, so a host installed in the meantime
    // stays in place.
    if (JavaLayer::installed() == this)
        JavaLayer::install(nullptr);
}

// Maps a language code to the number the game is told. It tries the full code, then plain "zh",
// then the first two letters: "ko" gives 1, "zh" gives 9 like "zh-CN", and "pt-BR" falls back to
// "pt", 6. Anything else, the empty code included, gives 0, English. The order of the table is the
// numbering, so it must not be sorted.
int DesktopHost::languageIndex(const std::string& code) {
    static const char* const kCodes[16] = {"en", "ko",    "ja", "zh-TW", "es", "ru", "pt", "de",
                                           "fr", "zh-CN", "it", "th",    "id", "vi", "hi", "tr"};
    for (int index = 0; index < 16; ++index)
        if (code == kCodes[index])
            return index;
    if (code == "zh")
        return 9;
    std::string prefix = code.substr(0, 2);
    for (int index = 0; index < 16; ++index)
        if (std::strlen(kCodes[index]) == 2 && prefix == kCodes[index])
            return index;
    return 0;
}

void DesktopHost::reportDevice() {
    // The phone reports a numeric country code; the desktop has none to give.
    doneCountryCode(0);
    doneLangageCode(languageIndex(m_options.language));
}

// Ids below kThemeCount are the themes and the rest are named one by one. An unknown id still gets
// a text, such as "Achievement 42", so callers need not check the id.
std::string DesktopHost::achievementName(int id) {
    if (id >= 0 && id < kThemeCount)
        return std::string(kThemeNames[id]) + " theme: normal level complete";
    switch (id) {
    case 8:
        return "Every theme all clear";
    case 9:
        return "First two-player game";
    case 10:
        return "50 differences in time attack";
    case 11:
        return "100 differences in time attack";
    case 12:
        return "30 multiplayer points";
    case 13:
        return "100 multiplayer points";
    case 14:
        return "300 multiplayer points";
    case kStepAchievementId:
        return "Multiplayer marathon";
    default:
        return "Achievement " + std::to_string(id);
    }
}

// Routes a call by class first and then by method. The result says whether the method is known
// here, not whether its work succeeded.
bool DesktopHost::callStaticVoidMethod(const std::string& className, const std::string& method, const std::string&,
                                       const std::vector<JavaArgument>& arguments) {
    if (isClass(className, kNetworkClass))
        return handleNetwork(method, arguments);
    if (isClass(className, kMethodsClass) && method == "plusBtn_pos") {
        // Bounded by both sizes, so a short or long argument list does no harm. An argument that
        // is no float leaves the earlier number in its place.
        for (std::size_t i = 0; i < m_plusButton.size() && i < arguments.size(); ++i)
            if (const auto* value = std::get_if<float>(&arguments[i]))
                m_plusButton[i] = *value;
        ENGINE_LOG_INFO("HOST: plus button at %.1f, %.1f", static_cast<double>(m_plusButton[0]),
                        static_cast<double>(m_plusButton[3]));
        return true;
    }
    if (isClass(className, kCrossManagerClass))
        return handleCross(method, arguments);
    ENGINE_LOG_DEBUG("HOST: no method %s.%s", className.c_str(), method.c_str());
    return false;
}

std::optional<std::string> DesktopHost::callStaticStringMethod(const std::string& className, const std::string& method,
                                                               const std::string&, const std::vector<JavaArgument>&) {
    if (isClass(className, kCrossManagerClass)) {
        if (method == "cross_getCountry")
            return m_options.country;
        if (method == "cross_getLanguage")
            return m_options.language;
    }
    ENGINE_LOG_DEBUG("HOST: no method %s.%s", className.c_str(), method.c_str());
    // nullopt means that the method is unknown, which differs from a known method whose option is
    // an empty string.
    return std::nullopt;
}

bool DesktopHost::handleNetwork(const std::string& method, const std::vector<JavaArgument>& arguments) {
    if (method == "doJniMessage") {
        request(intArgument(arguments, 0), intArgument(arguments, 1), intArgument(arguments, 2));
    } else if (method == "doJniMessageInt") {
        numberRequest(intArgument(arguments, 0), intArgument(arguments, 1), intArgument(arguments, 2));
    } else if (method == "doAnalytics_ScreenName") {
        m_store.appendAnalytics({{"screen", textArgument(arguments, 0)}});
    } else if (method == "doAnalytics_Event") {
        m_store.appendAnalytics({{"area", textArgument(arguments, 0)},
                                 {"action", textArgument(arguments, 1)},
                                 {"label", textArgument(arguments, 2)}});
    } else if (method == "doSaveGame_SaveInfo") {
        std::string name = textArgument(arguments, 1);
        // A failed upload is only logged: the method still counts as handled, and no answer is
        // sent to the game.
        if (!m_store.saveToCloud(name, textArgument(arguments, 2)))
            ENGINE_LOG_WARN("HOST: cannot upload %s", textArgument(arguments, 2).c_str());
    } else if (method == "doSaveGame_LoadInfo") {
        HostStore::CloudLoad result = m_store.loadFromCloud(textArgument(arguments, 1), textArgument(arguments, 2));
        // The enum's number itself is sent to the game, so the values of CloudLoad are part of the
        // message and must not be renumbered.
        answerLater('v', static_cast<int>(result));
    } else if (method == "doMsgToast") {
        toast(textArgument(arguments, 0));
    } else if (method == "doGameCall") {
        openStorePage(textArgument(arguments, 0));
    } else {
        ENGINE_LOG_DEBUG("HOST: no method NetworkJNI.%s", method.c_str());
        return false;
    }
    return true;
}

bool DesktopHost::handleCross(const std::string& method, const std::vector<JavaArgument>& arguments) {
    if (method == "cross_setSubscribeTopic") {
        m_store.subscribeTopic(textArgument(arguments, 0));
    } else if (method == "cross_setUnsubscribeTopic") {
        m_store.unsubscribeTopic(textArgument(arguments, 0));
    } else if (method == "cross_makeToast") {
        toast(textArgument(arguments, 0));
    } else if (method == "cross_goMarketApp") {
        // The package is the second argument here, whereas doGameCall passes it first.
        openStorePage(textArgument(arguments, 1));
    } else if (method == "cross_sendAnalytics") {
        m_store.appendAnalytics({{"area", textArgument(arguments, 0)}, {"action", textArgument(arguments, 1)}});
    } else {
        ENGINE_LOG_DEBUG("HOST: no method CrossManager.%s", method.c_str());
        return false;
    }
    return true;
}

// Handles what the desktop can answer by itself and passes every remaining code to the match
// client. The order of the tests matters: a signed-in quick match skips its own branch and reaches
// the client through the last one.
void DesktopHost::request(int code, int value, int value2) {
    ENGINE_LOG_DEBUG("HOST: request %d %d %d", code, value, value2);
    if (code == eRequest_SignIn) {
        m_signedIn = true;
        answerLater('g', 1);
        m_match->signIn();
    } else if (code == eRequest_SignOut) {
        m_signedIn = false;
        answerLater('g', 0);
        m_match->signOut();
    } else if (code == eRequest_QuickMatch && !m_signedIn) {
        // Matchmaking needs a signed-in player: sign in first, as the phone's service does.
        request(eRequest_SignIn, 0, 0);
        m_match->request(code, value);
    } else if (code == eRequest_PlusButton) {
        m_plusButtonShown = value == kPlusButtonShow;
    } else if (code == eRequest_ShowLeaderboards || code == eRequest_ShowAchievements) {
        showLists(code == eRequest_ShowLeaderboards);
    } else if (code == eRequest_Achievement) {
        unlock(value);
    } else if (const char* action = actionOfCode(code)) {
        toast(action);
    } else {
        m_match->request(code, value);
    }
}

// Takes scores and achievement steps; any other code is logged and otherwise ignored.
void DesktopHost::numberRequest(int code, int value, int value2) {
    ENGINE_LOG_DEBUG("HOST: number request %d %d %d", code, value, value2);
    if (code == eRequest_SubmitTimeRecord || code == eRequest_SubmitMultiPoint) {
        bool time = code == eRequest_SubmitTimeRecord;
        const char* board = time ? "TimeRightNum" : "MultiPoint";
        // A first score of 0 is kept, but it is no best to tell anyone about.
        if (m_store.submitScore(board, value) && value > 0)
            toast(time ? "New best in Time attack: " + std::to_string(value) + " differences"
                       : "New best in Multi: " + std::to_string(value) + " points");
    } else if (code == eRequest_Achievement && value == kStepAchievementId) {
        int before = m_store.steps();
        int total = m_store.addSteps(value2);
        // True only for the call that crosses the goal. If the goal were 100, going from 95 to 105
        // would unlock it, while going on from 105 to 110 would not ask again.
        if (before < kDesktopStepGoal && total >= kDesktopStepGoal)
            unlock(kStepAchievementId);
    }
}

// Both kinds of request end here. The toast depends on the store's answer, so a request the store
// turns down stays silent.
void DesktopHost::unlock(int id) {
    if (m_store.unlockAchievement(id))
        toast("Achievement unlocked: " + achievementName(id));
}

void DesktopHost::showLists(bool leaderboards) {
    std::vector<std::string> lines;
    if (leaderboards) {
        // These names are the keys under which numberRequest() submits the scores; a change in one
        // place has to be made in both.
        for (const char* board : {"TimeRightNum", "MultiPoint"}) {
            int best = m_store.bestScore(board);
            // A negative best means that no score is stored and shows as a dash, while a stored 0
            // shows as 0.
            lines.push_back(std::string(board) + ": " + (best < 0 ? "-" : std::to_string(best)));
        }
    } else {
        // The step achievement is the last of them.
        for (int id = 0; id <= kStepAchievementId; ++id)
            lines.push_back((m_store.isUnlocked(id) ? "[x] " : "[ ] ") + achievementName(id));
        lines.push_back("Steps: " + std::to_string(m_store.steps()) + " / " + std::to_string(kDesktopStepGoal));
    }
    const char* title = leaderboards ? "Leaderboards" : "Achievements";
    if (m_view)
        m_view->showOverlay(title, lines);
    else
        for (const std::string& line : lines)
            ENGINE_LOG_INFO("HOST: %s: %s", title, line.c_str());
}

void DesktopHost::openStorePage(const std::string& package) {
    // The player reads what happens; the package id is for whoever reads the log.
    ENGINE_LOG_INFO("HOST: store page %s", package.c_str());
    toast("Opening the game's store page");
}

void DesktopHost::toast(const std::string& text) {
    // Logged before the view is tested, so a run without a view still leaves a trace of each
    // toast.
    ENGINE_LOG_INFO("HOST: toast %s", text.c_str());
    if (m_view)
        m_view->showToast(text);
}

// Sends a two-byte message to the game after answerDelay, so the request that caused it has
// returned before the game hears back.
void DesktopHost::answerLater(char kind, int value) {
    // The counter gives each answer its own key, which keeps waiting answers apart: a sign-in
    // followed quickly by a sign-out has both 'g' 1 and 'g' 0 scheduled under different names.
    std::string key = "DesktopHost.answer" + std::to_string(++m_answerCount);
    engine::Director::getInstance()->getScheduler()->schedule(
        [kind, value](float) {
            // The value travels as one signed byte, so it must lie within -128..127; 200 would
            // arrive as -56. The buffer lives only for the length of this call.
            std::int8_t bytes[2] = {static_cast<std::int8_t>(kind), static_cast<std::int8_t>(value)};
            doneGooPlayMessage(bytes, sizeof bytes);
        },
        this, 0.0f, 0, m_options.answerDelay, false, key);
}
