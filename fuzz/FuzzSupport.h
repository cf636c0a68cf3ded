// Shared set-up of the fuzz targets: a private writable folder, silent logs, headless audio.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Once per process: a fresh folder under /tmp as the writable path and search path, logs off,
// the HTTP client shut down (no request leaves the process).
// Returns the folder, ending in "/".
const std::string& workDir();
// Writes bytes to workDir() + name, replacing what was there.
void writeFile(const std::string& name, const std::uint8_t* data, std::size_t size);

} // namespace fuzz
