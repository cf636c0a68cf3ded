/*
 * Lets a text script play the game: each command checks its arguments, acts, and returns false
 * with a reason in error when it cannot. Touches and keys are only queued, so the commands that
 * send them run the frames that deliver them. Buttons are found by walking the running scene, the
 * board comes from DifferenceGame, and the other values are gathered from hGameControl into JSON
 * that stateField() parses back for await. A frame may replace the scene or end the director, so
 * press holds references across it, solve looks the board up again, and the code checks isEnding()
 * before some further frames.
 */
#include "desktop/app/GameCommands.h"

#include "desktop/app/DrawnHostView.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/platform/TouchInput.h"
#include "engine/render/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/board/ImgLayer.h"
#include "game/bridge/MultiScoreLayer.h"
#include "game/bridge/NativeMethods.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/ingame/DifferenceGame.h"
#include "game/result/ResultLayer.h"
#include "game/state/hGameControl.h"

#include <cxxabi.h>
#include <json/json.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <sstream>
#include <thread>
#include <typeinfo>

using engine::Director;
using engine::queueTouch;
using engine::TouchPhase;
using engine::Vec2;

namespace {

// Down and up in frames of their own, as the engine's tap does.
void tapAt(Vec2 point) {
    queueTouch(TouchPhase::Began, point);
    Director::getInstance()->runFrame();
    // A tap that quits the app ends the director: no frame may run after that.
    if (Director::getInstance()->isEnding())
        return;
    queueTouch(TouchPhase::Ended, point);
    Director::getInstance()->runFrame();
}

// Accepts text only when all of it is one decimal number within low..high, both ends included:
// "12x" stops at the x and fails. out is written on success only, so a caller's default survives a
// rejected text.
bool parseInt(const std::string& text, long low, long high, long& out) {
    if (text.empty())
        return false;
    // strtol reports overflow through errno and does not clear it on success, so a value left by
    // an earlier call would make a good number fail.
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high)
        return false;
    out = value;
    return true;
}

// Turns the ABI's type name into the one written in the source, such as "14DifferenceGame" into
// "DifferenceGame". When demangling fails, the raw name is returned, so the result still
// identifies the class.
std::string demangled(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so it has to go back through std::free, not
    // delete. The returned std::string copies the text before this pointer releases it.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : type.name();
}

// One decimal is enough to place a touch and keeps the output stable to compare: 12.34 gives
// "12.3".
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    return text;
}

// The node's own button, when it is a tappable item on screen.
void addButtonOf(engine::Node* node, std::vector<GameCommands::Button>& out) {
    if (auto* item = dynamic_cast<engine::MenuItem*>(node)) {
        // An item whose parent is no Menu is still listed if it is enabled and running, but press
        // refuses it, because press needs a menu that tracks the item.
        auto* menu = dynamic_cast<engine::Menu*>(item->getParent());
        if (item->isEnabled() && item->isRunning() && (!menu || menu->isEnabled())) {
            engine::Size size = item->getContentSize();
            GameCommands::Button button;
            button.value = item->getUserData();
            button.image = item->getNormalImageName();
            // The middle is taken in the item's own coordinates and then converted, so the
            // position and scale of its parents are included. A 100 by 40 item converts its point
            // (50, 20).
            button.centre = item->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
            button.item = item;
            // Popups hidden by sliding them off screen keep their items visible and enabled.
            engine::Size win = Director::getInstance()->getWinSize();
            if (engine::Rect(0, 0, win.width, win.height).containsPoint(button.centre))
                out.push_back(button);
        }
    }
}

// Buttons in drawing order, the last drawn last.
void collectButtons(engine::Node* node, std::vector<GameCommands::Button>& out) {
    // A hidden node ends the walk for its whole subtree, since its children are not drawn either,
    // even when their own flag says visible.
    if (!node->isVisible())
        return;
    // The first function recurses into a child, the second handles the node itself at its turn in
    // the walk. The vector therefore keeps drawing order, which press reads backwards to meet the
    // front-most button first.
    node->walkInDrawOrder([&](engine::Node* child) { collectButtons(child, out); }, [&] { addButtonOf(node, out); });
}

