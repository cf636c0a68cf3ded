// Calls a function with the target node and a fixed integer once
// (a game order, a slot number) without a capture per call site.
#pragma once

#include "engine/action/ActionInstant.h"

#include <functional>

namespace engine {

class CallFuncValue : public ActionInstant {
public:
    static CallFuncValue* create(std::function<void(Node*, int)> function, int value);

    CallFuncValue* clone() const override;
    CallFuncValue* reverse() const override;
    void update(float progress) override;
    int getValue() const { return m_value; }

private:
    CallFuncValue(std::function<void(Node*, int)> function, int value)
        : m_function(std::move(function)), m_value(value) {}
    std::function<void(Node*, int)> m_function;
    int m_value;
};

} // namespace engine
