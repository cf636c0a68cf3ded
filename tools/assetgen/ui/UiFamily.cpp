// The interface family: every image, particle effect, sound and text of the
// pack other than the picture atlases, one output file each.
#include "tools/assetgen/Generator.h"
#include "tools/assetgen/common/FileUtil.h"
#include "tools/assetgen/common/ImageIo.h"
#include "tools/assetgen/ui/AgreeText.h"
#include "tools/assetgen/ui/AudioFiles.h"
#include "tools/assetgen/ui/Particles.h"
#include "tools/assetgen/ui/SoundBank.h"
#include "tools/assetgen/ui/UiChecks.h"
#include "tools/assetgen/ui/UiImageDef.h"
#include "tools/assetgen/ui/WordTable.h"

#include <cstdint>
#include <memory>

namespace assetgen {
namespace {

// Turns the definitions of images, particle effects, sounds and the agreement document into
// OutputFile entries appended to the caller's list. Nothing is written while the list is built:
// each entry carries a path, a version, a make callback that writes the file and a verify callback
// that returns a problem text, empty when there is none. The callbacks outlive the loops that
// create them, so each holds its own text or shares ownership of its definition instead of
// pointing into a temporary list.
constexpr int kImageVersion = 7; // 7: shorter "GO!" and "BEST", narrower result gauge, words in every language
constexpr int kSoundVersion = 1;
constexpr int kTextVersion = 1;

// The newline goes in only between two non-empty texts, so an empty result still means no problem.
std::string joinProblems(std::string a, const std::string& b) {
    if (b.empty())
        return a;
    return a.empty() ? b : a + "\n" + b;
}

// Geometry checks beyond the size for the images the game slices.
std::string extraImageCheck(const std::string& path, const std::string& fullPath) {
    // The two paths are compared literally, so they must stay equal to the paths in the image
    // definitions; after a rename the image would simply skip this check.
    if (path != "global/global_text_num.webp" && path != "global/global_popup_bg.webp")
        return "";
    RgbaImage image;
    if (!readWebp(fullPath, image))
        return ""; // the size check already reported it
    const std::string problem =
        path == "global/global_text_num.webp" ? ui::checkDigitStrip(image) : ui::checkNinePatch(image);
    return problem.empty() ? "" : fullPath + ": " + problem;
}

} // namespace

void addUiFiles(std::vector<OutputFile>& files, const GenConfig&) {
    for (ui::UiImageDef& def : ui::allUiImages()) {
        OutputFile file;
        file.path = def.path;
        file.version = kImageVersion;
        // An image with words is made again when its language's words change.
        if (def.language >= 0) {
            const std::uint32_t words = ui::WordTable::forLanguage(ui::languageOf(def.language)).fingerprint();
            // Mixing in kImageVersion lets a bump of that constant change the word images too. The
            // mask clears the top bit so the int is never negative: a fingerprint of 0x80000005
            // with version 7 gives 0x80000002, stored as 2.
            file.version = static_cast<int>((words ^ static_cast<std::uint32_t>(kImageVersion)) & 0x7fffffffu);
        }
        // The definition is moved from here on, so its path and language have to be read above
        // this line.
        auto shared = std::make_shared<ui::UiImageDef>(std::move(def));
        file.make = [shared](const std::string& fullPath) { return ui::writeUiImage(*shared, fullPath); };
        file.verify = [shared](const std::string& fullPath) {
            return joinProblems(ui::verifyUiImage(*shared, fullPath), extraImageCheck(shared->path, fullPath));
        };
        files.push_back(std::move(file));
    }
    for (const ui::ParticleDef& def : ui::allParticles()) {
        OutputFile file;
        file.path = def.path;
        file.version = kTextVersion;
        // Built now and captured by value, because def belongs to a list that is gone after the
        // loop.
        const std::string text = ui::particlePlistText(def);
        file.make = [text](const std::string& fullPath) { return writeFileAtomic(fullPath, text); };
        file.verify = [](const std::string& fullPath) { return ui::verifyParticleFile(fullPath); };
        files.push_back(std::move(file));
    }
    for (ui::SoundDef& def : ui::allSounds()) {
        OutputFile file;
        file.path = def.path;
        file.version = kSoundVersion;
        auto shared = std::make_shared<ui::SoundDef>(std::move(def));
        file.make = [shared](const std::string& fullPath) {
            // The sound is rendered only when the file is made, so listing the files stays cheap.
            const ui::SoundBuffer buffer = shared->render();
            const bool wav = fullPath.size() > 4 && fullPath.compare(fullPath.size() - 4, 4, ".wav") == 0;
            return wav ? ui::writeWav16(buffer, fullPath)
                       : ui::writeOggVorbis(buffer, shared->music ? 0.3f : 0.4f, fullPath);
        };
        file.verify = [shared](const std::string& fullPath) { return ui::verifySoundFile(*shared, fullPath); };
        files.push_back(std::move(file));
    }
    {
        OutputFile file;
        file.path = "intro/agree_k.xml";
        file.version = kTextVersion;
        file.make = [](const std::string& fullPath) { return writeFileAtomic(fullPath, ui::agreeDocument()); };
        file.verify = [](const std::string& fullPath) { return ui::verifyAgreeFile(fullPath); };
        files.push_back(std::move(file));
    }
}

} // namespace assetgen
