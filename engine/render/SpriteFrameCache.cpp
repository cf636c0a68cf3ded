// Atlas reading: geometry strings, frame keys of each format version, validation.
#include "engine/render/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>

namespace engine {

namespace {

// Turns property-list atlases into named sprite frames and keeps them in one shared cache. Loading
// resolves the atlas to a full path, parses its frames into plain records, obtains the texture and
// only then touches the two maps, so a load that fails leaves the cache as it was. One map finds
// frames by name; the other remembers which names each atlas file added, and serves both to skip a
// second load and to remove a file's frames again. The helpers at the top turn text into geometry
// and reject malformed input by returning an empty optional, which makes the whole atlas fail.
std::unique_ptr<SpriteFrameCache>& instanceSlot() {
    static std::unique_ptr<SpriteFrameCache> instance;
    return instance;
}

std::string stripSpaces(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            out += c;
    return out;
}

// Numbers separated by commas inside braces: "{a,b}" or "{{a,b},{c,d}}"; nothing else.
std::optional<std::vector<float>> parseNumbers(const std::string& raw, int count) {
    std::string text = stripSpaces(raw);
    // The expected text is a template walked character by character: # stands for one number,
    // anything else must match exactly. For "{{2,3},{40,50}}" the walk yields 2, 3, 40, 50. Any
    // count other than 2 selects the four-number shape.
    std::string expected = count == 2 ? "{#,#}" : "{{#,#},{#,#}}";
    std::vector<float> numbers;
    std::size_t pos = 0;
    for (char shape : expected) {
        if (shape != '#') {
            if (pos >= text.size() || text[pos] != shape)
                return std::nullopt;
            ++pos;
            continue;
        }
        float value = 0;
        const char* begin = text.data() + pos;
        const char* end = text.data() + text.size();
        // A plus sign is stepped over here, so the number parser starts after it.
        if (begin < end && *begin == '+')
            ++begin;
        auto [next, error] = NumberText::fromChars(begin, end, value);
        if (error != std::errc() || !std::isfinite(value))
            return std::nullopt;
        numbers.push_back(value);
        // Resume right after the last character the number used, where the template expects a
        // comma or brace.
        pos = static_cast<std::size_t>(next - text.data());
    }
    // The template is used up, so any text left over, such as a second closing brace, makes the
    // string malformed.
    if (pos != text.size())
        return std::nullopt;
    return numbers;
}

std::optional<Vec2> parsePoint(const Value& value) {
    if (value.getType() != Value::Type::String)
        return std::nullopt;
    auto n = parseNumbers(value.asString(), 2);
    if (!n)
        return std::nullopt;
    return Vec2((*n)[0], (*n)[1]);
}

// Reads the same "{a,b}" text as a point, but a negative width or height is refused. Zero passes,
// so an empty untrimmed size is not an error at this stage.
std::optional<Size> parseSize(const Value& value) {
    auto p = parsePoint(value);
    if (!p || p->x < 0 || p->y < 0)
        return std::nullopt;
    return Size(p->x, p->y);
}

std::optional<Rect> parseRect(const Value& value) {
    if (value.getType() != Value::Type::String)
        return std::nullopt;
    auto n = parseNumbers(value.asString(), 4);
    // Only the size must not be negative; a negative origin passes here and is reported later by
    // validate.
    if (!n || (*n)[2] < 0 || (*n)[3] < 0)
        return std::nullopt;
    return Rect((*n)[0], (*n)[1], (*n)[2], (*n)[3]);
}

const Value* find(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// Tells whether a format 0 key can be converted to a number. Null, meaning the key is absent,
// gives false, so one call covers both missing and malformed keys.
bool isNumber(const Value* value) {
    if (!value)
        return false;
    switch (value->getType()) {
    case Value::Type::Integer:
    case Value::Type::Real:
    case Value::Type::Boolean:
        return true;
    case Value::Type::String: {
        const std::string text = stripSpaces(value->asString());
        double number = 0;
        auto [end, error] = NumberText::fromChars(text.data(), text.data() + text.size(), number);
        // The parser has to consume the whole text: "12" passes, while "12px" stops early and
        // fails.
        return !text.empty() && error == std::errc() && end == text.data() + text.size();
    }
    default:
        return false;
    }
}

// Keeps the trailing slash so that a file name can be appended directly: "ui/a.plist" gives "ui/",
// and a bare "a.plist" gives an empty string.
std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Four times the largest picture the decoder accepts: anything beyond is damage, and clamping it
// keeps later conversions of these numbers to pixel indices defined.
constexpr float kMaxCoordinate = 16384;

// Changes the number in place and returns true only if it had to: 20000 becomes 16384 and reports
// true, -5 stays and reports false.
bool clampCoordinate(float& value) {
    // NaN needs its own branch because it compares false with everything, so std::clamp would hand
    // it back unchanged.
    if (std::isnan(value)) {
        value = 0;
        return true;
    }
    if (std::fabs(value) <= kMaxCoordinate)
        return false;
    value = std::clamp(value, -kMaxCoordinate, kMaxCoordinate);
    return true;
}

// Doubling turns halves into whole numbers: 1.5 becomes 3 and passes, 2.25 becomes 4.5 and fails.
// The tolerance absorbs float rounding.
bool multipleOfHalf(float value) {
    return std::fabs(value * 2 - std::round(value * 2)) < 1e-3f;
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    auto& slot = instanceSlot();
    // Created on first use. The constructor is private, so std::make_unique could not call it; a
    // member function can use new.
    if (!slot)
        slot.reset(new SpriteFrameCache());
    return slot.get();
}

// Drops the cache with its frame references and file records. Pointers from an earlier getInstance
// are invalid afterwards; the next call builds an empty cache.
void SpriteFrameCache::destroyInstance() {
    instanceSlot().reset();
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    return addFrames(plistName, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName, const std::string& textureName) {
    return addFrames(plistName, &textureName);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plistName) const {
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plistName);
    // File records are keyed by resolved path, so different names that resolve to the same file
    // count as one atlas.
    return !fullPath.empty() && m_namesByFile.count(fullPath) != 0;
}

// Common loader behind both public overloads; a null textureName means the image is to be found
// through the metadata.
bool SpriteFrameCache::addFrames(const std::string& plistName, const std::string* textureName) {
    FileUtils* files = FileUtils::getInstance();
    std::string fullPath = files->fullPathForFilename(plistName);
    if (fullPath.empty()) {
        ENGINE_LOG_ERROR("ATLAS: cannot find %s", plistName.c_str());
        return false;
    }
    // An atlas that is already recorded counts as success, and a different textureName passed this
    // time is not looked at.
    if (m_namesByFile.count(fullPath))
        return true;

    ValueMap root;
    if (!files->readValueMapFromFile(fullPath, root)) {
        ENGINE_LOG_ERROR("ATLAS: %s is not a readable property list", plistName.c_str());
        return false;
    }
    const Value* framesValue = find(root, "frames");
    if (!framesValue || framesValue->getType() != Value::Type::Dictionary) {
        ENGINE_LOG_ERROR("ATLAS: %s has no frames dictionary", plistName.c_str());
        return false;
    }
    const ValueMap& frames = framesValue->asValueMap();
    ValueMap metadata;
    if (const Value* m = find(root, "metadata"); m && m->getType() == Value::Type::Dictionary)
        metadata = m->asValueMap();

    int format = -1;
    // Stays -1 when the metadata or the key is absent, which triggers the guess below.
    if (const Value* f = find(metadata, "format"))
        format = f->asInt();
    if (format < 0 && !frames.empty()) {
        // No declared format: guess from the keys of a frame.
        const ValueMap& first = frames.begin()->second.asValueMap();
        // Format 1 is never guessed: it shares the "frame" key with format 2 and would be read as
        // 2, where the "rotated" key is also honoured. A frame with none of these keys leaves -1
        // and is refused.
        format = first.count("textureRect") ? 3 : first.count("frame") ? 2 : first.count("x") ? 0 : -1;
    }
    if (!frames.empty() && (format < 0 || format > 3)) {
        ENGINE_LOG_ERROR("ATLAS: %s has an unsupported format %d", plistName.c_str(), format);
        return false;
    }

    std::vector<ParsedFrame> parsed;
    // All frames are parsed before the texture is loaded or a map is changed, so one bad frame
    // rejects the atlas without leaving half of it cached.
    if (!parseFrames(frames, format, plistName, parsed))
        return false;

    Texture* texture = nullptr;
    if (textureName) {
        texture = TextureCache::getInstance()->addImage(*textureName);
    } else {
        // Metadata names the image relative to the atlas; fall back to the atlas name as .png.
        std::vector<std::string> candidates;
        for (const char* key : {"textureFileName", "realTextureFileName"})
            if (const Value* v = find(metadata, key); v && !v->asString().empty())
                candidates.push_back(folderOf(fullPath) + v->asString());
        auto dot = fullPath.find_last_of('.');
        candidates.push_back((dot == std::string::npos ? fullPath : fullPath.substr(0, dot)) + ".png");
        // Candidates are tried in order, and one that exists but fails to load does not end the
        // search. An explicit textureName has no such fallback.
        for (const std::string& candidate : candidates) {
            if (!files->isFileExist(candidate))
                continue;
            texture = TextureCache::getInstance()->addImage(candidate);
            if (texture)
                break;
        }
    }
    if (!texture) {
        ENGINE_LOG_ERROR("ATLAS: %s: its texture cannot be loaded; no frames added", plistName.c_str());
        return false;
    }
    // A differing size is only reported. Texture coordinates are later divided by the real pixel
    // size of the image, not by the declared one.
    if (const Value* sizeValue = find(metadata, "size")) {
        auto declared = parseSize(*sizeValue);
        if (declared && !(*declared == texture->getContentSize()))
            ENGINE_LOG_WARN("ATLAS: %s declares size %gx%g but its image is %dx%d", plistName.c_str(),
                            static_cast<double>(declared->width), static_cast<double>(declared->height),
                            texture->getPixelsWide(), texture->getPixelsHigh());
    }

    // Indexing creates the record even if no name ends up being added, so an atlas without frames,
    // or with only duplicates, still counts as loaded.
    std::vector<std::string>& added = m_namesByFile[fullPath];
    for (const ParsedFrame& frame : parsed) {
        validate(frame, *texture, plistName);
        SpriteFrame* spriteFrame =
            SpriteFrame::create(texture, frame.rect, frame.rotated, frame.offset, frame.originalSize);
        // The main name and its aliases all point to the same SpriteFrame object, not to copies.
        std::vector<std::string> names{frame.name};
        names.insert(names.end(), frame.aliases.begin(), frame.aliases.end());
        for (const std::string& name : names) {
            // Skipped names are left out of the file record too, so removing this atlas does not
            // take away a frame that another source had cached first.
            if (m_frames.count(name)) {
                ENGINE_LOG_WARN("ATLAS: %s: frame %s is already cached; the first one is kept", plistName.c_str(),
                                name.c_str());
                continue;
            }
            m_frames[name] = spriteFrame;
            added.push_back(name);
        }
    }
    return true;
}

// Translates each format's keys into the same ParsedFrame fields. Returns false at the first bad
// frame; out may then already hold earlier ones, and the caller discards them.
bool SpriteFrameCache::parseFrames(const ValueMap& frames, int format, const std::string& plistName,
                                   std::vector<ParsedFrame>& out) const {
    for (const auto& [name, value] : frames) {
        if (value.getType() != Value::Type::Dictionary) {
            ENGINE_LOG_ERROR("ATLAS: %s: frame %s is not a dictionary; no frames added", plistName.c_str(),
                             name.c_str());
            return false;
        }
        const ValueMap& keys = value.asValueMap();
        ParsedFrame frame;
        frame.name = name;
        bool ok = true;
        // Format 0 stores eight separate numbers; the later formats store brace strings under
        // names that differ by version.
        if (format == 0) {
            for (const char* key :
                 {"x", "y", "width", "height", "offsetX", "offsetY", "originalWidth", "originalHeight"})
                ok = ok && isNumber(find(keys, key));
            if (ok) {
                // Dereferences the lookup without a null check, which relies on ok having just
                // proved that all eight keys exist.
                auto num = [&](const char* key) { return find(keys, key)->asFloat(); };
                frame.rect = Rect(num("x"), num("y"), num("width"), num("height"));
                frame.offset = Vec2(num("offsetX"), num("offsetY"));
                // The sign of the original size is dropped here, whereas the other formats refuse
                // a negative size in parseSize.
                frame.originalSize = Size(std::fabs(num("originalWidth")), std::fabs(num("originalHeight")));
            }
        } else {
            bool v3 = format == 3;
            const Value* rect = find(keys, v3 ? "textureRect" : "frame");
            const Value* offset = find(keys, v3 ? "spriteOffset" : "offset");
            const Value* source = find(keys, v3 ? "spriteSourceSize" : "sourceSize");
            auto r = rect ? parseRect(*rect) : std::nullopt;
            auto o = offset ? parsePoint(*offset) : std::nullopt;
            auto s = source ? parseSize(*source) : std::nullopt;
            // Rectangle, offset and source size are all required; none has a default.
            ok = r && o && s;
            if (ok) {
                frame.rect = *r;
                frame.offset = *o;
                frame.originalSize = *s;
                // Rotation is optional and read from format 2 on; a format 1 frame stays unrotated
                // even if the key is present.
                if (const Value* rotated = find(keys, v3 ? "textureRotated" : "rotated"); rotated && format >= 2)
                    frame.rotated = rotated->asBool();
                // Aliases exist only in format 3. An alias equal to the frame's own name is
                // dropped, since it would otherwise be reported as a duplicate of itself.
                if (const Value* aliases = find(keys, "aliases"); v3 && aliases)
                    for (const Value& alias : aliases->asValueVector())
                        if (!alias.asString().empty() && alias.asString() != name)
                            frame.aliases.push_back(alias.asString());
            }
        }
        bool clamped = false;
        // The clamp call stands to the left of the or on purpose: the other way round, the first
        // clamped number would short-circuit the rest and leave them unclamped.
        for (float* number :
             {&frame.rect.origin.x, &frame.rect.origin.y, &frame.rect.size.width, &frame.rect.size.height,
              &frame.offset.x, &frame.offset.y, &frame.originalSize.width, &frame.originalSize.height})
            clamped = clampCoordinate(*number) || clamped;
        if (clamped)
            ENGINE_LOG_WARN("ATLAS: %s: frame %s has numbers beyond +-%g; clamped", plistName.c_str(), name.c_str(),
                            static_cast<double>(kMaxCoordinate));
        // This also catches a rectangle with zero or negative size, including a negative format 0
        // width, which parses as a valid number.
        if (!ok || frame.rect.size.width <= 0 || frame.rect.size.height <= 0) {
            ENGINE_LOG_ERROR("ATLAS: %s: frame %s has missing or malformed keys; no frames added", plistName.c_str(),
                             name.c_str());
            return false;
        }
        out.push_back(std::move(frame));
    }
    return true;
}

// Only logs warnings; a frame that fails these checks is still cached.
void SpriteFrameCache::validate(const ParsedFrame& frame, const Texture& texture, const std::string& plistName) const {
    const char* file = plistName.c_str();
    const char* name = frame.name.c_str();
    float w = frame.rect.size.width;
    float h = frame.rect.size.height;
    // The rectangle keeps its upright size, so a rotated frame swaps sides in the texture: 40 x 20
    // upright covers 20 wide and 40 high there.
    float footprintW = frame.rotated ? h : w;
    float footprintH = frame.rotated ? w : h;
    if (frame.rect.origin.x < 0 || frame.rect.origin.y < 0 ||
        frame.rect.origin.x + footprintW > static_cast<float>(texture.getPixelsWide()) ||
        frame.rect.origin.y + footprintH > static_cast<float>(texture.getPixelsHigh()))
        ENGINE_LOG_WARN("ATLAS: %s: frame %s lies outside its texture", file, name);
    float bigW = frame.originalSize.width;
    float bigH = frame.originalSize.height;
    // The offset runs between centres with y up, while top is measured downwards, hence the minus.
    // A 40 x 20 picture in a 64 x 64 box with offset (2, -3) gets left = 12 + 2 = 14 and top = 22
    // + 3 = 25.
    float left = (bigW - w) / 2 + frame.offset.x;
    float top = (bigH - h) / 2 - frame.offset.y;
    // Lets the picture overshoot by half a pixel: 64 wide in a 65 wide box with offset 1 ends at
    // 65.5 and still passes.
    constexpr float kSlack = 0.5f;
    if (w > bigW || h > bigH || left < -kSlack || left + w > bigW + kSlack || top < -kSlack || top + h > bigH + kSlack)
        ENGINE_LOG_WARN("ATLAS: %s: frame %s does not fit its untrimmed size", file, name);
    if (!multipleOfHalf(frame.offset.x) || !multipleOfHalf(frame.offset.y))
        ENGINE_LOG_WARN("ATLAS: %s: frame %s has an offset off the half-pixel grid", file, name);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty())
        return;
    // Unlike atlas loading, this replaces a frame already cached under the name, and no file
    // record is made for it.
    m_frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    m_frames.erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistName) {
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plistName);
    // If the file can no longer be resolved, the given name itself is tried as the key, which
    // matches when the caller passes the full path it was loaded from.
    auto it = m_namesByFile.find(fullPath.empty() ? plistName : fullPath);
    if (it == m_namesByFile.end())
        return;
    for (const std::string& name : it->second)
        m_frames.erase(name);
    // With the record gone, the same atlas can be loaded again.
    m_namesByFile.erase(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        // A count of 1 means that the reference held by this map entry is the only one left.
        if (it->second->getReferenceCount() == 1)
            it = m_frames.erase(it);
        else
            ++it;
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    m_frames.clear();
    // The file records must go together with the frames, or a later load of the same atlas would
    // return early and add nothing.
    m_namesByFile.clear();
}

} // namespace engine
