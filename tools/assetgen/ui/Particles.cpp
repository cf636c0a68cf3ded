// Effect parameters. All emitters are gravity mode with additive blending on
// white textures, so the colour keys alone give each effect its look.
#include "tools/assetgen/ui/Particles.h"

#include "tools/assetgen/common/ImageIo.h"
#include "tools/assetgen/common/PlistLite.h"
#include "tools/assetgen/ui/PlistWriter.h"
#include "tools/assetgen/ui/UiDraw.h"
#include "tools/assetgen/ui/UiImageDef.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace assetgen::ui {
namespace {

// Describes the game's particle effects as named numbers, turns them into property lists and
// checks written files. Each block in allParticles starts from base and sets the keys it needs;
// particlePlistText then walks the two key tables and writes 0 for what is absent.
// verifyParticleFile walks the same tables over a file on disk, so a key added to a table is at
// once both written and demanded. addParticleTextures supplies the images, which must lie beside
// the plists before a file can pass.
const char* const kRealKeys[] = {"duration",
                                 "particleLifespan",
                                 "particleLifespanVariance",
                                 "angle",
                                 "angleVariance",
                                 "sourcePositionx",
                                 "sourcePositiony",
                                 "sourcePositionVariancex",
                                 "sourcePositionVariancey",
                                 "speed",
                                 "speedVariance",
                                 "gravityx",
                                 "gravityy",
                                 "radialAcceleration",
                                 "radialAccelVariance",
                                 "tangentialAcceleration",
                                 "tangentialAccelVariance",
                                 "maxRadius",
                                 "maxRadiusVariance",
                                 "minRadius",
                                 "minRadiusVariance",
                                 "rotatePerSecond",
                                 "rotatePerSecondVariance",
                                 "startParticleSize",
                                 "startParticleSizeVariance",
                                 "finishParticleSize",
                                 "finishParticleSizeVariance",
                                 "rotationStart",
                                 "rotationStartVariance",
                                 "rotationEnd",
                                 "rotationEndVariance",
                                 "startColorRed",
                                 "startColorGreen",
                                 "startColorBlue",
                                 "startColorAlpha",
                                 "finishColorRed",
                                 "finishColorGreen",
                                 "finishColorBlue",
                                 "finishColorAlpha",
                                 "startColorVarianceRed",
                                 "startColorVarianceGreen",
                                 "startColorVarianceBlue",
                                 "startColorVarianceAlpha",
                                 "finishColorVarianceRed",
                                 "finishColorVarianceGreen",
                                 "finishColorVarianceBlue",
                                 "finishColorVarianceAlpha"};
// Held as doubles in the same map but written as integer elements. A key belongs in one table
// only, since the later setInteger would replace the real.
const char* const kIntegerKeys[] = {"maxParticles", "emitterType", "blendFuncSource", "blendFuncDestination"};

// Sets the mean colours only; the variance keys stay at 0 unless an effect sets them. The effects
// here all pass a finish alpha of 0, so particles fade out instead of vanishing abruptly at the
// end of their life.
void colors(std::map<std::string, double>& v, double r, double g, double b, double a, double r1, double g1, double b1,
            double a1) {
    v["startColorRed"] = r;
    v["startColorGreen"] = g;
    v["startColorBlue"] = b;
    v["startColorAlpha"] = a;
    v["finishColorRed"] = r1;
    v["finishColorGreen"] = g1;
    v["finishColorBlue"] = b1;
    v["finishColorAlpha"] = a1;
}

// The caller must still set maxParticles and particleLifespan: left out, they are written as 0,
// which verifyParticleFile rejects. The texture is a bare file name because it is looked up in the
// plist's own folder.
ParticleDef base(const std::string& name, const std::string& texture) {
    ParticleDef def;
    def.path = "effect/effect_plist_" + name + ".plist";
    def.configName = name;
    def.texture = texture;
    def.values["emitterType"] = 0;
    def.values["blendFuncSource"] = 770; // additive glow
    def.values["blendFuncDestination"] = 1;
    return def;
}

void drawStarTexture(cairo_t* cr, int w, int h) {
    glowDisc(cr, w / 2.0, h / 2.0, w / 2.0, palette::kWhite, 0.7);
    glint(cr, w / 2.0, h / 2.0, w * 0.48, 1.0);
}
void drawGlowTexture(cairo_t* cr, int w, int h) {
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2.0, h / 2.0, 0, w / 2.0, h / 2.0, w / 2.0);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.25, 1, 1, 1, 0.8);
    cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 1, 1, 0.25);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    // The context holds its own reference to the pattern, so this only gives back the one taken at
    // creation.
    cairo_pattern_destroy(p);
}
void drawSparkTexture(cairo_t* cr, int w, int h) {
    drawGlowTexture(cr, w, h);
    // The core reaches 0.28 of the glow's radius, where the glow alone has dropped to about 0.75,
    // so it shows as a crisp dot: about 4.5 pixels in radius on a 32 pixel canvas.
    cairo_arc(cr, w / 2.0, h / 2.0, w * 0.14, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
}

} // namespace

