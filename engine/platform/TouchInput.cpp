#include "engine/platform/TouchInput.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"

namespace engine {

void queueTouch(TouchPhase phase, const Vec2& point, int id) {
    Director::getInstance()->queueInput([phase, point, id] {
        EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
        switch (phase) {
        case TouchPhase::Began:
            dispatcher->dispatchTouchBegan(id, point);
            break;
        case TouchPhase::Moved:
            dispatcher->dispatchTouchMoved(id, point);
            break;
        case TouchPhase::Ended:
            dispatcher->dispatchTouchEnded(id, point);
            break;
        case TouchPhase::Cancelled:
            dispatcher->dispatchTouchCancelled(id, point);
            break;
        }
    });
}

} // namespace engine
