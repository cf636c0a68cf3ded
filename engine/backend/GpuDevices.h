// Whether this machine can have a GPU-driven OpenGL at all, told without building a GL context:
// where it cannot, an accelerated renderer would draw on the CPU and is not worth its start-up.
#pragma once

#include <string>

namespace engine {

// True when deviceFolder holds a GPU device node (a DRM "card" or "renderD" node under dri/,
// or an "nvidia" node), or on a system whose GPUs are not found so (always true off Linux).
bool hasGpuDevice(const std::string& deviceFolder = "/dev");

} // namespace engine
