// The view's nodes live outside the scene graph: they are drawn after the
// scene by the backend's overlay hook, so scene changes never take them away.
// Times come from the director's clock, so toasts last 2 s of virtual time in
// headless runs and of real time in the window.
#include "desktop/app/DrawnHostView.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kFontName = "Helvetica";
constexpr float kToastFontSize = 28;
constexpr float kToastPadding = 18;
// Measured from the bottom edge, as y grows upwards in design space.
constexpr float kToastCentreY = 110;
constexpr float kTitleFontSize = 40;
constexpr float kLineFontSize = 21;
constexpr float kHintFontSize = 20;
const engine::Size kPanelSize(860, 690);
constexpr float kTitleBarHeight = 70;
constexpr float kChoiceRowHeight = 56;
constexpr float kChoiceFontSize = 28;
// Ten rows of 56 below the 70 title bar and a gap of 20 use 650 of the panel's 690, which leaves
// 40 for the hint line. A change to any of these sizes has to keep that sum within the panel.
constexpr std::size_t kMaxChoiceRows = 10;

// Gives null when the label cannot be made; callers test for that before they place it.
engine::Label* makeLabel(const std::string& text, float size, const engine::Color4B& color,
                         engine::TextHAlignment alignment = engine::TextHAlignment::Center, float width = 0) {
    engine::Label* label =
        engine::Label::createWithSystemFont(text, kFontName, size, engine::Size(width, 0), alignment);
    if (label)
        label->setTextColor(color);
    return label;
}

// The newline goes in front of a line once there is text, so leading empty lines vanish and later
// ones stay: "", "a", "", "b" gives "a", a blank line and "b".
std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty())
            text += '\n';
        text += line;
    }
    return text;
}

} // namespace

DrawnHostView::DrawnHostView() {
    m_touchListener = engine::EventListenerTouchOneByOne::create();
    m_touchListener->setSwallowTouches(true);
    m_touchListener->onTouchBegan = [this](engine::Touch*) {
        // Remembers that this touch began with the list open. Returning false with no list open
        // lets the scene have the touch.
        m_touchTaken = m_overlayOpen;
        return m_overlayOpen;
    };
    m_touchListener->onTouchEnded = [this](engine::Touch* touch) {
        if (!m_touchTaken)
            return;
        m_touchTaken = false;
        // Read before closing, because choiceAt answers -1 once the list is closed. A plain list
        // also gives -1, so a tap anywhere just closes it.
        int row = m_picked ? choiceAt(touch->getLocation()) : -1;
        // A copy, since closeOverlay clears m_picked and the callback may itself open a list that
        // sets it again.
        std::function<void(int)> picked = m_picked;
        closeOverlay();
        // After closing: what the pick does may open another list.
        if (row >= 0 && picked)
            picked(row);
    };
    m_touchListener->onTouchCancelled = [this](engine::Touch*) { m_touchTaken = false; };
    // Below zero: asked before every listener of the scene.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(m_touchListener.get(),
                                                                                             -100);
}

DrawnHostView::~DrawnHostView() {
    // The listener's callbacks hold this, so it must leave the dispatcher along with the view.
    // peekInstance avoids creating a director only for that.
    if (engine::Director* director = engine::Director::peekInstance())
        director->getEventDispatcher()->removeEventListener(m_touchListener.get());
}

void DrawnHostView::showToast(const std::string& text) {
    // Empty text is how currentToast says that there is no toast, so it cannot be queued as one.
    if (text.empty())
        return;
    double now = engine::Director::getInstance()->getTotalTime();
    // Expired toasts go first, so that the emptiness test is true when nothing is showing. Toasts
    // queued at 0.0 and 0.5 then run from 0 to 2 and from 2 to 4.
    settleToasts(now);
    if (m_toasts.empty())
        m_toastStart = now;
    m_toasts.push_back({text, now});
}

void DrawnHostView::showOverlay(const std::string& title, const std::vector<std::string>& lines) {
    openOverlay(title, lines, nullptr);
}

void DrawnHostView::showChoices(const std::string& title, const std::vector<std::string>& lines,
                                std::function<void(int index)> picked) {
    openOverlay(title, lines, std::move(picked));
}

