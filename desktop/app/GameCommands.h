// The automation commands the desktop app adds to the engine's: press,
// buttons, solve, miss, message, scene, state, quit, and for real-time runs
// against the match service await KEY VALUE [SECONDS] and pick TEXT. Output lines go to
// the given stream; a command that cannot act fails with a reason (press
// fails when something over the button would take the touch).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/platform/ScriptRunner.h"

#include <iosfwd>
#include <string>
#include <vector>

class DrawnHostView;
namespace engine {
class MenuItem;
class Scene;
} // namespace engine

class GameCommands {
public:
    struct Button {
        int value = 0;
        std::string image; // empty when the item was not made from a file
        engine::Vec2 centre;
        engine::MenuItem* item = nullptr; // non-owning: valid until the next frame
    };

    // view may be null (no host overlay); both must outlive the runner's use of the commands.
    GameCommands(std::ostream& out, DrawnHostView* view);
    // The commands install() adds are bound to this object, so it stays where it was made.
    GameCommands(const GameCommands&) = delete;
    GameCommands& operator=(const GameCommands&) = delete;

    // Adds the game's commands to runner, and wraps "key back" so that an open
    // host list takes the key first. quit stops the runner.
    void install(engine::ScriptRunner& runner);

    // Visible, enabled menu items of the running scene whose centre is on screen, in drawing
    // order (front-most last).
    static std::vector<Button> buttons(engine::Scene* scene);
    // The class name of the running scene's main layer (tag 5), else of the scene; empty without a scene.
    static std::string sceneName();
    // The game state as one line of JSON; empty when the game state is gone (after the quit dialog).
    static std::string stateJson();
    // A point on the left copy of board in no difference rectangle, found or not; false when there is none.
    static bool missPoint(engine::Vec2& point);
    // One field of stateJson() as text ("scene": sceneName()); empty when absent.
    static std::string stateField(const std::string& key);

private:
    bool press(const std::vector<std::string>& args, std::string& error);
    bool listButtons(const std::vector<std::string>& args, std::string& error);
    bool solve(const std::vector<std::string>& args, std::string& error);
    bool miss(const std::vector<std::string>& args, std::string& error);
    bool message(const std::vector<std::string>& args, std::string& error);
    bool scene(const std::vector<std::string>& args, std::string& error);
    bool state(const std::vector<std::string>& args, std::string& error);
    bool key(const std::vector<std::string>& args, std::string& error);
    // Runs frames at real pace until the state field KEY (or "scene") reads VALUE.
    bool await(const std::vector<std::string>& args, std::string& error);
    // stateField, plus "toast" (the host's toast on screen) and "list" (the title of its open list).
    std::string watchedField(const std::string& key) const;
    // Picks the line of the host's open choice list that contains TEXT.
    bool pick(const std::vector<std::string>& args, std::string& error);

    std::ostream& m_out;
    DrawnHostView* m_view;
};
