// Pictograms for buttons: white shapes with a dark outline, each drawn in a
// square of edge `size` centred on (cx, cy), so they read on any button colour.
#pragma once

#include <cairo.h>

namespace assetgen::ui {

enum class Icon {
    Back,
    Close,
    Gear,
    Trophy,
    Podium,
    SoundOn,
    SoundOff,
    Home,
    Retry,
    Play,
    Next,
    Share,
    Star,
    Magnifier,
    Bulb,
    People,
    Envelope,
    Person,
    PersonOut,
    Gamepad,
    Lock,
    Bell,
    BellOff,
    Facebook,
    VideoPlay,
    Grid,
    Clock,
    Pause,
    Check,
    Swords,
    Crown,
    Heart,
    Gift,
    MagnifierOff
};

void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size);

} // namespace assetgen::ui
