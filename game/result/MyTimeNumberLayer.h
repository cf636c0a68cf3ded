// A number of seconds drawn as "mm", a colon image and "ss" in an image font.
#pragma once

#include "engine/core/Layer.h"

#include <string>

class MyTimeNumberLayer : public engine::Layer {
public:
    // Null when the layer cannot be initialised.
    static MyTimeNumberLayer* createWithResultLayer(unsigned seconds, const std::string& fontFile,
                                                    const std::string& colonFile, unsigned glyphWidth,
                                                    unsigned glyphHeight);
    bool initWithResultLayer(unsigned seconds, const std::string& fontFile, const std::string& colonFile,
                             unsigned glyphWidth, unsigned glyphHeight);

    // Shows seconds (at most 99:59).
    void setScore(int seconds);

    int m_nTime = 0;

protected:
    MyTimeNumberLayer() = default;

private:
    void drawTime();

    unsigned m_nGlyphWidth = 0;
    unsigned m_nGlyphHeight = 0;
    std::string m_sFontFile;
    std::string m_sColonFile;
};

// Child tags of the time label.
constexpr int kTimeNumberColonTag = 300;
constexpr int kTimeNumberMinuteTag = 301;
constexpr int kTimeNumberSecondTag = 302;
// 99:59, the largest time shown.
constexpr int kTimeNumberMaxSeconds = 5999;
