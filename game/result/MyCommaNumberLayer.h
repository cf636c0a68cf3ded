// A non-negative integer drawn in an image font with a separator image
// between groups of three digits, with an odometer-like count-up.
#pragma once

#include "engine/core/Layer.h"

#include <string>

class MyCommaNumberLayer : public engine::Layer {
public:
    // Null when the layer cannot be initialised. The number grows to the left
    // of the layer's origin and sits on its baseline.
    static MyCommaNumberLayer* createWithResultLayer(unsigned value, const std::string& fontFile,
                                                     const std::string& commaFile, unsigned glyphWidth,
                                                     unsigned glyphHeight, float scale);
    bool initWithResultLayer(unsigned value, const std::string& fontFile, const std::string& commaFile,
                             unsigned glyphWidth, unsigned glyphHeight, float scale);

    // Counts from nothing up to target, one digit unit per step, ticking each step.
    void setAniScore(unsigned target);
    // The value shown; during a count-up the value reached so far.
    int getIntValue() const { return m_nNowNum; }
    bool isAnimating() const { return m_bAnimating; }
    float getSizeWidth() const { return m_fWidth; }
    float getSizeHeight() const { return m_fHeight; }

    int m_nNowNum = 0;
    int m_nLastNum = 0;

protected:
    MyCommaNumberLayer() = default;

private:
    void drawNumber();
    void aniStep();

    bool m_bAnimating = false;
    unsigned m_nGlyphWidth = 0;
    unsigned m_nGlyphHeight = 0;
    std::string m_sFontFile;
    std::string m_sCommaFile;
    float m_fScale = 1;
    float m_fWidth = 0;
    float m_fHeight = 0;
};

// Tag of every digit group and separator of the label.
constexpr int kCommaNumberPartTag = 300;