// Null when there is no game and also when the game has no board at the moment, so callers need
// one test for both.
ImgLayer* currentBoard() {
    DifferenceGame* game = DifferenceGame::existingInstance();
    return game ? game->getNowPlayImg() : nullptr;
}

// Searches depth first, the node itself before its children, and returns the first match. A null
// node is accepted because stateJson() passes the running scene without testing it.
engine::Node* findByTag(engine::Node* node, int tag) {
    if (!node)
        return nullptr;
    if (node->getTag() == tag)
        return node;
    for (engine::Node* child : node->getChildren())
        if (engine::Node* found = findByTag(child, tag))
            return found;
    return nullptr;
}

// Puts the comma before every element but the first: three values give [1,0,3] and an empty array
// gives []. The elements must be numbers, as std::to_string takes nothing else.
template <typename Array> std::string jsonArray(const Array& values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i)
        text += (i ? "," : "") + std::to_string(values[i]);
    return text + "]";
}

} // namespace

GameCommands::GameCommands(std::ostream& out, DrawnHostView* view) : m_out(out), m_view(view) {}

void GameCommands::install(engine::ScriptRunner& runner) {
    // The words on the left are what scripts write, so changing one breaks the scripts that use
    // it. Each handler shares one signature, and the method name may differ from the word, as with
    // buttons and listButtons.
    static const engine::ScriptRunner::NamedCommand<GameCommands> kCommands[] = {
        {"press", &GameCommands::press},     {"buttons", &GameCommands::listButtons},
        {"solve", &GameCommands::solve},     {"miss", &GameCommands::miss},
        {"message", &GameCommands::message}, {"scene", &GameCommands::scene},
        {"state", &GameCommands::state},     {"key", &GameCommands::key},
        {"await", &GameCommands::await},     {"pick", &GameCommands::pick},
    };
    runner.addCommands(this, kCommands);
    // quit is a lambda because it needs the runner, which this object does not keep. The runner is
    // captured by reference and so must be alive whenever the command runs.
    runner.addCommand("quit", [&runner](const std::vector<std::string>& args, std::string& error) {
        if (!args.empty()) {
            error = "quit takes no arguments";
            return false;
        }
        runner.stop();
        return true;
    });
}

std::vector<GameCommands::Button> GameCommands::buttons(engine::Scene* scene) {
    std::vector<Button> out;
    // Without a running scene the list is simply empty; press then reports that it found no such
    // button, and buttons prints nothing.
    if (scene)
        collectButtons(scene, out);
    return out;
}

std::string GameCommands::sceneName() {
    engine::Scene* running = Director::getInstance()->getRunningScene();
    if (!running)
        return {};
    engine::Node* layer = running->getChildByTag(kMainLayerTag);
    // typeid on the dereferenced pointer gives the object's real class rather than engine::Node,
    // which is what makes the name useful to a script.
    return layer ? demangled(typeid(*layer)) : demangled(typeid(*running));
}

