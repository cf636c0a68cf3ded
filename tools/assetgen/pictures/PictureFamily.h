// The picture family's entry with a report: --verify passes a WeakestPatches
// that the family's checks fill (it must outlive the files' verify calls).
#pragma once

#include "tools/assetgen/Generator.h"
#include "tools/assetgen/pictures/WeakestPatches.h"

namespace assetgen {

void addPictureFiles(std::vector<OutputFile>& files, const GenConfig& config, pictures::WeakestPatches* weakest);

} // namespace assetgen
