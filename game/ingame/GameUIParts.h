// Small helpers and constants shared by the in-game display's sources.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Label;
class LabelAtlas;
class Menu;
class MenuItemSprite;
class Node;
} // namespace engine

namespace ingame {

inline constexpr const char* kFontName = "Helvetica";
inline constexpr const char* kDigitAtlas = "global/global_text_num.webp";
inline constexpr const char* kInfoPanel = "game/game_img_infopanel.webp";
inline constexpr const char* kGaugeImage = "game/game_img_gauge0.webp";
inline constexpr const char* kGaugeWarningImage = "game/game_img_gauge1.webp";
inline constexpr const char* kClearBar = "game/game_img_clearbar.webp";
inline constexpr const char* kClearText = "result/result_text_clear.webp";
inline constexpr const char* kGoText = "game/game_text_go.webp";
// The dark stroke of the interface art's words, for the display's own labels beside them.
inline constexpr engine::Color4B kHudOutline{22, 26, 66, 255};

// Schedule keys of the in-game layer.
inline constexpr const char* kTimeGaugeKey = "timeGaugeSchedule";
inline constexpr const char* kItemDelayKey = "setItemDelayTime";
inline constexpr const char* kWaitingTimeoutKey = "delayTimeOver";
inline constexpr const char* kNetworkUpdateKey = "networkUpdate";
inline constexpr const char* kFindAllKey = "findAllProcess";
inline constexpr const char* kBlindSoundKey = "blindSound";
inline constexpr const char* kSceneChangeKey = "sceneChangeDelay2";
inline constexpr const char* kMissedRevealKey = "endMissedReveal";

// z-orders of the in-game layer.
inline constexpr int kGameZ_Board = 0;
inline constexpr int kGameZ_Blind = 2;
inline constexpr int kGameZ_Hud = 3;
inline constexpr int kGameZ_Refill = 4;
inline constexpr int kGameZ_PanelText = 6;
inline constexpr int kGameZ_TimeOver = 7;
inline constexpr int kGameZ_Result = 8;
inline constexpr int kGameZ_PauseLayer = 9;
inline constexpr int kGameZ_ItemHelp = 10;
inline constexpr int kGameZ_Notice = 11;

// The found differences of one picture and of a whole match.
inline constexpr int kDiffsPerPicture = 5;
inline constexpr int kMultiWinningTotal = 20;

std::string format(const char* pattern, int value);
engine::MenuItemSprite* makeButton(const std::string& file, int kind,
                                   const std::function<void(engine::Node*)>& callback);
// Cell size of a digit atlas of ten cells side by side.
engine::Size digitCell(const std::string& atlasFile);
engine::LabelAtlas* makeDigits(const std::string& text);
engine::Label* makeLabel(const std::string& text, float size);
// A full-screen black layer in a menu item, so the touches under it are swallowed.
engine::Menu* makeDimmer(std::uint8_t alpha);
void removeChildrenByTag(engine::Node* parent, int tag);

} // namespace ingame