namespace {

// A JSON string of UTF-8 text: quotes, backslashes and control characters escaped.
std::string jsonText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            // The cast matters where char is signed: the bytes of a multi-byte UTF-8 character
            // would be negative, count as below 0x20 and be escaped one by one.
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // Six characters and the terminating zero fit in the 8 bytes, because the value is
            // below 0x20.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace

// The fields from hGameControl are written in every case; remainTime, picture and the multiplayer
// fields appear only while their source exists. A script reads a missing field as empty through
// stateField(). Enums are written as plain numbers, so reordering an enum changes what scripts
// see.
std::string GameCommands::stateJson() {
    hGameControl* control = hGameControl::existingInstance();
    if (!control)
        return {};
    std::ostringstream json;
    json << "{\"kind\":" << static_cast<int>(control->m_tNowPlayGameKind)
         << ",\"order\":" << static_cast<int>(control->m_tGameOrder)
         << ",\"theme\":" << static_cast<int>(control->m_tThemeKind) << ",\"stage\":" << control->m_nNowStage
         << ",\"items\":" << control->m_nItemNum << ",\"itemDelay\":" << control->m_nItemDelayTime.load()
         << ",\"themeClear\":" << jsonArray(control->m_aThemeClear)
         << ",\"themeFail\":" << jsonArray(control->m_aThemeFail) << ",\"timeRecord\":" << control->m_nTimeModeRecord
         << ",\"multiPoint\":" << control->m_nMultiWinScore << ",\"review\":" << control->m_nReviewState
         << ",\"agree\":" << (control->m_bAgree ? "true" : "false");
    engine::Scene* running = Director::getInstance()->getRunningScene();
    // The game is looked up in the running scene rather than through existingInstance(), so its
    // fields are reported only while it is a child of that scene.
    auto* game = running ? dynamic_cast<DifferenceGame*>(running->getChildByTag(kGameSceneLayerTag)) : nullptr;
    if (game)
        json << ",\"remainTime\":" << game->m_nRemainTime;
    // The differences ringed at time over, while they show.
    json << ",\"missed\":" << (game ? game->getMissedShown() : 0);
    // The picture on the board: its number within the theme above.
    if (ImgLayer* board = game ? game->getNowPlayImg() : nullptr)
        json << ",\"picture\":" << board->m_nImgNum;
    // Multi: both totals, the result shown (a _gameResult, -1 while none) and the popups of a match.
    if (game && control->m_tNowPlayGameKind == eGameKind_MultiPlay) {
        // A missing child and a child of another class both end as null here, which is written as
        // -1 below.
        auto* result = dynamic_cast<ResultLayer*>(game->getChildByTag(kResultLayerTag));
        json << ",\"myScore\":" << game->m_nMyScore << ",\"enemyScore\":" << game->m_nEnemyScore
             << ",\"result\":" << (result ? static_cast<int>(result->m_tGameResult) : -1)
             << ",\"notice\":" << (game->getChildByTag(kGameTag_Notice) ? "true" : "false");
        // The opponent's name exactly as the score display draws it.
        auto* score = dynamic_cast<MultiScoreLayer*>(game->getChildByTag(kGameTag_MultiScore));
        // Each link of this chain may be null, and the tests run left to right, so the label is
        // reached only when all of them exist. Otherwise enemyName is left out.
        if (score && score->m_pEnemyInfoLayer && score->m_pEnemyInfoLayer->m_pNameLabel)
            json << ",\"enemyName\":" << jsonText(score->m_pEnemyInfoLayer->m_pNameLabel->getString());
    }
    json << ",\"invitePopup\":" << (findByTag(running, kInvitePopupTag) ? "true" : "false");
    json << "}";
    return json.str();
}

// Returns one value as the text a script compares with. Strings come back without quotes, other
// values as compact JSON: 3, true or [1,0].
std::string GameCommands::stateField(const std::string& key) {
    // The scene name is not part of the JSON, so it has to be answered before parsing.
    if (key == "scene")
        return sceneName();
    Json::Value state;
    Json::CharReaderBuilder builder;
    std::istringstream in(stateJson());
    std::string errors;
    // An empty text from stateJson() fails to parse, so a released game state takes the same way
    // out as an unknown key. isMember() may run only after a successful parse, when state is an
    // object.
    if (!Json::parseFromStream(builder, in, &state, &errors) || !state.isMember(key))
        return {};
    const Json::Value& value = state[key];
    if (value.isString())
        return value.asString();
    Json::StreamWriterBuilder writer;
    // An empty indentation makes the writer put arrays on one line without spaces, so that they
    // can be matched as a single value.
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

// Tries grid points row by row and takes the first that lies in no difference rectangle and that
// the board itself accepts as inside the picture. point is left untouched when the result is
// false.
bool GameCommands::missPoint(Vec2& point) {
    ImgLayer* board = currentBoard();
    if (!board || !board->m_pLeftImg)
        return false;
    engine::Sprite* copy = board->m_pLeftImg;
    engine::Size size = copy->getContentSize();
    std::vector<engine::Rect> rects;
    // Every slot is taken, not just the unfound ones, so a difference already found is avoided as
    // well.
    for (int slot = 0; slot < ImgLayer::kSlotCount; ++slot)
        rects.push_back(board->convertToWorldRect(slot, eImgPos_Left));
    // A coarse grid inside the copy, away from its edges.
    constexpr int kSteps = 16;
    // Row and column run from 1 to 15, which gives up to 225 points. On a copy 320 wide the first
    // column is at 320 * 1 / 16 = 20 and the last at 300.
    for (int row = 1; row < kSteps; ++row) {
        for (int column = 1; column < kSteps; ++column) {
            Vec2 candidate = copy->convertToWorldSpace(
                Vec2(size.width * static_cast<float>(column) / kSteps, size.height * static_cast<float>(row) / kSteps));
            bool inside = false;
            for (const engine::Rect& rect : rects)
                inside = inside || rect.containsPoint(candidate);
            if (!inside && board->touchImgInside(candidate)) {
                point = candidate;
                return true;
            }
        }
    }
    return false;
}

// Works in two frames, down and then up, so that between them it can see which item took the
// touch. Only the front-most button with this image is tried: every path through the loop body
// returns.
bool GameCommands::press(const std::vector<std::string>& args, std::string& error) {
    if (args.size() != 1) {
        error = "press needs one image file name";
        return false;
    }
    std::vector<Button> all = buttons(Director::getInstance()->getRunningScene());
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->image != args[0])
            continue;
        // These references keep both nodes alive through the frames below. Without them the frame
        // could free the item, and the comparison with the tracked item would use a dead pointer.
        engine::RefPtr<engine::MenuItem> item(it->item);
        engine::RefPtr<engine::Menu> menu(dynamic_cast<engine::Menu*>(item->getParent()));
        Vec2 centre = it->centre;
        queueTouch(TouchPhase::Began, centre);
        Director::getInstance()->runFrame();
        // The app quitting on the touch counts as a successful press, and no further frame may
        // run.
        if (Director::getInstance()->isEnding())
            return true;
        // Whatever claimed the touch instead (a popup over the button) gets it
        // cancelled, so the failed press changes nothing.
        if (!menu || menu->getTrackedItem() != item.get()) {
            queueTouch(TouchPhase::Cancelled, centre);
            Director::getInstance()->runFrame();
            error = "press " + args[0] + ": another node takes the touch at the button's centre " + number(centre.x) +
                    " " + number(centre.y) + " in " + sceneName();
            return false;
        }
        queueTouch(TouchPhase::Ended, centre);
        Director::getInstance()->runFrame();
        return true;
    }
    error = "no visible, enabled button made from " + args[0] + " in " + sceneName();
    return false;
}

