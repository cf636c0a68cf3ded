#include "engine/action/CallFuncN.h"

namespace engine {

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    auto* action = new CallFuncN(std::move(function));
    action->autorelease();
    return action;
}

CallFuncN* CallFuncN::clone() const {
    return create(m_function);
}

CallFuncN* CallFuncN::reverse() const {
    return clone();
}

void CallFuncN::update(float) {
    // A copy: the call may stop this action (see CallFunc).
    if (m_target && m_function) {
        auto function = m_function;
        function(m_target);
    }
}

} // namespace engine
