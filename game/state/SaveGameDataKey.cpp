// Keys of the data files: the enumerator names, spelled exactly as stored.
#include "game/state/SaveGameDataKey.h"

// Takes a plain int, so a computed or unknown number is allowed and must be expected to give null.
const char* saveGameDataKey(int kind) {
    switch (kind) {
    case eSaveKind_Classic_AnimalClear:
        return "eSaveKind_Classic_AnimalClear";
    case eSaveKind_Classic_FoodClear:
        return "eSaveKind_Classic_FoodClear";
    case eSaveKind_Classic_SceneryClear:
        return "eSaveKind_Classic_SceneryClear";
    case eSaveKind_Classic_ObjectClear:
        return "eSaveKind_Classic_ObjectClear";
    case eSaveKind_Classic_LandmarkClear:
        return "eSaveKind_Classic_LandmarkClear";
    case eSaveKind_Classic_MasterpieceClear:
        return "eSaveKind_Classic_MasterpieceClear";
    // This key and the Water one lack the "Clear" ending of the six before them. Adding it would
    // leave values already stored under the present key unfound.
    case eSaveKind_Classic_Traffic:
        return "eSaveKind_Classic_Traffic";
    case eSaveKind_Classic_Water:
        return "eSaveKind_Classic_Water";
    // The fail kinds repeat the theme order eight places further on: Animal is 0 and 8, Water 7
    // and 15.
    case eSaveKind_Classic_AnimalFail:
        return "eSaveKind_Classic_AnimalFail";
    case eSaveKind_Classic_FoodFail:
        return "eSaveKind_Classic_FoodFail";
    case eSaveKind_Classic_SceneryFail:
        return "eSaveKind_Classic_SceneryFail";
    case eSaveKind_Classic_ObjectFail:
        return "eSaveKind_Classic_ObjectFail";
    case eSaveKind_Classic_LandmarkFail:
        return "eSaveKind_Classic_LandmarkFail";
    case eSaveKind_Classic_MasterpieceFail:
        return "eSaveKind_Classic_MasterpieceFail";
    case eSaveKind_Classic_TrafficFail:
        return "eSaveKind_Classic_TrafficFail";
    case eSaveKind_Classic_WaterFail:
        return "eSaveKind_Classic_WaterFail";
    case eSaveKind_Time_RightNum:
        return "eSaveKind_Time_RightNum";
    case eSaveKind_MultiPoint:
        return "eSaveKind_MultiPoint";
    case eSaveKind_ItemNum:
        return "eSaveKind_ItemNum";
    case eSaveKind_ItemDelayTime:
        return "eSaveKind_ItemDelayTime";
    case eSaveKind_SoundOption:
        return "eSaveKind_SoundOption";
    case eSaveKind_Agree:
        return "eSaveKind_Agree";
    case eSaveKind_Review:
        return "eSaveKind_Review";
    case eSaveKind_SaveDay:
        return "eSaveKind_SaveDay";
    case eSaveKind_HelpFaceBook:
        return "eSaveKind_HelpFaceBook";
    default:
        // Reached by 23 and by numbers outside 0 to 25. RecordFile::setAndWrite accepts a null key
        // and changes no record, but readInt takes a std::string, so null must be caught before
        // calling it.
        return nullptr;
    }
}
