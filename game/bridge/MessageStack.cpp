/*
 * Builds the entries that hNetworkMessage queues for a match. The short factory forwards to the
 * full one with position 0, and the init method stores the three numbers unchecked and always
 * succeeds.
 */
#include "game/bridge/MessageStack.h"
#include "engine/base/Create.h"

MessageStack* MessageStack::createWithStack(int kind, int value) {
    return createWithStackPostion(kind, value, 0);
}

MessageStack* MessageStack::createWithStackPostion(int kind, int value, int pos) {
    return engine::initAndAutorelease(
        new MessageStack(), [&](MessageStack* entry) { return entry->initWithMessageStack(kind, value, pos); });
}

bool MessageStack::initWithMessageStack(int kind, int value, int pos) {
    m_nMessageKind = kind;
    m_nMessageValue = value;
    m_nMessagePos = pos;
    return true;
}
