#include "engine/action/CallFunc.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new CallFunc(std::move(function));
    action->autorelease();
    return action;
}

CallFunc* CallFunc::clone() const {
    return create(m_function);
}

CallFunc* CallFunc::reverse() const {
    return clone();
}

void CallFunc::update(float) {
    // A copy: the call may stop this action or drop the last reference to the
    // objects its function captures.
    if (m_target && m_function) {
        auto function = m_function;
        function();
    }
}

} // namespace engine