// The names after effect/ must match those passed to base, or the effects point to images that do
// not exist.
void addParticleTextures(std::vector<UiImageDef>& out) {
    out.push_back({"effect/effect_img_star.png", 64, 64, -1, drawStarTexture});
    out.push_back({"effect/effect_img_glow.png", 64, 64, -1, drawGlowTexture});
    out.push_back({"effect/effect_img_spark.png", 32, 32, -1, drawSparkTexture});
}

std::vector<ParticleDef> allParticles() {
    std::vector<ParticleDef> list;
    { // Gold sparkles that trail the found ring as the emitter laps it.
        ParticleDef s = base("imgselect", "effect_img_star.png");
        auto& v = s.values;
        v["maxParticles"] = 60;
        v["duration"] = 0.5;
        // Emission stops after 0.5 s and the longest-lived sparkle lasts 0.7 s, so the effect is
        // over after about 1.2 s.
        v["particleLifespan"] = 0.5;
        v["particleLifespanVariance"] = 0.2;
        v["angle"] = 90;
        v["angleVariance"] = 180;
        v["speed"] = 40;
        v["speedVariance"] = 20;
        v["sourcePositionVariancex"] = 4;
        v["sourcePositionVariancey"] = 4;
        v["startParticleSize"] = 26;
        v["startParticleSizeVariance"] = 8;
        v["finishParticleSize"] = 4;
        v["rotationEnd"] = 180;
        v["rotationEndVariance"] = 90;
        colors(v, 1, 0.9, 0.45, 1, 1, 0.6, 0.2, 0);
        v["startColorVarianceGreen"] = 0.1;
        list.push_back(s);
    }
    { // A soft cyan comet tail, three laps around the hidden difference.
        ParticleDef s = base("hint", "effect_img_glow.png");
        auto& v = s.values;
        v["maxParticles"] = 90;
        v["duration"] = 2.0;
        v["particleLifespan"] = 0.6;
        v["particleLifespanVariance"] = 0.15;
        v["angle"] = 90;
        v["angleVariance"] = 180;
        // At this speed a particle drifts only about 7 units in its 0.6 s life, so the tail stays
        // narrow.
        v["speed"] = 12;
        v["speedVariance"] = 8;
        v["startParticleSize"] = 30;
        v["startParticleSizeVariance"] = 6;
        v["finishParticleSize"] = 6;
        colors(v, 0.55, 0.95, 1, 0.9, 0.3, 0.5, 1, 0);
        v["startColorVarianceRed"] = 0.1;
        list.push_back(s);
    }
    { // A bright streak riding up the time gauge as it fills.
        ParticleDef s = base("timestart", "effect_img_glow.png");
        auto& v = s.values;
        v["maxParticles"] = 70;
        v["duration"] = 0.5;
        v["particleLifespan"] = 0.45;
        v["particleLifespanVariance"] = 0.1;
        // Points straight down, against the emitter's climb, with a spread of just 12 degrees to
        // either side.
        v["angle"] = 270;
        v["angleVariance"] = 12;
        v["speed"] = 30;
        v["speedVariance"] = 15;
        v["sourcePositionVariancex"] = 14;
        v["startParticleSize"] = 46;
        v["startParticleSizeVariance"] = 10;
        v["finishParticleSize"] = 10;
        colors(v, 0.75, 1, 0.55, 1, 0.2, 0.8, 0.4, 0);
        list.push_back(s);
    }
    { // Sparks rising from the filled end of the result bar, until removed.
        ParticleDef s = base("classicbar", "effect_img_star.png");
        auto& v = s.values;
        v["maxParticles"] = 40;
        // Means no end: emission goes on until the emitter is removed. The verifier accepts no
        // other negative duration.
        v["duration"] = -1;
        v["particleLifespan"] = 0.7;
        v["particleLifespanVariance"] = 0.2;
        v["angle"] = 90;
        v["angleVariance"] = 40;
        v["speed"] = 70;
        v["speedVariance"] = 25;
        // Pulls against the upward launch. At 70 units a second the rise would stop after 70 / 90,
        // about 0.78 s, just beyond the usual 0.7 s life, so a typical spark fades near its peak,
        // some 27 units up.
        v["gravityy"] = -90;
        v["sourcePositionVariancex"] = 4;
        v["sourcePositionVariancey"] = 18;
        v["startParticleSize"] = 26;
        v["startParticleSizeVariance"] = 8;
        v["finishParticleSize"] = 6;
        v["rotationEnd"] = 270;
        colors(v, 1, 0.85, 0.3, 1, 1, 0.5, 0.1, 0);
        list.push_back(s);
    }
    { // One firework: a quick burst of coloured sparks that fall and fade.
        ParticleDef s = base("firecracker", "effect_img_spark.png");
        auto& v = s.values;
        v["maxParticles"] = 400;
        v["duration"] = 0.15;
        v["particleLifespan"] = 1.0;
        v["particleLifespanVariance"] = 0.3;
        v["angle"] = 90;
        v["angleVariance"] = 180;
        v["speed"] = 230;
        v["speedVariance"] = 50;
        v["gravityy"] = -200;
        // Works together with gravity: a spark thrown sideways at 230 for 1 s ends roughly 200
        // units out and 100 down.
        v["radialAcceleration"] = -60;
        v["startParticleSize"] = 18;
        v["startParticleSizeVariance"] = 6;
        v["finishParticleSize"] = 3;
        colors(v, 0.8, 0.6, 0.5, 1, 0.9, 0.4, 0.3, 0);
        // Each variance takes its channel up to 1 but not past it: red spans 0.6 to 1, green 0.2
        // to 1 and blue 0 to 1, so one emitter gives sparks of many hues.
        v["startColorVarianceRed"] = 0.2;
        v["startColorVarianceGreen"] = 0.4;
        v["startColorVarianceBlue"] = 0.5;
        list.push_back(s);
    }
    { // The flash behind a firework: a few large, short-lived glows.
        ParticleDef s = base("firecrackerbg", "effect_img_glow.png");
        auto& v = s.values;
        v["maxParticles"] = 10;
        v["duration"] = 0.1;
        v["particleLifespan"] = 0.35;
        v["particleLifespanVariance"] = 0.05;
        v["angle"] = 90;
        v["angleVariance"] = 180;
        v["speed"] = 10;
        v["startParticleSize"] = 260;
        v["startParticleSizeVariance"] = 40;
        // Larger than the start size, unlike in the other effects, so the flash swells while it
        // fades.
        v["finishParticleSize"] = 420;
        colors(v, 1, 0.9, 0.7, 0.55, 1, 0.6, 0.4, 0);
        list.push_back(s);
    }
    return list;
}