// An empty picked makes a plain list. A list that is still open is replaced, and its callback is
// dropped without being called.
void DrawnHostView::openOverlay(const std::string& title, const std::vector<std::string>& lines,
                                std::function<void(int)> picked) {
    m_picked = std::move(picked);
    m_overlayTitle = title;
    m_overlayLines = lines;
    // A choice list shows what fits on the panel; the service sends the first names only anyway.
    if (m_picked && m_overlayLines.size() > kMaxChoiceRows)
        m_overlayLines.resize(kMaxChoiceRows);
    m_overlayOpen = true;
    // A touch begun on the list before this one must not close the new list or pick from it when
    // it ends.
    m_touchTaken = false;
    // Forces the next draw to build the nodes from the new title and lines.
    m_overlayNode = nullptr;
    ENGINE_LOG_INFO("HOSTVIEW: %s shown", title.c_str());
}

// Closing this way makes no pick: the callback is cleared uncalled.
bool DrawnHostView::handleBackKey() {
    if (!m_overlayOpen)
        return false;
    closeOverlay();
    return true;
}

void DrawnHostView::closeOverlay() {
    if (!m_overlayOpen)
        return;
    // Title and lines are kept after closing, so ask isOverlayOpen before relying on overlayTitle
    // or overlayLines.
    m_overlayOpen = false;
    m_overlayNode = nullptr;
    m_picked = nullptr;
    ENGINE_LOG_INFO("HOSTVIEW: %s closed", m_overlayTitle.c_str());
}

std::string DrawnHostView::currentToast() {
    settleToasts(engine::Director::getInstance()->getTotalTime());
    return m_toasts.empty() ? std::string() : m_toasts.front().text;
}

// Loops because several toasts may expire between two calls. With toasts queued at 0, 0.5 and 1
// and a call at 4.5, the first two are dropped and the third has been running since 4, so 1.5 s of
// it remain.
void DrawnHostView::settleToasts(double now) {
    while (!m_toasts.empty() && now >= m_toastStart + kToastSeconds) {
        double end = m_toastStart + kToastSeconds;
        m_toasts.pop_front();
        if (!m_toasts.empty())
            m_toastStart = std::max(end, m_toasts.front().queuedAt);
    }
}

engine::Node* DrawnHostView::toastNode(double now) {
    settleToasts(now);
    if (m_toasts.empty())
        return nullptr;
    const std::string& text = m_toasts.front().text;
    // The box is rebuilt only when the text changes. A second toast with the same text reuses it,
    // which works because the opacity is set anew on each call.
    if (!m_toastNode || m_toastNodeText != text) {
        engine::Label* label = makeLabel(text, kToastFontSize, engine::Color4B{255, 255, 255, 255});
        if (!label)
            return nullptr;
        engine::Size size = label->getContentSize();
        engine::LayerColor* box = engine::LayerColor::create(
            engine::Color4B{30, 30, 30, 220}, size.width + 2 * kToastPadding, size.height + 2 * kToastPadding);
        engine::Size winSize = engine::Director::getInstance()->getWinSize();
        // The box is placed by its lower left corner: 300 wide in a window 1280 wide, it starts at
        // x 490.
        box->setPosition((winSize.width - box->getContentSize().width) / 2,
                         kToastCentreY - box->getContentSize().height / 2);
        // Lets the label fade together with the box, since only the box's opacity is set below.
        box->setCascadeOpacityEnabled(true);
        label->setPosition(box->getContentSize().width / 2, box->getContentSize().height / 2);
        box->addChild(label);
        m_toastNode = box;
        m_toastNodeText = text;
    }
    // Fades out over the last moments, as the phone's toast does.
    double left = m_toastStart + kToastSeconds - now;
    // With 0.15 s left this is 0.5 and the opacity 127; with 0.3 s or more left the clamp holds it
    // at 1.
    double alpha = std::clamp(left / kToastFadeSeconds, 0.0, 1.0);
    m_toastNode->setOpacity(static_cast<std::uint8_t>(255 * alpha));
    return m_toastNode.get();
}

