/*
 * Runs text scripts that drive the engine, one command per line. run reads the lines, and runLine
 * removes the comment, splits the rest into words and looks up the first one among the registered
 * commands. The handlers check their arguments, then call a hook or queue input on the Director
 * and run frames before they return, so each command has taken its frames when the next line
 * starts. Failure is a false result with a message, and run stops at the first one.
 */
#include "engine/platform/ScriptRunner.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <utility>

namespace engine {

ScriptRunner::ScriptRunner(Hooks hooks) : m_hooks(std::move(hooks)) {
    // Only wait gets a default. The other hooks may stay empty and are tested where they are used,
    // so a script fails only if it needs one that is absent.
    if (!m_hooks.wait) {
        m_hooks.wait = [](float seconds) { Director::getInstance()->advance(seconds); };
    }
    static const NamedCommand<ScriptRunner> kCommands[] = {
        {"wait", &ScriptRunner::wait},
        {"tap", &ScriptRunner::tap},
        {"touch-down", &ScriptRunner::touchDown},
        {"touch-up", &ScriptRunner::touchUp},
        {"key", &ScriptRunner::key},
        {"screenshot", &ScriptRunner::screenshot},
        {"background", &ScriptRunner::background},
        {"foreground", &ScriptRunner::foreground},
    };
    addCommands(this, kCommands);
}

bool ScriptRunner::wait(const Args& args, std::string& error) {
    float seconds = 0;
    // parseFloat writes its own message, so the general one is used only when the count is wrong.
    // This relies on error being empty on entry, which run ensures with a new string per line.
    if (args.size() != 1 || !parseFloat(args[0], seconds, error)) {
        if (error.empty())
            error = "wait needs one number of seconds";
        return false;
    }
    if (seconds < 0) {
        error = "wait needs a non-negative number of seconds";
        return false;
    }
    m_hooks.wait(seconds);
    return true;
}

bool ScriptRunner::tap(const Args& args, std::string& error) {
    return touch(args, error, {TouchPhase::Began, TouchPhase::Ended});
}

bool ScriptRunner::touchDown(const Args& args, std::string& error) {
    return touch(args, error, {TouchPhase::Began});
}

bool ScriptRunner::touchUp(const Args& args, std::string& error) {
    return touch(args, error, {TouchPhase::Ended});
}

// Parses both coordinates before queuing anything, so a bad line causes no touch. A frame runs
// after each phase, which puts the Began and the Ended of a tap in different frames: a tap takes
// two frames, touch-down or touch-up one.
bool ScriptRunner::touch(const Args& args, std::string& error, std::initializer_list<TouchPhase> phases) {
    float x = 0, y = 0;
    if (!parsePoint(args, x, y, error))
        return false;
    for (TouchPhase phase : phases) {
        queueTouch(phase, Vec2(x, y));
        advanceFrames(1);
    }
    return true;
}

bool ScriptRunner::key(const Args& args, std::string& error) {
    if (args.size() != 1 || args[0] != "back") {
        error = "key knows only: key back";
        return false;
    }
    auto* director = Director::getInstance();
    // Press and release are queued a frame apart, like the phases of a tap, and the command takes
    // two frames in all.
    director->queueInput([] { Director::getInstance()->getEventDispatcher()->dispatchKeyPressed(KeyCode::Back); });
    advanceFrames(1);
    director->queueInput([] { Director::getInstance()->getEventDispatcher()->dispatchKeyReleased(KeyCode::Back); });
    advanceFrames(1);
    return true;
}

bool ScriptRunner::screenshot(const Args& args, std::string& error) {
    if (args.size() != 1) {
        error = "screenshot needs one file name";
        return false;
    }
    if (!m_hooks.screenshot) {
        error = "screenshot is not available in this run";
        return false;
    }
    // The hook gets the name as written in the script and reports by its result whether the
    // picture was written.
    if (!m_hooks.screenshot(args[0])) {
        error = "cannot write screenshot " + args[0];
        return false;
    }
    return true;
}

bool ScriptRunner::background(const Args& args, std::string& error) {
    return lifecycle(m_hooks.background, "background", args, error);
}

bool ScriptRunner::foreground(const Args& args, std::string& error) {
    return lifecycle(m_hooks.foreground, "foreground", args, error);
}

// Shared body of background and foreground. Arguments are checked before the hook, so a wrongly
// written line gets the same message in runs with and without the hook.
bool ScriptRunner::lifecycle(const std::function<void()>& hook, const char* name, const Args& args,
                             std::string& error) {
    if (!args.empty()) {
        error = std::string(name) + " takes no arguments";
        return false;
    }
    if (!hook) {
        error = std::string(name) + " is not available in this run";
        return false;
    }
    hook();
    return true;
}

void ScriptRunner::addCommand(const std::string& name, Command command) {
    // An existing command of the same name is replaced, so a built-in can be overridden after
    // construction.
    m_commands[name] = std::move(command);
}

// Splits at whitespace outside quotes. Quotes are removed and do not end a word, so a"b c"d is the
// one word "ab cd". There is no escape for a quote character itself.
std::vector<std::string> ScriptRunner::split(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (char c : line) {
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == '"') {
            quoted = true;
            // Marks a word even if nothing follows inside the quotes, so "" yields an empty
            // argument instead of vanishing.
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // Stores the last word, which no whitespace ended. An unclosed quote is no error: its text up
    // to the end of the line is the word.
    if (inWord)
        words.push_back(word);
    return words;
}

bool ScriptRunner::runLine(const std::string& line, std::string& error) {
    std::string text = line;
    // A '#' starts a comment unless it is inside quotes.
    bool quoted = false;
    // Tracks quotes the same way split does, and the two must stay in step. In screenshot
    // "a#1.png" # note only the second '#' cuts the line.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        if (text[i] == '#' && !quoted) {
            text.resize(i);
            break;
        }
    }
    std::vector<std::string> words = split(text);
    // Blank lines and lines with only a comment count as success.
    if (words.empty())
        return true;
    auto it = m_commands.find(words[0]);
    if (it == m_commands.end()) {
        error = "unknown command: " + words[0];
        return false;
    }
    std::vector<std::string> args(words.begin() + 1, words.end());
    return it->second(args, error);
}

