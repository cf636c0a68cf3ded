// Sample promotion content: a cross-promotion list, a notification list and a
// more-games catalogue of fourteen games with every picture, laid out so the
// "promo/" folder of the pack can be served as it is (see promo/README.txt).
#pragma once

#include "tools/assetgen/Generator.h"

namespace assetgen {

void addPromoFiles(std::vector<OutputFile>& files, const GenConfig& config);

} // namespace assetgen
