// A player's display data in a match: two-letter nation and name.
#pragma once

#include "engine/base/Ref.h"

#include <string>

class MultiPlayerInfo : public engine::Ref {
public:
    static MultiPlayerInfo* create();
    // Both texts start empty (none).
    bool init();

    std::string m_sNation; // lower case, names the flag "flag/%s.webp"
    std::string m_sName;

private:
    MultiPlayerInfo() = default;
};
