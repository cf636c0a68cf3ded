/*
 * Turns a touch phase into the matching EventDispatcher method and queues that call with copies of
 * the point and id, looking the dispatcher up only when the queued call runs.
 */
#include "engine/platform/TouchInput.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"

#include <cstddef>
#include <iterator>

namespace engine {

void queueTouch(TouchPhase phase, const Vec2& point, int id) {
    using Dispatch = void (EventDispatcher::*)(int, const Vec2&);
    // In the order of TouchPhase.
    static constexpr Dispatch kDispatch[] = {&EventDispatcher::dispatchTouchBegan, &EventDispatcher::dispatchTouchMoved,
                                             &EventDispatcher::dispatchTouchEnded,
                                             &EventDispatcher::dispatchTouchCancelled};
    // Stops the build when the table and the enum differ in length; their order is not checked.
    static_assert(std::size(kDispatch) == static_cast<std::size_t>(TouchPhase::Cancelled) + 1);
    Dispatch dispatch = kDispatch[static_cast<int>(phase)];
    Director::getInstance()->queueInput(
        [dispatch, point, id] { (Director::getInstance()->getEventDispatcher()->*dispatch)(id, point); });
}

} // namespace engine
