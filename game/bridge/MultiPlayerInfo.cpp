#include "game/bridge/MultiPlayerInfo.h"

MultiPlayerInfo* MultiPlayerInfo::create() {
    auto* info = new MultiPlayerInfo();
    if (!info->init()) {
        info->release();
        return nullptr;
    }
    info->autorelease();
    return info;
}

bool MultiPlayerInfo::init() {
    m_sNation.clear();
    m_sName.clear();
    return true;
}
