// Atlas property lists in format 2: one frame dict per frame, metadata with
// both texture names, keys sorted by byte value.
#include "tools/assetgen/common/Atlas.h"

#include "tools/assetgen/common/FileUtil.h"
#include "tools/assetgen/common/PlistLite.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace assetgen {

// Converts atlases to property-list text and back. Writing sorts the frames by name and stores
// geometry as brace strings built from formatNumber, so the same frames give the same text.
// Reading runs the text through parsePlist, then validates metadata and each frame, stopping at
// the first problem with a reason in error. A frame's left and top are recovered from its offset,
// so the formulas in parseAtlas must remain the inverse of offsetX and offsetY in the header.
std::string formatNumber(double value) {
    if (value == 0)
        value = 0; // no "-0"
    char buffer[64];
    // Without a precision argument to_chars writes the shortest digits that read back to the same
    // value, independent of locale: 12.0 becomes "12" and -3.5 stays "-3.5".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

namespace {

std::string point(double x, double y) {
    return "{" + formatNumber(x) + "," + formatNumber(y) + "}";
}
std::string rect(double x, double y, double w, double h) {
    return "{" + point(x, y) + "," + point(w, h) + "}";
}

void keyString(std::ostringstream& out, const std::string& tabs, const std::string& key, const std::string& value) {
    out << tabs << "<key>" << escapeXml(key) << "</key>\n" << tabs << "<string>" << escapeXml(value) << "</string>\n";
}

// Lets the parsers accept spacing from other exporters: "{1, 2}" is reduced to "{1,2}" before any
// position is computed.
std::string stripSpace(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            out += c;
    return out;
}

// The whole text must be consumed, so "12px" and an empty string both fail. The value may have
// been overwritten even then, so callers must go by the result.
bool parseNumber(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

// Exactly one comma is allowed: "1,2" passes, "12" and "1,2,3" do not.
bool parsePair(const std::string& inner, double& a, double& b) {
    const auto comma = inner.find(',');
    if (comma == std::string::npos || inner.find(',', comma + 1) != std::string::npos)
        return false;
    return parseNumber(inner.substr(0, comma), a) && parseNumber(inner.substr(comma + 1), b);
}

bool isInteger(double v) {
    return std::floor(v) == v;
}

} // namespace

bool parsePoint(const std::string& text, double& x, double& y) {
    const std::string s = stripSpace(text);
    // 5 is the length of the shortest valid point, "{1,2}".
    if (s.size() < 5 || s.front() != '{' || s.back() != '}')
        return false;
    return parsePair(s.substr(1, s.size() - 2), x, y);
}

bool parseRect(const std::string& text, double& x, double& y, double& w, double& h) {
    const std::string s = stripSpace(text);
    // 13 is the length of the shortest valid rect, "{{1,2},{3,4}}".
    if (s.size() < 13 || s.compare(0, 2, "{{") != 0 || s.compare(s.size() - 2, 2, "}}") != 0)
        return false;
    const auto middle = s.find("},{");
    if (middle == std::string::npos)
        return false;
    // In "{{1,2},{3,4}}" the separator is at 5, so the first pair is 3 characters from index 2 and
    // the second is 13 - 5 - 5 = 3 characters from index 8. The subtraction cannot go below zero,
    // because the separator's own '{' must come before the closing "}}".
    return parsePair(s.substr(2, middle - 2), x, y) && parsePair(s.substr(middle + 3, s.size() - middle - 5), w, h);
}

std::string atlasToPlist(const Atlas& atlas) {
    // Sorting pointers leaves the caller's frame order alone and avoids copying the frames.
    std::vector<const AtlasFrame*> frames;
    for (const auto& f : atlas.frames)
        frames.push_back(&f);
    std::sort(frames.begin(), frames.end(), [](const AtlasFrame* a, const AtlasFrame* b) { return a->name < b->name; });
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    out << "\t<key>frames</key>\n\t<dict>\n";
    for (const AtlasFrame* f : frames) {
        out << "\t\t<key>" << escapeXml(f->name) << "</key>\n\t\t<dict>\n";
        // Width and height are those of the unrotated image even when the frame is rotated; the
        // flag below tells a reader to swap them.
        keyString(out, "\t\t\t", "frame", rect(f->x, f->y, f->w, f->h));
        keyString(out, "\t\t\t", "offset", point(f->offsetX(), f->offsetY()));
        out << "\t\t\t<key>rotated</key>\n\t\t\t" << (f->rotated ? "<true/>" : "<false/>") << "\n";
        // This rect measures from the top left with y down, while offset above measures between
        // centres with y up. Both describe the same trim, and parseAtlas compares them.
        keyString(out, "\t\t\t", "sourceColorRect", rect(f->left, f->top, f->w, f->h));
        keyString(out, "\t\t\t", "sourceSize", point(f->sourceWidth, f->sourceHeight));
        out << "\t\t</dict>\n";
    }
    out << "\t</dict>\n\t<key>metadata</key>\n\t<dict>\n";
    out << "\t\t<key>format</key>\n\t\t<integer>2</integer>\n";
    // Both texture keys come from one field, as parseAtlas refuses names that differ.
    keyString(out, "\t\t", "realTextureFileName", atlas.textureFileName);
    keyString(out, "\t\t", "size", point(atlas.width, atlas.height));
    keyString(out, "\t\t", "textureFileName", atlas.textureFileName);
    out << "\t</dict>\n</dict>\n</plist>\n";
    return out.str();
}

bool writeAtlas(const Atlas& atlas, const std::string& path) {
    return writeFileAtomic(path, atlasToPlist(atlas));
}

// Clears the atlas first, so nothing from an earlier use remains. On failure it may hold the
// metadata and the frames accepted before the bad one, so callers should use it only when this
// returns true.
bool parseAtlas(const std::string& text, Atlas& atlas, std::string& error) {
    atlas = Atlas{};
    PlistNode root;
    if (!parsePlist(text, root, error))
        return false;
    using K = PlistNode::Kind;
    // The returns below use the comma operator to set error and yield false in one expression.
    if (root.kind != K::Dict)
        return (error = "root is not a dict", false);
    const PlistNode* frames = root.find("frames");
    const PlistNode* metadata = root.find("metadata");
    if (!frames || frames->kind != K::Dict)
        return (error = "no frames dict", false);
    if (!metadata || metadata->kind != K::Dict)
        return (error = "no metadata dict", false);
    const PlistNode* format = metadata->find("format");
    if (!format || format->text != "2")
        return (error = "metadata format is not 2", false);
    const PlistNode* texture = metadata->find("textureFileName");
    const PlistNode* realTexture = metadata->find("realTextureFileName");
    if (!texture || texture->text.empty())
        return (error = "no textureFileName", false);
    // The second name is optional, but when present it must agree.
    if (realTexture && realTexture->text != texture->text)
        return (error = "realTextureFileName differs from textureFileName", false);
    atlas.textureFileName = texture->text;
    double w = 0, h = 0;
    const PlistNode* size = metadata->find("size");
    // The size must be whole and positive before it is cast to int, since the cast would silently
    // drop a fraction.
    if (!size || !parsePoint(size->text, w, h) || !isInteger(w) || !isInteger(h) || w <= 0 || h <= 0)
        return (error = "bad metadata size", false);
    atlas.width = static_cast<int>(w);
    atlas.height = static_cast<int>(h);
    for (const auto& entry : frames->entries) {
        // Named, not a structured binding: clang 14 cannot capture bindings in a lambda.
        const std::string& name = entry.first;
        const PlistNode& dict = entry.second;
        // Puts the frame's name in front of the reason, then yields false for the caller to
        // return.
        const auto bad = [&](const std::string& what) { return (error = "frame " + name + ": " + what, false); };
        const PlistNode* frame = dict.find("frame");
        const PlistNode* offset = dict.find("offset");
        const PlistNode* rotated = dict.find("rotated");
        const PlistNode* sourceSize = dict.find("sourceSize");
        const PlistNode* colorRect = dict.find("sourceColorRect");
        double fx, fy, fw, fh, ox, oy, sw, sh;
        if (!frame || !parseRect(frame->text, fx, fy, fw, fh))
            return bad("bad frame rect");
        if (!offset || !parsePoint(offset->text, ox, oy))
            return bad("bad offset");
        if (!sourceSize || !parsePoint(sourceSize->text, sw, sh))
            return bad("bad sourceSize");
        if (!rotated || (rotated->kind != K::True && rotated->kind != K::False))
            return bad("bad rotated");
        if (!isInteger(fx) || !isInteger(fy) || !isInteger(fw) || !isInteger(fh) || !isInteger(sw) || !isInteger(sh))
            return bad("fractional pixel values");
        // Centres of images with whole sizes lie on whole or half pixels, so the distance between
        // two of them is a multiple of 0.5.
        if (!isInteger(ox * 2) || !isInteger(oy * 2))
            return bad("offset not a multiple of 0.5");
        AtlasFrame f;
        f.name = name;
        f.x = static_cast<int>(fx);
        f.y = static_cast<int>(fy);
        f.w = static_cast<int>(fw);
        f.h = static_cast<int>(fh);
        f.sourceWidth = static_cast<int>(sw);
        f.sourceHeight = static_cast<int>(sh);
        f.rotated = rotated->kind == K::True;
        // The offset is authoritative; the colour rect only cross-checks it.
        f.left = static_cast<int>(std::lround((sw - fw) / 2 + ox));
        // The offset is subtracted because it points up while top counts down. With a source
        // height of 80, a frame height of 20 and an offset of 5, top is 30 - 5 = 25, and offsetY
        // gives 40 - (25 + 10) = 5 again.
        f.top = static_cast<int>(std::lround((sh - fh) / 2 - oy));
        if (f.left < 0 || f.top < 0 || f.left + f.w > f.sourceWidth || f.top + f.h > f.sourceHeight)
            return bad("trimmed rect outside the source size");
        // A rotated frame lies on its side in the texture: 40 x 20 occupies 20 wide by 40 high.
        const int footprintW = f.rotated ? f.h : f.w, footprintH = f.rotated ? f.w : f.h;
        if (f.x < 0 || f.y < 0 || f.x + footprintW > atlas.width || f.y + footprintH > atlas.height)
            return bad("frame outside the texture");
        if (colorRect) {
            double cx, cy, cw, ch;
            if (!parseRect(colorRect->text, cx, cy, cw, ch))
                return bad("bad sourceColorRect");
            // Sizes must match exactly, but the origin may differ by half a pixel because left and
            // top were rounded. An origin of 1.5 still agrees with a left of 2.
            if (cw != fw || ch != fh || std::abs(cx - f.left) > 0.5 || std::abs(cy - f.top) > 0.5)
                return bad("sourceColorRect disagrees with the offset");
        }
        atlas.frames.push_back(f);
    }
    return true;
}

// A read failure and a parse failure both return false, told apart by the text in error.
bool readAtlas(const std::string& path, Atlas& atlas, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!readFile(path, bytes)) {
        error = "cannot read " + path;
        return false;
    }
    return parseAtlas(std::string(bytes.begin(), bytes.end()), atlas, error);
}

} // namespace assetgen
