// The demo's lifecycle handler: shows the demo scene, pauses while the window is away.
#pragma once

#include "engine/platform/Application.h"

#include <string>

namespace engine::demo {

class DemoApp : public Application {
public:
    // pictures: the generated pictures' folder; assets: the content pack folder or empty.
    DemoApp(std::string pictures, std::string assets);

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    std::string m_pictures;
    std::string m_assets;
};

} // namespace engine::demo
