// Texture layout: the picture at the top-left, the patches shelf-packed in a
// column to its right (or below it when they do not fit).
#include "tools/assetgen/pictures/PictureAtlas.h"

#include "tools/assetgen/common/Atlas.h"
#include "tools/assetgen/common/FileUtil.h"
#include "tools/assetgen/common/ShelfPacker.h"

#include <algorithm>
#include <filesystem>

namespace assetgen::pictures {
namespace {

// Stores a built picture and its patches in one texture with a plist, and reads them back for
// checking. The writer packs the patch slots beside the picture, surrounds each patch with picture
// pixels, and saves the texture before the plist. The loader finds frames purely by name, so both
// directions depend on the same name functions. Verification loads the saved files and applies the
// fairness rules to the decoded pixels, using limits meant for lossy storage.
constexpr int kPadding = 2;
// Each patch sits in the texture inside a margin of the picture's own pixels,
// at the same position modulo the codec's 16-pixel macroblocks as in the
// picture, so lossy coding treats its border like the picture's and the
// seam stays invisible.
constexpr int kBleed = 16;
// Every slot also gets this much spare room, because aligning a patch can shift it by up to 15
// pixels.
constexpr int kBlock = 16;

// Copies whole rows without clipping, so the source must fit into the destination at x, y.
void blit(RgbaImage& dst, const RgbaImage& src, int x, int y) {
    for (int row = 0; row < src.height; ++row)
        std::copy_n(src.at(0, row), static_cast<std::size_t>(src.width) * 4, dst.at(x, y + row));
}

// Cuts a frame's upright pixels out of the texture.
RgbaImage cut(const RgbaImage& texture, const AtlasFrame& f) {
    RgbaImage out;
    out.width = f.w;
    out.height = f.h;
    out.pixels.resize(static_cast<std::size_t>(f.w) * f.h * 4);
    for (int v = 0; v < f.h; ++v)
        for (int u = 0; u < f.w; ++u) {
            // A rotated frame is stored turned clockwise, while w and h stay upright. For w = 3
            // and h = 2 the upright top-left pixel lies at f.x + 1, f.y, the top-right corner of a
            // block 2 wide and 3 high.
            const std::uint8_t* p = f.rotated ? texture.at(f.x + f.h - 1 - v, f.y + u) : texture.at(f.x + u, f.y + v);
            std::copy_n(p, 4, out.at(u, v));
        }
    return out;
}

} // namespace

std::string pictureFrameName(const std::string& word, int number) {
    return word + twoDigits(number) + ".webp";
}
std::string patchFrameName(const std::string& word, int number, int patch) {
    return word + twoDigits(number) + "_" + twoDigits(patch) + ".webp";
}
// File names take the number as it is, while frame names pad it to two digits, so one cannot be
// derived from the other by swapping the extension.
std::string atlasPath(const std::string& word, int number) {
    return "picture/" + word + "_" + std::to_string(number) + ".plist";
}
std::string texturePath(const std::string& word, int number) {
    return "picture/" + word + "_" + std::to_string(number) + ".webp";
}

// The texture goes into the plist's folder, under the name made from word and number. When saving
// it fails, the plist is not written.
bool writePictureAtlas(const BuiltPicture& built, const std::string& word, int number, const std::string& plistPath) {
    const int pictureW = built.picture.width, pictureH = built.picture.height;
    std::vector<PackRect> rects;
    // Bleed on both sides plus the alignment room: a 40 x 30 patch needs an 88 x 78 slot.
    for (const auto& patch : built.patches)
        rects.push_back({patch.pixels.width + 2 * kBleed + kBlock, patch.pixels.height + 2 * kBleed + kBlock});
    // Narrowest column right of the picture that holds every patch.
    int columnWidth = 0, columnHeight = 0;
    // Every pass repacks all slots, and the loop stops directly after the pass that fits, so the
    // positions in rects belong to columnWidth. If even 1024 is too narrow, that last packing
    // stands and the texture grows taller than the picture.
    for (int width = 128; width <= 1024; width += 32) {
        columnWidth = width;
        columnHeight = packShelves(rects, width, kPadding);
        if (columnHeight <= pictureH + 2 * kPadding)
            break;
    }
    Atlas atlas;
    const std::string textureFile = std::filesystem::path(texturePath(word, number)).filename().string();
    atlas.textureFileName = textureFile;
    atlas.width = pictureW + kPadding + columnWidth;
    atlas.height = std::max(pictureH + 2 * kPadding, columnHeight);
    RgbaImage texture;
    texture.width = atlas.width;
    texture.height = atlas.height;
    texture.pixels.assign(static_cast<std::size_t>(texture.width) * texture.height * 4, 0);
    // Makes the texture opaque, so the unused gaps are black rather than transparent.
    for (std::size_t i = 3; i < texture.pixels.size(); i += 4)
        texture.pixels[i] = 255;
    blit(texture, built.picture, kPadding, kPadding);
    AtlasFrame pictureFrame;
    pictureFrame.name = pictureFrameName(word, number);
    pictureFrame.x = kPadding;
    pictureFrame.y = kPadding;
    pictureFrame.w = pictureFrame.sourceWidth = pictureW;
    pictureFrame.h = pictureFrame.sourceHeight = pictureH;
    atlas.frames.push_back(pictureFrame);
    for (std::size_t i = 0; i < built.patches.size(); ++i) {
        const PlacedPatch& patch = built.patches[i];
        // Slot origin, then shift so the patch lands on its picture position mod 16.
        const int slotX = kPadding + pictureW + rects[i].x, slotY = rects[i].y;
        const int wantX = (patch.left - kPadding) % kBlock, wantY = (patch.top - kPadding) % kBlock;
        // The remainder of a negative number is negative in C++, so kBlock is added before the
        // second remainder to get a shift from 0 to 15. With slotX = 602 and patch.left = 100,
        // wantX is 2, the inner -616 % 16 gives -8, the shift becomes 8 and x is 626, which again
        // leaves 2.
        const int x = slotX + kBleed + ((wantX - (slotX + kBleed)) % kBlock + kBlock) % kBlock;
        const int y = slotY + kBleed + ((wantY - (slotY + kBleed)) % kBlock + kBlock) % kBlock;
        for (int v = -kBleed; v < patch.pixels.height + kBleed; ++v) {
            for (int u = -kBleed; u < patch.pixels.width + kBleed; ++u) {
                // Bleed beyond the picture's edge repeats the edge pixels: for a patch at left =
                // 4, u = -16 would mean -12 and reads column 0.
                const int px = std::clamp(patch.left + u, 0, pictureW - 1);
                const int py = std::clamp(patch.top + v, 0, pictureH - 1);
                // The patch's own pixels fill the inside, the unchanged picture the ring around
                // it.
                const bool inside = u >= 0 && v >= 0 && u < patch.pixels.width && v < patch.pixels.height;
                std::copy_n(inside ? patch.pixels.at(u, v) : built.picture.at(px, py), 4, texture.at(x + u, y + v));
            }
        }
        AtlasFrame f;
        // Patch numbers start at 1 and follow the order of built.patches; the loader relies on
        // this numbering.
        f.name = patchFrameName(word, number, static_cast<int>(i) + 1);
        f.x = x;
        f.y = y;
        f.w = patch.pixels.width;
        f.h = patch.pixels.height;
        // The offset within the picture is kept with the frame, so the loader can tell where the
        // patch belongs.
        f.left = patch.left;
        f.top = patch.top;
        f.sourceWidth = pictureW;
        f.sourceHeight = pictureH;
        atlas.frames.push_back(f);
    }
    const std::string folder = std::filesystem::path(plistPath).parent_path().string();
    if (!writeWebp(texture, kPictureQuality, folder + "/" + textureFile))
        return false;
    return writeAtlas(atlas, plistPath);
}

bool loadPictureAtlas(const std::string& plistPath, const std::string& word, int number, RgbaImage& picture,
                      std::vector<PlacedPatch>& patches, std::vector<std::string>& problems) {
    Atlas atlas;
    std::string error;
    if (!readAtlas(plistPath, atlas, error)) {
        problems.push_back("atlas does not parse: " + error);
        return false;
    }
    const std::string folder = std::filesystem::path(plistPath).parent_path().string();
    RgbaImage texture;
    if (!readWebp(folder + "/" + atlas.textureFileName, texture)) {
        problems.push_back("texture " + atlas.textureFileName + " missing or not a decodable WebP");
        return false;
    }
    // Frame positions refer to the size in the metadata, so this has to hold before anything is
    // cut.
    if (texture.width != atlas.width || texture.height != atlas.height) {
        problems.push_back("texture size differs from the atlas metadata size");
        return false;
    }
    // One picture and ten patches. A wrong count is reported but does not stop the loading by
    // itself.
    if (atlas.frames.size() != 11)
        problems.push_back("atlas holds " + std::to_string(atlas.frames.size()) + " frames, expected 11");
    // Reports a missing name itself, so callers only handle the null. The pointer leads into
    // atlas.frames and is valid while that list stays unchanged.
    const auto find = [&](const std::string& name) -> const AtlasFrame* {
        for (const auto& f : atlas.frames)
            if (f.name == name)
                return &f;
        problems.push_back("frame " + name + " missing");
        return nullptr;
    };
    const AtlasFrame* pictureFrame = find(pictureFrameName(word, number));
    if (!pictureFrame)
        return false;
    if (pictureFrame->w != pictureFrame->sourceWidth || pictureFrame->h != pictureFrame->sourceHeight ||
        pictureFrame->w != kPictureSize || pictureFrame->h != kPictureSize) {
        problems.push_back("picture frame is not an untrimmed 600 x 600 frame");
        return false;
    }
    picture = cut(texture, *pictureFrame);
    patches.clear();
    bool ok = true;
    // Goes on after a bad frame so that one run reports all of them. The patches are then fewer
    // and no longer line up with their numbers, which is why the result is false.
    for (int i = 1; i <= 10; ++i) {
        const AtlasFrame* f = find(patchFrameName(word, number, i));
        if (!f) {
            ok = false;
            continue;
        }
        if (f->sourceWidth != pictureFrame->w || f->sourceHeight != pictureFrame->h) {
            problems.push_back("frame " + f->name + ": untrimmed size differs from the picture's");
            ok = false;
            continue;
        }
        patches.push_back({cut(texture, *f), f->left, f->top});
    }
    return ok;
}

std::string verifyPictureAtlas(const std::string& plistPath, const std::string& word, int number,
                               std::vector<PatchMeasure>* measures) {
    RgbaImage picture;
    std::vector<PlacedPatch> patches;
    std::vector<std::string> problems;
    // The fairness rules run only on a complete load; otherwise the measures are left untouched.
    // Problems that did not stop the load, such as an extra frame, are still reported with the
    // others.
    if (loadPictureAtlas(plistPath, word, number, picture, patches, problems)) {
        const auto fairness = checkPatchSet(picture, patches, lossyLimits(), measures);
        problems.insert(problems.end(), fairness.begin(), fairness.end());
    }
    std::string text;
    for (const auto& p : problems)
        text += p + "\n";
    return text;
}

} // namespace assetgen::pictures
