/*
 * Passes what the host reports to the shared hNetworkMessage and keeps no state here. Messages,
 * version, names and nations go through its methods, while the country code, language code and
 * match seed are written straight to its fields.
 */
#include "game/bridge/NativeMethods.h"

#include "engine/base/Log.h"
#include "game/bridge/hNetworkMessage.h"

void doneGooPlayMessage(const std::int8_t* bytes, std::size_t length) {
    hNetworkMessage::SharedInstance()->RiceiveGooglePlayMsg(bytes, length);
}

void doneCountryCode(int code) {
    hNetworkMessage::SharedInstance()->m_nNationKind = code;
}

void doneLangageCode(int code) {
    hNetworkMessage* network = hNetworkMessage::SharedInstance();
    // Kept as reported; an index without tables reads as English where texts are looked up.
    if (code < 0 || code > 15)
        ENGINE_LOG_WARN("doneLangageCode: language %d has no texts; English is shown", code);
    // Code 16 is logged yet still stored, so a reader that indexes a table with it must check the
    // range first.
    network->m_nLanguageCode = code;
}

void doneVerCode(const std::string& version) {
    hNetworkMessage::SharedInstance()->RiceiveVer(version);
}

void doneGooPlayEnemyName(const std::string& name) {
    hNetworkMessage::SharedInstance()->RiceiveEnemyName(name);
}

void doneGooPlayEnemyNation(const std::string& nation) {
    hNetworkMessage::SharedInstance()->setEnemyNation(nation);
}

void doneGooPlayNation(const std::string& nation) {
    hNetworkMessage::SharedInstance()->setMeNation(nation);
}

void doneGooPlayMatchSeed(std::uint32_t seed) {
    // Overwrites the previous seed.
    hNetworkMessage::SharedInstance()->m_oMatchSeed = seed;
}