std::string particlePlistText(const ParticleDef& def) {
    PlistWriter writer;
    // A key absent from the map reads as 0, so each table entry reaches the file. The tables drive
    // the output, so a key in the map is written only if it is spelt exactly as it is there.
    auto value = [&](const char* key) {
        const auto it = def.values.find(key);
        return it == def.values.end() ? 0.0 : it->second;
    };
    for (const char* key : kRealKeys)
        writer.setReal(key, value(key));
    for (const char* key : kIntegerKeys)
        writer.setInteger(key, std::llround(value(key)));
    writer.setBool("rotationIsDir", false);
    writer.setString("configName", def.configName);
    writer.setString("textureFileName", def.texture);
    return writer.text();
}

// A file that cannot be read as a dictionary is reported at once, as there is nothing to look
// into. Later problems are collected, one per line, so a single run shows them together.
std::string verifyParticleFile(const std::string& fullPath) {
    PlistNode root;
    if (std::string problem = readPlistDictionary(fullPath, root); !problem.empty())
        return problem;
    std::string problems;
    // Takes either number kind, so an integer where the generator writes a real still passes. On
    // failure out keeps its old value, which is why the range checks below test the result before
    // they look at v.
    auto number = [&](const char* key, double& out) {
        const PlistNode* node = root.find(key);
        if (!node || (node->kind != PlistNode::Kind::Real && node->kind != PlistNode::Kind::Integer)) {
            problems += fullPath + ": key " + key + " missing or not a number\n";
            return false;
        }
        out = std::strtod(node->text.c_str(), nullptr);
        return true;
    };
    double v = 0;
    for (const char* key : kRealKeys)
        number(key, v);
    for (const char* key : kIntegerKeys)
        number(key, v);
    if (number("maxParticles", v) && v <= 0)
        problems += fullPath + ": maxParticles must be positive\n";
    if (number("particleLifespan", v) && v <= 0)
        problems += fullPath + ": particleLifespan must be positive\n";
    if (number("duration", v) && v < 0 && v != -1)
        problems += fullPath + ": duration must be -1 or >= 0\n";
    if (number("emitterType", v) && v != 0 && v != 1)
        problems += fullPath + ": emitterType must be 0 or 1\n";
    const PlistNode* texture = root.find("textureFileName");
    if (!texture || texture->kind != PlistNode::Kind::String || texture->text.empty()) {
        problems += fullPath + ": textureFileName missing\n";
    } else {
        // Resolved against the plist's folder, not the working directory, so the textures must
        // have been written there first.
        const std::string texturePath = (std::filesystem::path(fullPath).parent_path() / texture->text).string();
        RgbaImage image;
        if (!readPng(texturePath, image))
            problems += fullPath + ": texture " + texture->text + " does not decode\n";
    }
    // Drops the last line break, so the result is either empty or text without a trailing newline.
    if (!problems.empty() && problems.back() == '\n')
        problems.pop_back();
    return problems;
}

} // namespace assetgen::ui
