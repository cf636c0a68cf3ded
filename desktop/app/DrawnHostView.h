// The desktop host's view drawn over the running scene: toasts for about 2 s
// each, one after another, and the games-service lists, which take every
// touch while open and close at a tap or the back key.
#pragma once

#include "desktop/host/HostView.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class EventListenerTouchOneByOne;
class Node;
class Renderer;
} // namespace engine

class DrawnHostView : public HostView {
public:
    static constexpr double kToastSeconds = 2.0;
    static constexpr double kToastFadeSeconds = 0.3;

    // Registers the touch listener that lets the open list take every touch.
    DrawnHostView();
    ~DrawnHostView() override;
    DrawnHostView(const DrawnHostView&) = delete;
    DrawnHostView& operator=(const DrawnHostView&) = delete;

    void showToast(const std::string& text) override;
    void showOverlay(const std::string& title, const std::vector<std::string>& lines) override;
    void showChoices(const std::string& title, const std::vector<std::string>& lines,
                     std::function<void(int index)> picked) override;

    // Draws the toast of the moment and the open list over what is already drawn.
    void draw(engine::Renderer& renderer);
    // The back key closes the open list; false when none is open (the key belongs to the game).
    bool handleBackKey();
    void closeOverlay();
    bool isOverlayOpen() const { return m_overlayOpen; }
    const std::string& overlayTitle() const { return m_overlayTitle; }
    const std::vector<std::string>& overlayLines() const { return m_overlayLines; }
    // The toast on screen now (by the director's clock), or empty.
    std::string currentToast();
    // The row of the open choice list under a design point, or -1.
    int choiceAt(engine::Vec2 point) const;
    // Design centre of a row of the open choice list (for scripts).
    engine::Vec2 choiceCentre(int index) const;
    bool hasChoices() const { return m_overlayOpen && static_cast<bool>(m_picked); }

private:
    struct Toast {
        std::string text;
        double queuedAt = 0;
    };
    // Drops toasts whose time is over; the next one starts where the last ended.
    void settleToasts(double now);
    engine::Node* toastNode(double now);
    engine::Node* overlayNode();
    void openOverlay(const std::string& title, const std::vector<std::string>& lines, std::function<void(int)> picked);

    std::deque<Toast> m_toasts;
    double m_toastStart = 0; // start of m_toasts.front()
    engine::RefPtr<engine::Node> m_toastNode;
    std::string m_toastNodeText;

    bool m_overlayOpen = false;
    bool m_touchTaken = false; // a touch began on the open list
    std::string m_overlayTitle;
    std::vector<std::string> m_overlayLines;
    std::function<void(int)> m_picked; // set while the open list is a choice list
    engine::RefPtr<engine::Node> m_overlayNode;
    engine::RefPtr<engine::EventListenerTouchOneByOne> m_touchListener;
};