bool GameCommands::listButtons(const std::vector<std::string>& args, std::string& error) {
    if (!args.empty()) {
        error = "buttons takes no arguments";
        return false;
    }
    for (const Button& button : buttons(Director::getInstance()->getRunningScene()))
        m_out << "button " << button.value << " " << (button.image.empty() ? "-" : button.image) << " "
              << number(button.centre.x) << " " << number(button.centre.y) << "\n";
    m_out.flush();
    return true;
}

// Finds differences by tapping the centre of the first unfound rectangle, one per frame, and
// checks after each tap that the board counted it.
bool GameCommands::solve(const std::vector<std::string>& args, std::string& error) {
    // -1 marks that no count was given. A script cannot produce it, because parseInt() accepts
    // nothing below 1.
    long count = -1;
    if (args.size() > 1 || (args.size() == 1 && !parseInt(args[0], 1, ImgLayer::kSlotCount, count))) {
        error = "solve takes an optional count 1..5";
        return false;
    }
    ImgLayer* board = currentBoard();
    if (!board) {
        error = "solve: no board in " + sceneName();
        return false;
    }
    if (count < 0)
        count = static_cast<long>(board->getUnfoundWorldRects(eImgPos_Left).size());
    for (long done = 0; done < count; ++done) {
        board = currentBoard();
        std::vector<engine::Rect> left =
            board ? board->getUnfoundWorldRects(eImgPos_Left) : std::vector<engine::Rect>();
        // Reached when the script asks for more than there is: with two left, "solve 3" makes two
        // finds and then fails with "after 2". A board that has gone away ends here too.
        if (left.empty()) {
            error = "solve: no difference left to find after " + std::to_string(done);
            return false;
        }
        // Despite its name, getRestImg() is expected to go up with a find: a value of 2 before the
        // tap must be 3 afterwards.
        int found = board->getRestImg();
        Vec2 centre(left.front().getMidX(), left.front().getMidY());
        // Down and up in one frame: one find per frame.
        queueTouch(TouchPhase::Began, centre);
        queueTouch(TouchPhase::Ended, centre);
        Director::getInstance()->runFrame();
        // The pointers are compared first, so the old board is not read once another has taken its
        // place. A replaced board counts as a failed tap.
        if (board != currentBoard() || board->getRestImg() != found + 1) {
            hGameControl* control = hGameControl::existingInstance();
            error = "solve: the tap at " + number(centre.x) + " " + number(centre.y) + " found nothing (order " +
                    std::to_string(control ? static_cast<int>(control->m_tGameOrder) : -1) + ")";
            return false;
        }
    }
    return true;
}

