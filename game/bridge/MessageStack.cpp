#include "game/bridge/MessageStack.h"

MessageStack* MessageStack::createWithStack(int kind, int value) { return createWithStackPostion(kind, value, 0); }

MessageStack* MessageStack::createWithStackPostion(int kind, int value, int pos) {
    auto* entry = new MessageStack();
    if (!entry->initWithMessageStack(kind, value, pos)) {
        entry->release();
        return nullptr;
    }
    entry->autorelease();
    return entry;
}

bool MessageStack::initWithMessageStack(int kind, int value, int pos) {
    m_nMessageKind = kind;
    m_nMessageValue = value;
    m_nMessagePos = pos;
    return true;
}
