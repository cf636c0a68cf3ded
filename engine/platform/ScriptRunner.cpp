#include "engine/platform/ScriptRunner.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/platform/TouchInput.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <ostream>

namespace engine {

ScriptRunner::ScriptRunner(Hooks hooks) : m_hooks(std::move(hooks)) {
    if (!m_hooks.wait) {
        m_hooks.wait = [](float seconds) { Director::getInstance()->advance(seconds); };
    }

    addCommand("wait", [this](const std::vector<std::string>& args, std::string& error) {
        float seconds = 0;
        if (args.size() != 1 || !parseFloat(args[0], seconds, error)) {
            if (error.empty()) error = "wait needs one number of seconds";
            return false;
        }
        if (seconds < 0) {
            error = "wait needs a non-negative number of seconds";
            return false;
        }
        m_hooks.wait(seconds);
        return true;
    });

    auto touchCommand = [this](std::vector<TouchPhase> phases) {
        return [this, phases = std::move(phases)](const std::vector<std::string>& args, std::string& error) {
            float x = 0, y = 0;
            if (!parsePoint(args, x, y, error)) return false;
            // Each phase gets a frame of its own, as a finger would.
            for (TouchPhase phase : phases) {
                queueTouch(phase, Vec2(x, y));
                advanceFrames(1);
            }
            return true;
        };
    };
    addCommand("tap", touchCommand({TouchPhase::Began, TouchPhase::Ended}));
    addCommand("touch-down", touchCommand({TouchPhase::Began}));
    addCommand("touch-up", touchCommand({TouchPhase::Ended}));

    addCommand("key", [this](const std::vector<std::string>& args, std::string& error) {
        if (args.size() != 1 || args[0] != "back") {
            error = "key knows only: key back";
            return false;
        }
        auto* director = Director::getInstance();
        director->queueInput([] { Director::getInstance()->getEventDispatcher()->dispatchKeyPressed(KeyCode::Back); });
        advanceFrames(1);
        director->queueInput([] { Director::getInstance()->getEventDispatcher()->dispatchKeyReleased(KeyCode::Back); });
        advanceFrames(1);
        return true;
    });

    addCommand("screenshot", [this](const std::vector<std::string>& args, std::string& error) {
        if (args.size() != 1) {
            error = "screenshot needs one file name";
            return false;
        }
        if (!m_hooks.screenshot) {
            error = "screenshot is not available in this run";
            return false;
        }
        if (!m_hooks.screenshot(args[0])) {
            error = "cannot write screenshot " + args[0];
            return false;
        }
        return true;
    });

    auto lifecycle = [](std::function<void()>& hook, const char* name) {
        return [&hook, name](const std::vector<std::string>& args, std::string& error) {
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
        };
    };
    addCommand("background", lifecycle(m_hooks.background, "background"));
    addCommand("foreground", lifecycle(m_hooks.foreground, "foreground"));
}

void ScriptRunner::addCommand(const std::string& name, Command command) { m_commands[name] = std::move(command); }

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
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

bool ScriptRunner::runLine(const std::string& line, std::string& error) {
    std::string text = line;
    // A '#' starts a comment unless it is inside quotes.
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        if (text[i] == '#' && !quoted) {
            text.resize(i);
            break;
        }
    }
    std::vector<std::string> words = split(text);
    if (words.empty()) return true;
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
    while (!m_stopped && !(m_hooks.ended && m_hooks.ended()) && std::getline(in, line)) {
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
    for (int i = 0; i < frames; ++i) director->runFrame();
}

bool ScriptRunner::parseFloat(const std::string& text, float& out, std::string& error) const {
    errno = 0;
    char* end = nullptr;
    float value = std::strtof(text.c_str(), &end);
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
    return parseFloat(args[0], x, error) && parseFloat(args[1], y, error);
}

} // namespace engine
