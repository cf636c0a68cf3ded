// Runs automation scripts: one command per line, '#' starts a comment.
// Engine commands: wait S, tap X Y, touch-down X Y, touch-up X Y, key back,
// screenshot FILE, background, foreground. Apps add their own commands.
#pragma once

#include "engine/platform/TouchInput.h"

#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <map>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class ScriptRunner {
public:
    // A command gets its arguments (without the name); it returns false and
    // fills error when it cannot act.
    using Args = std::vector<std::string>;
    using Command = std::function<bool(const Args& args, std::string& error)>;

    struct Hooks {
        // Advances time by seconds (default: the Director's virtual clock).
        std::function<void(float)> wait;
        // Writes a capture of the design space to the path.
        std::function<bool(const std::string& path)> screenshot;
        std::function<void()> background;
        std::function<void()> foreground;
        // When set and true before a line, run() ends there (the app closed its window or ended).
        std::function<bool()> ended;
    };

    explicit ScriptRunner(Hooks hooks = {});
    // The engine's commands are bound to this runner, so it stays where it was made.
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    void addCommand(const std::string& name, Command command);
    // Member functions of object as commands, by name; object must outlive the runner.
    template <typename T> using MemberCommand = bool (T::*)(const Args& args, std::string& error);
    template <typename T> using NamedCommand = std::pair<const char*, MemberCommand<T>>;
    template <typename T> void addCommands(T* object, std::span<const NamedCommand<std::type_identity_t<T>>> commands) {
        for (const auto& [name, member] : commands)
            addCommand(name, [object, member = member](const Args& args, std::string& error) {
                return (object->*member)(args, error);
            });
    }
    // Runs one line; comments and blank lines succeed without effect.
    bool runLine(const std::string& line, std::string& error);
    // Runs every line until the end or until stop() is called; reports the
    // first failure with its line number on err and returns false.
    bool run(std::istream& in, std::ostream& err);
    // Ends run() after the current command (the apps' "quit").
    void stop() { m_stopped = true; }
    bool isStopped() const { return m_stopped; }

    // Splits a line into words; a word may be quoted with double quotes.
    static std::vector<std::string> split(const std::string& line);

private:
    bool wait(const Args& args, std::string& error);
    bool tap(const Args& args, std::string& error);
    bool touchDown(const Args& args, std::string& error);
    bool touchUp(const Args& args, std::string& error);
    bool key(const Args& args, std::string& error);
    bool screenshot(const Args& args, std::string& error);
    bool background(const Args& args, std::string& error);
    bool foreground(const Args& args, std::string& error);
    // Each phase at the point in args, in a frame of its own, as a finger would.
    bool touch(const Args& args, std::string& error, std::initializer_list<TouchPhase> phases);
    // Runs hook, which the app may leave unset, for the command name.
    static bool lifecycle(const std::function<void()>& hook, const char* name, const Args& args, std::string& error);
    void advanceFrames(int frames);
    bool parseFloat(const std::string& text, float& out, std::string& error) const;
    bool parsePoint(const std::vector<std::string>& args, float& x, float& y, std::string& error) const;

    Hooks m_hooks;
    std::map<std::string, Command> m_commands;
    bool m_stopped = false;
};

} // namespace engine
