// One queued match event of hNetworkMessage::m_aReceiveMessage.
#pragma once

#include "engine/base/Ref.h"

class MessageStack : public engine::Ref {
public:
    // A new entry (kind, value, 0), autoreleased for the queue to retain.
    static MessageStack* createWithStack(int kind, int value);
    static MessageStack* createWithStackPostion(int kind, int value, int pos);
    bool initWithMessageStack(int kind, int value, int pos);

    int m_nMessageKind = 0;  // an _messageKind value
    int m_nMessageValue = 0; // 0 when the kind carries none
    int m_nMessagePos = 0;

private:
    MessageStack() = default;
};
