// The art of the images that hold words, drawn around texts of any language;
// each lives beside the other images of its screen, the table of which image
// shows which words is WordImages.cpp.
#pragma once

#include "tools/assetgen/ui/Icons.h"
#include "tools/assetgen/ui/UiText.h"

#include <string>

namespace assetgen::ui {

// The main menu's title: the game's name over a ribbon with the tag line.
void drawTitle(cairo_t* cr, int w, int h, const std::string& name, const std::string& tag, Lang lang);
// A mode button of the main menu: icon disc, title and a smaller subtitle.
void drawModeButton(cairo_t* cr, int w, int h, Rgb base, Icon icon, const std::string& title,
                    const std::string& subtitle, Lang lang);
// A side bar caption: plain lettering filling the canvas.
void drawCaption(cairo_t* cr, int w, int h, const std::string& text, Lang lang);
// The out-of-hints card: icon disc, title and body lines.
void drawInfoCard(cairo_t* cr, int w, int h, Icon icon, const std::string& title, const std::string& body, Lang lang);
// A tall result button: icon above, caption below.
void drawTallButton(cairo_t* cr, int w, int h, Rgb base, Icon icon, const std::string& caption, Lang lang);
// A pill with bold lettering.
void drawBadge(cairo_t* cr, int w, int h, Rgb base, const std::string& text, Lang lang);
// The theme selection card of theme 0..7 with its title band.
void drawThemeCard(cairo_t* cr, int w, int h, int theme, bool master, const std::string& title, Lang lang);

} // namespace assetgen::ui
