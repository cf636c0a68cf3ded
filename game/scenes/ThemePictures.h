// Where the themes' pictures may come after the start: a browser page fetches each theme's
// pictures when a game first needs them. Without a source (the desktop) every picture is on
// disk and a game starts at once, as it always did.
#pragma once

#include <functional>
#include <vector>

namespace engine {
class Node;
}

class ThemePictures {
public:
    enum class State { Absent, Fetching, Present, Failed };
    // Both are called on the game's frames only.
    struct Source {
        std::function<State(int theme)> state;
        // Starts fetching an absent or failed theme; returns at once.
        std::function<void(int theme)> fetch;
    };

    static void setSource(Source source);
    static State state(int theme);
    // Fetches the themes not there yet (a failed one again), without waiting.
    static void fetchMissing(const std::vector<int>& themes);
    // ready() at once when every theme's pictures are there. Otherwise fetches what is missing
    // and puts the loading indicator over holder, taking its touches: ready() once all arrived,
    // or, when one did not, a short toast, the indicator gone, and failed(). Neither is called
    // when holder leaves the scene first.
    static void whenPresent(engine::Node* holder, const std::vector<int>& themes, std::function<void()> ready,
                            std::function<void()> failed);
    // Every theme, for the modes that draw from all of them.
    static std::vector<int> allThemes();
    // The toast of a failed fetch (no localised words exist for it).
    static const char* const kFailedToast;
};
