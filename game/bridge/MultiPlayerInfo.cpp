/*
 * Creates a player record with empty texts; hNetworkMessage fills in nation and name afterwards.
 */
#include "game/bridge/MultiPlayerInfo.h"
#include "engine/base/Create.h"

MultiPlayerInfo* MultiPlayerInfo::create() {
    return engine::initAndAutorelease(new MultiPlayerInfo());
}

bool MultiPlayerInfo::init() {
    m_sNation.clear();
    m_sName.clear();
    return true;
}
