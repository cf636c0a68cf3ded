// Theme order and words follow the game's theme table.
#include "tools/assetgen/pictures/Themes.h"

#include "tools/assetgen/pictures/AnimalArt.h"
#include "tools/assetgen/pictures/FoodArt.h"
#include "tools/assetgen/pictures/LandmarkArt.h"
#include "tools/assetgen/pictures/ObjectArt.h"
#include "tools/assetgen/pictures/SceneryArt.h"
#include "tools/assetgen/pictures/TrafficArt.h"
#include "tools/assetgen/pictures/WaterArt.h"

namespace assetgen::pictures {

// The theme must be from 0 to 7, as it indexes the table directly. The order has to match the
// table in themeArt(), or files would carry another theme's word.
const char* themeWord(int theme) {
    static const char* const words[kThemeCount] = {"animal",   "food",        "scenery", "object",
                                                   "landmark", "masterpiece", "traffic", "water"};
    return words[theme];
}

// The objects are built on the first call and live until the program ends, so callers may keep the
// reference.
const ThemeArt& themeArt(int theme) {
    static const AnimalArt animal;
    static const FoodArt food;
    static const SceneryArt scenery(false);
    static const ObjectArt object;
    static const LandmarkArt landmark;
    static const SceneryArt masterpiece(true);
    static const TrafficArt traffic;
    static const WaterArt water;
    // Scenery (2) and masterpiece (5) are two objects of one class that differ in the painting
    // flag. An entry left out at the end would be a null pointer.
    static const ThemeArt* const arts[kThemeCount] = {&animal,   &food,        &scenery, &object,
                                                      &landmark, &masterpiece, &traffic, &water};
    return *arts[theme];
}

} // namespace assetgen::pictures
