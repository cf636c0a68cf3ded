// The engine demo's one scene: moving sprites, labels, a particle fountain, a menu and a
// scrolling list.
#pragma once

#include "engine/core/Scene.h"

#include <string>

namespace engine {
class Label;
class ParticleSystem;
} // namespace engine

namespace engine::demo {

class DemoScene : public Scene {
public:
    // pictures: the folder of the generated demo pictures (ending in "/"). Pictures of the
    // content pack are used as extra buttons when they are on the search path.
    static DemoScene* create(const std::string& pictures);
    bool initWithPictures(const std::string& pictures);

    int getPressCount() const { return m_presses; }

protected:
    DemoScene() = default;

private:
    void addSprites();
    void addLabels();
    void addParticles();
    void addMenu();
    void addScrollList();
    void countPress(const std::string& what);

    std::string m_pictures;
    ParticleSystem* m_fountain = nullptr; // non-owning: a child of the scene
    Label* m_status = nullptr;            // non-owning: a child of the scene
    int m_presses = 0;
};

} // namespace engine::demo
