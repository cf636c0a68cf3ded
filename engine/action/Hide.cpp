/*
 * Switches the target's visibility off whatever progress is passed; clones carry no state, and the
 * reverse is a new Show.
 */
#include "engine/action/Hide.h"

#include "engine/action/Show.h"

namespace engine {

Hide* Hide::create() {
    auto* action = new Hide();
    action->autorelease();
    return action;
}

Hide* Hide::clone() const {
    return create();
}

ActionInstant* Hide::reverse() const {
    return Show::create();
}

void Hide::update(float) {
    if (m_target)
        m_target->setVisible(false);
}

} // namespace engine
