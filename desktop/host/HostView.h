// Where the desktop host shows what the phone's Java layer would draw:
// short toasts and the games-service lists.
#pragma once

#include <functional>
#include <string>
#include <vector>

class HostView {
public:
    virtual ~HostView() = default;
    // A short notice over the running scene for about 2 s.
    virtual void showToast(const std::string& text) = 0;
    // A full-screen list (leaderboards, achievements) closed by a tap or the back key.
    virtual void showOverlay(const std::string& title, const std::vector<std::string>& lines) = 0;
    // A list like the overlay whose lines can be picked: a tap on one calls picked with its
    // index and closes the list. A view without picking shows the lines only.
    virtual void showChoices(const std::string& title, const std::vector<std::string>& lines,
                             std::function<void(int index)> picked) {
        (void)picked;
        showOverlay(title, lines);
    }
};
