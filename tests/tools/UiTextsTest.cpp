// The terms text and the particle effects: keys the game reads are present,
// values obey the format's rules, and the checks catch a missing key.
#include "tools/assetgen/common/FileUtil.h"
#include "tools/assetgen/common/PlistLite.h"
#include "tools/assetgen/ui/AgreeText.h"
#include "tools/assetgen/ui/Particles.h"
#include "tools/assetgen/ui/UiImageDef.h"

#include "tests/tools/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

using namespace assetgen::ui;

// Exercises the generated terms document and particle property lists end to end. Each one is built
// in memory, parsed back with the plist parser to inspect its values, then written to a scratch
// folder where the matching verify function must accept it. The tests that break something rename
// one key in the text or leave out the texture, and expect the verifier to report a problem. The
// fixture supplies the scratch folder and turns bare names into paths inside it.
class UiTexts : public ::testing::Test {
protected:
    std::string file(const std::string& name) const { return (m_dir / name).string(); }

    // Must stay above m_dir: members are initialised in declaration order, and m_dir is bound to
    // the path this object provides.
    const ScratchDir m_scratch{"diffaro_ui_txt"};
    const std::filesystem::path& m_dir = m_scratch.path();
};

// Only lead bytes can match, since UTF-8 continuation bytes stay within 0x80..0xBF. U+AC00 starts
// with 0xEA and U+D7A3 with 0xED. The loop variable is unsigned because a signed char would never
// reach 0xea.
bool hasHangul(const std::string& utf8) {
    // U+AC00..U+D7A3 are encoded with lead bytes 0xEA..0xED.
    for (unsigned char c : utf8)
        if (c >= 0xea && c <= 0xed)
            return true;
    return false;
}

TEST_F(UiTexts, AgreeDocumentHoldsFifteenKoreanParagraphs) {
    ASSERT_TRUE(assetgen::writeFileAtomic(file("agree_k.xml"), agreeDocument()));
    EXPECT_EQ(verifyAgreeFile(file("agree_k.xml")), "");
    assetgen::PlistNode root;
    std::string error;
    ASSERT_TRUE(assetgen::parsePlist(agreeDocument(), root, error)) << error;
    for (int n = 0; n < kAgreeParagraphCount; ++n) {
        const assetgen::PlistNode* node = root.find("agree_cotent_" + std::to_string(n));
        ASSERT_NE(node, nullptr) << n;
        EXPECT_TRUE(hasHangul(node->text)) << n;
        EXPECT_EQ(node->text, agreeParagraphs()[n]) << n; // survives escaping
    }
    // Keys count from 0, so the fifteenth paragraph is number 14 and a key 15 must not exist.
    EXPECT_EQ(root.find("agree_cotent_15"), nullptr);
}

TEST_F(UiTexts, AgreeCheckReportsAMissingKey) {
    std::string text = agreeDocument();
    const std::size_t at = text.find("<key>agree_cotent_14</key>");
    ASSERT_NE(at, std::string::npos);
    // 26 is the full length of the searched tag pair, so only the key's spelling changes and the
    // XML stays well formed.
    text.replace(at, 26, "<key>agree_content_14</key>");
    ASSERT_TRUE(assetgen::writeFileAtomic(file("broken.xml"), text));
    EXPECT_NE(verifyAgreeFile(file("broken.xml")).find("agree_cotent_14"), std::string::npos);
}

TEST_F(UiTexts, ParticleEffectsFollowTheWriterRules) {
    std::set<std::string> textures;
    for (const auto& image : allUiImages())
        textures.insert(image.path);
    const auto effects = allParticles();
    EXPECT_EQ(effects.size(), 6u);
    for (const ParticleDef& def : effects) {
        assetgen::PlistNode root;
        std::string error;
        ASSERT_TRUE(assetgen::parsePlist(particlePlistText(def), root, error)) << def.path << error;
        // A missing key is recorded as a failure and read as 0. EXPECT is used because ASSERT
        // returns void and cannot appear in a lambda that returns a value.
        auto number = [&](const char* key) {
            const assetgen::PlistNode* node = root.find(key);
            EXPECT_NE(node, nullptr) << def.path << " " << key;
            return node ? std::strtod(node->text.c_str(), nullptr) : 0.0;
        };
        EXPECT_EQ(root.find("maxParticles")->kind, assetgen::PlistNode::Kind::Integer);
        EXPECT_EQ(root.find("duration")->kind, assetgen::PlistNode::Kind::Real);
        EXPECT_GT(number("maxParticles"), 0) << def.path;
        EXPECT_GT(number("particleLifespan"), 0) << def.path;
        const double duration = number("duration");
        // -1 is the one negative duration accepted; it also skips the burst check below.
        EXPECT_TRUE(duration == -1 || duration >= 0) << def.path;
        EXPECT_GE(number("finishParticleSize"), 0) << def.path;
        for (const char* key : {"startColorRed", "startColorAlpha", "finishColorBlue", "finishColorAlpha"}) {
            EXPECT_GE(number(key), 0) << def.path << key;
            EXPECT_LE(number(key), 1) << def.path << key;
        }
        EXPECT_EQ(root.find("yCoordFlipped"), nullptr) << def.path;
        EXPECT_TRUE(textures.count("effect/" + root.find("textureFileName")->text)) << def.path;
        // A one-shot burst must emit at least a handful of particles in its short duration.
        if (duration >= 0) {
            // maxParticles divided by lifespan is the emission rate. With 20 particles, a lifespan
            // of 0.5 and a duration of 0.1, this gives 40 * 0.1 = 4, which passes.
            EXPECT_GE(number("maxParticles") / number("particleLifespan") * duration, 2.0) << def.path;
        }
    }
}

TEST_F(UiTexts, ParticleCheckNeedsTheTextureAndTheRequiredKeys) {
    const ParticleDef def = allParticles().front();
    ASSERT_TRUE(assetgen::writeFileAtomic(file("fx.plist"), particlePlistText(def)));
    EXPECT_NE(verifyParticleFile(file("fx.plist")), ""); // texture not written yet
    for (const auto& image : allUiImages())
        if (image.path == "effect/" + def.texture) {
            // The texture goes beside the plist under its bare name, without the "effect/" prefix
            // used in the image list.
            ASSERT_TRUE(writeUiImage(image, file(def.texture)));
        }
    EXPECT_EQ(verifyParticleFile(file("fx.plist")), "");
    std::string text = particlePlistText(def);
    // The texture is in place by now, so the renamed key is what the last check has to catch.
    text.replace(text.find("<key>maxParticles</key>"), 23, "<key>maxParticle</key>");
    ASSERT_TRUE(assetgen::writeFileAtomic(file("fx.plist"), text));
    EXPECT_NE(verifyParticleFile(file("fx.plist")), "");
}

} // namespace
