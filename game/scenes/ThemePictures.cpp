/*
 * Runs a callback at once, or holds it behind a loading indicator until the pictures of the given
 * themes are there. The answers come from one source shared by the whole program; while it has no
 * state function, each theme counts as present. whenPresent starts the fetches, then a check
 * scheduled on the indicator itself polls the states, which ties the wait to that node's life.
 */
#include "game/scenes/ThemePictures.h"

#include "engine/action/RepeatForever.h"
#include "engine/action/RotateBy.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/state/GameTypes.h"

#include <algorithm>
#include <utility>

const char* const ThemePictures::kFailedToast = "The pictures could not be loaded. Please try again.";

namespace {
// Above every popup of the menus.
constexpr int kWaitZOrder = 1100;
constexpr int kWaitTag = 961;
const char* const kCheckKey = "theme-pictures";

ThemePictures::Source& theSource() {
    static ThemePictures::Source source;
    return source;
}
} // namespace

void ThemePictures::setSource(Source source) {
    theSource() = std::move(source);
}

ThemePictures::State ThemePictures::state(int theme) {
    const Source& source = theSource();
    return source.state ? source.state(theme) : State::Present;
}

void ThemePictures::fetchMissing(const std::vector<int>& themes) {
    const Source& source = theSource();
    if (!source.fetch)
        return;
    for (int theme : themes) {
        State now = state(theme);
        // A theme already Fetching is skipped, so repeated calls do not start a second fetch for
        // it.
        if (now == State::Absent || now == State::Failed)
            source.fetch(theme);
    }
}

std::vector<int> ThemePictures::allThemes() {
    std::vector<int> themes;
    for (int theme = 0; theme < kThemeCount; ++theme)
        themes.push_back(theme);
    return themes;
}

void ThemePictures::whenPresent(engine::Node* holder, const std::vector<int>& themes, std::function<void()> ready,
                                std::function<void()> failed) {
    // Holds its own copy of themes, because the scheduled check runs after the caller's vector may
    // be gone. An empty list counts as all present.
    auto allPresent = [themes] {
        return std::all_of(themes.begin(), themes.end(), [](int theme) { return state(theme) == State::Present; });
    };
    // Without a holder there is nowhere to show the indicator, so ready() runs even if pictures
    // are absent. ready must hold a function here, as it is called unchecked.
    if (allPresent() || !holder) {
        ready();
        return;
    }
    fetchMissing(themes);
    // The game's loading indicator: a dimmer that takes the touches, the turning loading image.
    engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Layer* wait = engine::Layer::create();
    auto* dark =
        engine::MenuItemSprite::create(engine::LayerColor::create(engine::Color4B{0, 0, 0, 80}, win.width, win.height),
                                       nullptr, engine::MenuCallback{});
    engine::Menu* dimmer = engine::Menu::createWithItem(dark);
    dimmer->setPosition(win.width / 2, win.height / 2);
    wait->addChild(dimmer, 0);
    engine::Sprite* loading = engine::Sprite::create("game/game_img_loading.webp");
    loading->setPosition(win.width / 2, win.height / 2);
    // 30 degrees per 0.1 s makes a full turn in 1.2 s.
    loading->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.1f, -30)));
    wait->addChild(loading, 1);
    // A second call on the same holder replaces the first wait, whose callbacks are then dropped.
    holder->removeChildByTag(kWaitTag);
    holder->addChild(wait, kWaitZOrder, kWaitTag);
    ENGINE_LOG_INFO("THEMES: waiting for the pictures of %zu theme(s)", themes.size());
    // Checked on the frames, so ready() and failed() run where the scene may change.
    wait->schedule(
        [wait, themes, allPresent, ready = std::move(ready), failed = std::move(failed)](float) {
            // One failure ends the wait: with themes 2 and 5, a Failed 2 gives up while 5 is still
            // Fetching.
            bool lost =
                std::any_of(themes.begin(), themes.end(), [](int theme) { return state(theme) == State::Failed; });
            if (!lost && !allPresent())
                return;
            // Alive until the end of this call, though it leaves its parent here.
            engine::RefPtr<engine::Node> keep(wait);
            // A local copy, so the callback stays valid after the schedule that owns the captures
            // is removed.
            std::function<void()> next = lost ? failed : ready;
            wait->unschedule(kCheckKey);
            wait->removeFromParent();
            if (lost) {
                ENGINE_LOG_WARN("THEMES: the pictures did not arrive");
                hNetworkMessage::SharedInstance()->setToastMsg(kFailedToast);
            }
            if (next)
                next();
        },
        kCheckKey);
}
