// The key under which each saved value is stored in the data files.
#pragma once

#include "game/state/GameTypes.h"

// The enumerator's name ("eSaveKind_ItemNum"), or null for a kind without a key.
const char* saveGameDataKey(int kind);
