// The "Show missed" option in the settings store.
#include "game/state/ShowMissedOption.h"

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"

namespace showmissed {

bool isOn() {
    return engine::UserDefault::getInstance()->getBoolForKey(kKey, true);
}

void setOn(bool on) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setBoolForKey(kKey, on);
    if (!store->flush())
        ENGINE_LOG_ERROR("STATE: the Show missed option could not be written; it holds until the app ends");
}

} // namespace showmissed