// Built at the first draw after opening and kept until the list is replaced or closed. The panel
// and its parts hang below the dimming layer, so holding that one node holds them all.
engine::Node* DrawnHostView::overlayNode() {
    if (m_overlayNode)
        return m_overlayNode.get();
    engine::Size winSize = engine::Director::getInstance()->getWinSize();
    engine::LayerColor* dim = engine::LayerColor::create(engine::Color4B{0, 0, 0, 170}, winSize.width, winSize.height);
    engine::LayerColor* panel =
        engine::LayerColor::create(engine::Color4B{245, 245, 245, 255}, kPanelSize.width, kPanelSize.height);
    panel->setPosition((winSize.width - kPanelSize.width) / 2, (winSize.height - kPanelSize.height) / 2);
    dim->addChild(panel);

    engine::LayerColor* bar =
        engine::LayerColor::create(engine::Color4B{1, 135, 95, 255}, kPanelSize.width, kTitleBarHeight);
    bar->setPosition(0, kPanelSize.height - kTitleBarHeight);
    panel->addChild(bar);
    if (engine::Label* title = makeLabel(m_overlayTitle, kTitleFontSize, engine::Color4B{255, 255, 255, 255})) {
        title->setPosition(kPanelSize.width / 2, kTitleBarHeight / 2);
        bar->addChild(title);
    }
    if (m_picked) {
        // One row per line, every other one shaded, so the rows read as buttons.
        engine::Vec2 panelOrigin = panel->getPosition();
        for (std::size_t row = 0; row < m_overlayLines.size(); ++row) {
            // choiceCentre works in window coordinates, while the panel's children are placed
            // relative to its corner.
            engine::Vec2 centre = choiceCentre(static_cast<int>(row)) - panelOrigin;
            std::uint8_t shade = row % 2 ? 235 : 222;
            auto* band = engine::LayerColor::create(engine::Color4B{shade, shade, shade, 255}, kPanelSize.width - 40,
                                                    kChoiceRowHeight - 4);
            // The band is 4 lower than its row, which leaves a thin gap between bands. choiceAt
            // uses the full row height, so a tap in the gap still counts.
            band->setPosition(20, centre.y - (kChoiceRowHeight - 4) / 2);
            panel->addChild(band);
            if (engine::Label* label =
                    makeLabel(m_overlayLines[row], kChoiceFontSize, engine::Color4B{30, 30, 30, 255})) {
                label->setPosition(centre);
                panel->addChild(label);
            }
        }
    } else if (engine::Label* lines =
                   makeLabel(joinLines(m_overlayLines), kLineFontSize, engine::Color4B{40, 40, 40, 255},
                             engine::TextHAlignment::Left, kPanelSize.width - 80)) {
        // Anchored at the middle of its top edge, so longer text grows downwards from below the
        // title bar.
        lines->setAnchorPoint({0.5f, 1.0f});
        lines->setPosition(kPanelSize.width / 2, kPanelSize.height - kTitleBarHeight - 14);
        panel->addChild(lines);
    }
    if (engine::Label* hint =
            makeLabel(m_picked ? "Tap a name to choose it, Back to close" : "Tap or press Back to close", kHintFontSize,
                      engine::Color4B{120, 120, 120, 255})) {
        hint->setPosition(kPanelSize.width / 2, 22);
        panel->addChild(hint);
    }
    m_overlayNode = dim;
    return dim;
}

// Drawing, hit testing and the pick command all use this one formula, so they cannot drift apart.
// In a window 720 high the panel's top is at 705, row 0 is centred at 587 and row 1 at 531. The
// index is not checked.
engine::Vec2 DrawnHostView::choiceCentre(int index) const {
    engine::Size winSize = engine::Director::getInstance()->getWinSize();
    float panelTop = (winSize.height + kPanelSize.height) / 2;
    return {winSize.width / 2, panelTop - kTitleBarHeight - 20 - kChoiceRowHeight * (static_cast<float>(index) + 0.5f)};
}

int DrawnHostView::choiceAt(engine::Vec2 point) const {
    if (!hasChoices())
        return -1;
    engine::Size winSize = engine::Director::getInstance()->getWinSize();
    // Matches the drawn bands, which stop 20 short of the panel's edge on both sides.
    if (std::abs(point.x - winSize.width / 2) > kPanelSize.width / 2 - 20)
        return -1;
    for (std::size_t row = 0; row < m_overlayLines.size(); ++row) {
        engine::Vec2 centre = choiceCentre(static_cast<int>(row));
        // Both edges belong to the row, so a point exactly between two rows goes to the upper one,
        // which is tested first.
        if (std::abs(point.y - centre.y) <= kChoiceRowHeight / 2)
            return static_cast<int>(row);
    }
    return -1;
}

void DrawnHostView::draw(engine::Renderer& renderer) {
    double now = engine::Director::getInstance()->getTotalTime();
    // The list is drawn before the toast, so a toast stays readable on top of an open list.
    if (m_overlayOpen)
        renderer.drawScene(overlayNode());
    if (engine::Node* toast = toastNode(now))
        renderer.drawScene(toast);
}
