// The view's nodes live outside the scene graph: they are drawn after the
// scene by the backend's overlay hook, so scene changes never take them away.
// Times come from the director's clock, so toasts last 2 s of virtual time in
// headless runs and of real time in the window.
#include "desktop/app/DrawnHostView.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/LayerColor.h"
#include "engine/render/Label.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace {

constexpr const char* kFontName = "Helvetica";
constexpr float kToastFontSize = 28;
constexpr float kToastPadding = 18;
constexpr float kToastCentreY = 110;
constexpr float kTitleFontSize = 40;
constexpr float kLineFontSize = 21;
constexpr float kHintFontSize = 20;
const engine::Size kPanelSize(860, 690);
constexpr float kTitleBarHeight = 70;

engine::Label* makeLabel(const std::string& text, float size, const engine::Color4B& color,
                         engine::TextHAlignment alignment = engine::TextHAlignment::Center, float width = 0) {
    engine::Label* label = engine::Label::createWithSystemFont(text, kFontName, size, engine::Size(width, 0), alignment);
    if (label) label->setTextColor(color);
    return label;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

} // namespace

DrawnHostView::DrawnHostView() {
    m_touchListener = engine::EventListenerTouchOneByOne::create();
    m_touchListener->setSwallowTouches(true);
    m_touchListener->onTouchBegan = [this](engine::Touch*) {
        m_touchTaken = m_overlayOpen;
        return m_overlayOpen;
    };
    m_touchListener->onTouchEnded = [this](engine::Touch*) {
        if (m_touchTaken) closeOverlay();
        m_touchTaken = false;
    };
    m_touchListener->onTouchCancelled = [this](engine::Touch*) { m_touchTaken = false; };
    // Below zero: asked before every listener of the scene.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(m_touchListener.get(), -100);
}

DrawnHostView::~DrawnHostView() {
    if (engine::Director* director = engine::Director::peekInstance())
        director->getEventDispatcher()->removeEventListener(m_touchListener.get());
}

void DrawnHostView::showToast(const std::string& text) {
    if (text.empty()) return;
    double now = engine::Director::getInstance()->getTotalTime();
    settleToasts(now);
    if (m_toasts.empty()) m_toastStart = now;
    m_toasts.push_back({text, now});
}

void DrawnHostView::showOverlay(const std::string& title, const std::vector<std::string>& lines) {
    m_overlayTitle = title;
    m_overlayLines = lines;
    m_overlayOpen = true;
    m_touchTaken = false;
    m_overlayNode = nullptr;
    ENGINE_LOG_INFO("HOSTVIEW: %s shown", title.c_str());
}

bool DrawnHostView::handleBackKey() {
    if (!m_overlayOpen) return false;
    closeOverlay();
    return true;
}

void DrawnHostView::closeOverlay() {
    if (!m_overlayOpen) return;
    m_overlayOpen = false;
    m_overlayNode = nullptr;
    ENGINE_LOG_INFO("HOSTVIEW: %s closed", m_overlayTitle.c_str());
}

std::string DrawnHostView::currentToast() {
    settleToasts(engine::Director::getInstance()->getTotalTime());
    return m_toasts.empty() ? std::string() : m_toasts.front().text;
}

void DrawnHostView::settleToasts(double now) {
    while (!m_toasts.empty() && now >= m_toastStart + kToastSeconds) {
        double end = m_toastStart + kToastSeconds;
        m_toasts.pop_front();
        if (!m_toasts.empty()) m_toastStart = std::max(end, m_toasts.front().queuedAt);
    }
}

engine::Node* DrawnHostView::toastNode(double now) {
    settleToasts(now);
    if (m_toasts.empty()) return nullptr;
    const std::string& text = m_toasts.front().text;
    if (!m_toastNode || m_toastNodeText != text) {
        engine::Label* label = makeLabel(text, kToastFontSize, engine::Color4B{255, 255, 255, 255});
        if (!label) return nullptr;
        engine::Size size = label->getContentSize();
        engine::LayerColor* box = engine::LayerColor::create(
            engine::Color4B{30, 30, 30, 220}, size.width + 2 * kToastPadding, size.height + 2 * kToastPadding);
        engine::Size winSize = engine::Director::getInstance()->getWinSize();
        box->setPosition((winSize.width - box->getContentSize().width) / 2,
                         kToastCentreY - box->getContentSize().height / 2);
        box->setCascadeOpacityEnabled(true);
        label->setPosition(box->getContentSize().width / 2, box->getContentSize().height / 2);
        box->addChild(label);
        m_toastNode = box;
        m_toastNodeText = text;
    }
    // Fades out over the last moments, as the phone's toast does.
    double left = m_toastStart + kToastSeconds - now;
    double alpha = std::clamp(left / kToastFadeSeconds, 0.0, 1.0);
    m_toastNode->setOpacity(static_cast<std::uint8_t>(255 * alpha));
    return m_toastNode.get();
}

engine::Node* DrawnHostView::overlayNode() {
    if (m_overlayNode) return m_overlayNode.get();
    engine::Size winSize = engine::Director::getInstance()->getWinSize();
    engine::LayerColor* dim = engine::LayerColor::create(engine::Color4B{0, 0, 0, 170}, winSize.width, winSize.height);
    engine::LayerColor* panel =
        engine::LayerColor::create(engine::Color4B{245, 245, 245, 255}, kPanelSize.width, kPanelSize.height);
    panel->setPosition((winSize.width - kPanelSize.width) / 2, (winSize.height - kPanelSize.height) / 2);
    dim->addChild(panel);

    engine::LayerColor* bar = engine::LayerColor::create(engine::Color4B{1, 135, 95, 255}, kPanelSize.width, kTitleBarHeight);
    bar->setPosition(0, kPanelSize.height - kTitleBarHeight);
    panel->addChild(bar);
    if (engine::Label* title = makeLabel(m_overlayTitle, kTitleFontSize, engine::Color4B{255, 255, 255, 255})) {
        title->setPosition(kPanelSize.width / 2, kTitleBarHeight / 2);
        bar->addChild(title);
    }
    if (engine::Label* lines = makeLabel(joinLines(m_overlayLines), kLineFontSize, engine::Color4B{40, 40, 40, 255},
                                         engine::TextHAlignment::Left, kPanelSize.width - 80)) {
        lines->setAnchorPoint({0.5f, 1.0f});
        lines->setPosition(kPanelSize.width / 2, kPanelSize.height - kTitleBarHeight - 14);
        panel->addChild(lines);
    }
    if (engine::Label* hint =
            makeLabel("Tap or press Back to close", kHintFontSize, engine::Color4B{120, 120, 120, 255})) {
        hint->setPosition(kPanelSize.width / 2, 22);
        panel->addChild(hint);
    }
    m_overlayNode = dim;
    return dim;
}

void DrawnHostView::draw(engine::Renderer& renderer) {
    double now = engine::Director::getInstance()->getTotalTime();
    if (m_overlayOpen) renderer.drawScene(overlayNode());
    if (engine::Node* toast = toastNode(now)) renderer.drawScene(toast);
}