bool ScriptRunner::run(std::istream& in, std::ostream& err) {
    std::string line;
    int number = 0;
    // The stop conditions come before getline, so no further line is taken from the stream once
    // the run has ended. Ending early returns true, just as reaching the end of the input does.
    while (!m_stopped && !(m_hooks.ended && m_hooks.ended()) && std::getline(in, line)) {
        // Counts blank and comment lines too, so the number in the message matches the script as
        // seen in an editor.
        ++number;
        std::string error;
        if (!runLine(line, error)) {
            err << "script line " << number << ": " << error << "\n";
            return false;
        }
    }
    return true;
}

void ScriptRunner::advanceFrames(int frames) {
    auto* director = Director::getInstance();
    for (int i = 0; i < frames; ++i)
        director->runFrame();
}

bool ScriptRunner::parseFloat(const std::string& text, float& out, std::string& error) const {
    // strtof sets errno on a range error but does not clear it, so an old value would make good
    // numbers fail.
    errno = 0;
    char* end = nullptr;
    float value = std::strtof(text.c_str(), &end);
    // Refuses text without a number, leftovers as in "1.5s", and values out of range such as 1e99.
    // strtof also reads "inf" and "nan", which the finite check excludes. out is left unchanged on
    // failure.
    if (end == text.c_str() || *end != '\0' || errno != 0 || !std::isfinite(value)) {
        error = "not a number: " + text;
        return false;
    }
    out = value;
    return true;
}

bool ScriptRunner::parsePoint(const std::vector<std::string>& args, float& x, float& y, std::string& error) const {
    if (args.size() != 2) {
        error = "needs two coordinates X Y";
        return false;
    }
    // x may already be set when y fails, so the caller must use neither unless the result is true.
    return parseFloat(args[0], x, error) && parseFloat(args[1], y, error);
}

} // namespace engine
