// Pictures the demo draws itself, so it runs without the content pack.
#pragma once

#include <string>

namespace engine::demo {

class DemoAssets {
public:
    // Writes the demo's PNG files into a fresh folder under the system temp folder.
    DemoAssets();
    // Removes the folder.
    ~DemoAssets();
    DemoAssets(const DemoAssets&) = delete;
    DemoAssets& operator=(const DemoAssets&) = delete;

    // False (logged) when a file could not be written.
    bool isReady() const { return m_ready; }
    // The folder, ending in "/"; put it on the search path.
    const std::string& folder() const { return m_folder; }

    // File names inside the folder.
    static constexpr const char* kBall = "demo/ball.png";
    static constexpr const char* kButton = "demo/button.png";
    static constexpr const char* kSpark = "demo/spark.png";
    static constexpr const char* kTile = "demo/tile.png";

private:
    std::string m_folder;
    bool m_ready = false;
};

} // namespace engine::demo