bool GameCommands::miss(const std::vector<std::string>& args, std::string& error) {
    if (!args.empty()) {
        error = "miss takes no arguments";
        return false;
    }
    Vec2 point;
    if (!missPoint(point)) {
        error = "miss: no board in " + sceneName();
        return false;
    }
    // Success means that the tap was sent; its effect on the game is not checked here.
    tapAt(point);
    return true;
}

bool GameCommands::message(const std::vector<std::string>& args, std::string& error) {
    long value = 0;
    if (args.size() != 2 || args[0].size() != 1 || !parseInt(args[1], -128, 127, value)) {
        error = "message needs a letter and a value -128..127";
        return false;
    }
    // These are the same two bytes the desktop host sends for a service answer: "message g 1"
    // matches its signed-in answer. The game receives them at once, without a frame being run. The
    // range check above keeps the value from being changed by the cast.
    std::int8_t bytes[2] = {static_cast<std::int8_t>(args[0][0]), static_cast<std::int8_t>(value)};
    doneGooPlayMessage(bytes, sizeof bytes);
    return true;
}

bool GameCommands::scene(const std::vector<std::string>& args, std::string& error) {
    if (!args.empty()) {
        error = "scene takes no arguments";
        return false;
    }
    std::string name = sceneName();
    if (name.empty()) {
        error = "scene: no scene is running";
        return false;
    }
    m_out << "scene " << name << "\n";
    m_out.flush();
    return true;
}

bool GameCommands::state(const std::vector<std::string>& args, std::string& error) {
    if (!args.empty()) {
        error = "state takes no arguments";
        return false;
    }
    std::string json = stateJson();
    if (json.empty()) {
        error = "state: the game state has been released";
        return false;
    }
    m_out << json << "\n";
    m_out.flush();
    return true;
}

