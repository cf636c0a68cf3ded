// Touches that no touch screen delivers: the window's mouse, automation scripts and tests all
// queue theirs here, so each reaches the dispatcher at the same step of the next frame.
#pragma once

#include "engine/base/Geometry.h"

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// The one finger that scripts, tests and the mouse press with.
constexpr int kScriptTouchId = 0;

// Hands the touch to the Director's input queue; the next frame dispatches it.
void queueTouch(TouchPhase phase, const Vec2& point, int id = kScriptTouchId);

} // namespace engine
