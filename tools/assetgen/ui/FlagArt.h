// Country flags for the Multi score display: every ISO 3166-1 alpha-2 code,
// the common countries drawn in their real (simplified) designs.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace assetgen::ui {

constexpr int kFlagWidth = 48;
constexpr int kFlagHeight = 32;

// All 249 officially assigned alpha-2 codes, lower case, sorted.
const std::vector<std::string>& isoCountryCodes();
// True when the code has its own drawn design (not the generic lettered flag).
bool hasFlagDesign(const std::string& code);
// Draws the flag of the code (lower case) filling w x h; "zz" is the unknown
// player, any other unknown code gets the generic flag with its letters.
void drawFlag(cairo_t* cr, const std::string& code, int w, int h);

} // namespace assetgen::ui