bool GameCommands::key(const std::vector<std::string>& args, std::string& error) {
    if (args.size() != 1 || args[0] != "back") {
        error = "key knows only: key back";
        return false;
    }
    // An open host list takes the key, as the phone's list screen would.
    bool taken = m_view && m_view->handleBackKey();
    // Two frames run whether the list or the game took the key, so the script's timing is the same
    // in both cases.
    Director* director = Director::getInstance();
    if (!taken)
        director->queueInput(
            [] { Director::getInstance()->getEventDispatcher()->dispatchKeyPressed(engine::KeyCode::Back); });
    director->runFrame();
    // Uses the decision made before the press, so the game gets a release only if it also got the
    // press, even though the list is closed by now.
    if (!taken)
        director->queueInput(
            [] { Director::getInstance()->getEventDispatcher()->dispatchKeyReleased(engine::KeyCode::Back); });
    director->runFrame();
    return true;
}

bool GameCommands::await(const std::vector<std::string>& args, std::string& error) {
    double seconds = 30;
    if (args.size() == 3) {
        char* end = nullptr;
        seconds = std::strtod(args[2].c_str(), &end);
        // Written as !(seconds > 0) so that "nan" is refused along with 0 and negative numbers. -1
        // then leads to the shared usage error below.
        if (end == args[2].c_str() || *end != '\0' || !(seconds > 0) || seconds > 3600)
            seconds = -1;
    }
    if (args.size() < 2 || args.size() > 3 || seconds < 0) {
        error = "await needs KEY VALUE [SECONDS 0..3600]";
        return false;
    }
    using Clock = std::chrono::steady_clock;
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    auto next = Clock::now();
    Director* director = Director::getInstance();
    for (;;) {
        // The value is compared before the deadline is tested and before any frame runs. A
        // condition that already holds succeeds at once, and one met by the last frame still
        // counts.
        std::string now = watchedField(args[0]);
        if (now == args[1])
            return true;
        if (Clock::now() >= deadline || director->isEnding()) {
            error = "await " + args[0] + " " + args[1] + ": still " + (now.empty() ? "absent" : now) + " after " +
                    std::to_string(static_cast<int>(seconds)) + " s";
            return false;
        }
        // Real pace: replies from the network arrive in real time, one frame's worth at a time.
        director->runFrame();
        // Frames are timed from a fixed rhythm of 1/60 s rather than from the end of the last one,
        // so small sleep errors do not add up. After a slow frame the rhythm restarts from the
        // present, which avoids a burst of frames to catch up.
        next += frame;
        if (next < Clock::now())
            next = Clock::now();
        std::this_thread::sleep_until(next);
    }
}

// Without a view both names read as empty, the same as when nothing is shown.
std::string GameCommands::watchedField(const std::string& key) const {
    // The host's view is no part of the game state: its toast and open list are watched by name.
    if (key == "toast")
        return m_view ? m_view->currentToast() : std::string();
    if (key == "list")
        return m_view && m_view->isOverlayOpen() ? m_view->overlayTitle() : std::string();
    return stateField(key);
}

bool GameCommands::pick(const std::vector<std::string>& args, std::string& error) {
    if (args.size() != 1) {
        error = "pick needs the text of one line";
        return false;
    }
    // A list opened by showOverlay is refused here too, as hasChoices() also needs a function to
    // call with the pick.
    if (!m_view || !m_view->hasChoices()) {
        error = "pick: no choice list is open";
        return false;
    }
    const std::vector<std::string>& lines = m_view->overlayLines();
    for (std::size_t row = 0; row < lines.size(); ++row) {
        // The match is a case-sensitive part of the line and the first row wins: "10" picks a row
        // "100" if that one stands higher.
        if (lines[row].find(args[0]) == std::string::npos)
            continue;
        // The choice goes through a real touch, so it takes the same way as a player's tap. The
        // tap may change the view's lines, and the loop therefore returns without reading them
        // again.
        tapAt(m_view->choiceCentre(static_cast<int>(row)));
        return true;
    }
    error = "pick: no line with " + args[0] + " in " + m_view->overlayTitle();
    return false;
}
