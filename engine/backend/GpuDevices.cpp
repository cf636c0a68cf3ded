#include "engine/backend/GpuDevices.h"

#include <filesystem>
#include <string_view>

namespace engine {

namespace {

bool startsWithAny(std::string_view name, std::initializer_list<std::string_view> prefixes) {
    for (std::string_view prefix : prefixes)
        if (name.substr(0, prefix.size()) == prefix)
            return true;
    return false;
}

// Unused where no device nodes are read (the browser build).
[[maybe_unused]] bool holdsNode(const std::filesystem::path& folder, std::initializer_list<std::string_view> prefixes) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return false;
    for (const std::filesystem::directory_entry& entry : entries)
        if (startsWithAny(entry.path().filename().string(), prefixes))
            return true;
    return false;
}

} // namespace

bool hasGpuDevice(const std::string& deviceFolder) {
#if defined(__linux__) && !defined(__ANDROID__)
    // Mesa's and NVIDIA's drivers reach the GPU only through these nodes; Android's vendor
    // drivers use others, so there the answer is left to the renderer itself.
    std::filesystem::path folder(deviceFolder);
    return holdsNode(folder / "dri", {"card", "renderD"}) || holdsNode(folder, {"nvidia"});
#else
    (void)deviceFolder;
    return true;
#endif
}

} // namespace engine
