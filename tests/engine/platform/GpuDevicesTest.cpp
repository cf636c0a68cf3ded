// Telling from the device folder whether OpenGL could run on a GPU.
#include "PlatformTestSupport.h"

#include "engine/backend/GpuDevices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace engine {
namespace {

// Fills a temporary folder with plain files named like device nodes and checks what hasGpuDevice
// answers for it, so the outcome does not depend on the hardware of the machine running the tests.
// Each table row names the files to make and the expected answer, and a separate test passes a
// folder that does not exist.
struct DeviceCase {
    const char* name;
    std::vector<const char*> nodes; // files made under the device folder
    bool gpu;
};

const DeviceCase kDeviceCases[] = {
    {"no devices at all", {}, false},
    {"only the usual non-GPU nodes", {"null", "tty0", "input/event0", "snd/pcmC0D0p"}, false},
    {"a dri folder without nodes", {"dri/by-path/pci-0000:00:02.0-card"}, false},
    {"a DRM card", {"dri/card0"}, true},
    {"a render node only", {"dri/renderD128"}, true},
    {"NVIDIA's node", {"nvidiactl", "nvidia0"}, true},
};

TEST(GpuDevicesTest, FindsTheNodesGpuDriversUse) {
    for (const DeviceCase& c : kDeviceCases) {
        SCOPED_TRACE(c.name);
        platformtest::TempDir dev;
        for (const char* node : c.nodes) {
            std::filesystem::path path = dev.file(node);
            // A node such as "dri/card0" needs its "dri" folder first, as opening an ofstream
            // creates the file but not its parents.
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path).put('\n');
        }
        EXPECT_EQ(hasGpuDevice(dev.path()), c.gpu);
    }
}

TEST(GpuDevicesTest, AMissingDeviceFolderHasNoGpu) {
    platformtest::TempDir dev;
    EXPECT_FALSE(hasGpuDevice(dev.file("absent")));
}

} // namespace
} // namespace engine
