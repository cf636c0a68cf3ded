#include "engine/action/CallFuncValue.h"

namespace engine {

CallFuncValue* CallFuncValue::create(std::function<void(Node*, int)> function, int value) {
    auto* action = new CallFuncValue(std::move(function), value);
    action->autorelease();
    return action;
}

CallFuncValue* CallFuncValue::clone() const {
    return create(m_function, m_value);
}

CallFuncValue* CallFuncValue::reverse() const {
    return clone();
}

void CallFuncValue::update(float) {
    // A copy: the call may stop this action (see CallFunc).
    if (m_target && m_function) {
        auto function = m_function;
        function(m_target, m_value);
    }
}

} // namespace engine
