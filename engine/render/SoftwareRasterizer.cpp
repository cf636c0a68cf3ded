// Records the draws of a frame and paints them band by band: each band owns its rows, so bands
// run on several threads at once, and a band's rows stay in cache while its draws land.
#include "engine/render/SoftwareRasterizer.h"

#include "engine/base/Log.h"
#include "engine/render/RasterBand.h"
#include "engine/render/RasterChanges.h"
#include "engine/render/RasterCommand.h"
#include "engine/render/RasterDamage.h"
#include "engine/render/RasterInterior.h"
#include "engine/render/RasterWorkers.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

namespace {

// Below this many draws a flush is painted on the calling thread: waking helpers costs more.
constexpr std::size_t kMinCommandsForThreads = 4;
// Nor for a paint of less than this share of the target (one part in so many).
constexpr long long kMinShareForThreads = 8;
constexpr int kMaxThreads = 16;
// Copies smaller than this across and down are not worth searching for their opaque middle and
// visible part.
constexpr float kMinExtentSide = 64;

int defaultThreadCount() {
    if (const char* setting = std::getenv("DIFFARO_RENDER_THREADS")) {
        char* end = nullptr;
        long value = std::strtol(setting, &end, 10);
        if (end != setting && *end == '\0' && value >= 1 && value <= kMaxThreads)
            return static_cast<int>(value);
        ENGINE_LOG_WARN("RENDER: ignoring DIFFARO_RENDER_THREADS=%s (expected 1 to %d)", setting, kMaxThreads);
    }
    unsigned hardware = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(hardware, 1u, 4u));
}

// A retained run this short holds no more than the draw that covers the target: restoring it
// costs what painting it does.
constexpr std::size_t kMinRetainedDraws = 2;

bool defaultRetaining() {
    const char* setting = std::getenv("DIFFARO_RASTER_RETAIN");
    if (!setting)
        return true;
    if (std::strcmp(setting, "0") == 0)
        return false;
    if (std::strcmp(setting, "1") != 0)
        ENGINE_LOG_WARN("RENDER: ignoring DIFFARO_RASTER_RETAIN=%s (expected 0 or 1)", setting);
    return true;
}

// The draw sets every pixel of a width x height target whatever was there before.
bool replacesEverything(const RasterCommand& command, int width, int height) {
    using Op = RasterCommand::Op;
    if (command.op == Op::Clear)
        return true;
    if (command.op == Op::Convex || command.clipLeft > 0 || command.clipTop > 0 || command.clipRight < width ||
        command.clipBottom < height)
        return false;
    const RasterRect& d = command.destination;
    if (!(d.x <= 0 && d.y <= 0 && static_cast<double>(d.x) + d.w >= width && static_cast<double>(d.y) + d.h >= height))
        return false;
    bool opaqueNormal = command.blend == RasterBlend::Normal && command.color.a == 255;
    if (command.op == Op::Fill)
        return command.blend == RasterBlend::Replace || opaqueNormal;
    return command.source.w > 0 && command.source.h > 0 &&
           (command.blend == RasterBlend::Replace || (opaqueNormal && command.image.opaque));
}

// How many draws a and b begin with alike.
std::size_t leadingMatch(const std::vector<RasterCommand>& a, const std::vector<RasterCommand>& b) {
    std::size_t count = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i < count && a[i].drawsLike(b[i]))
        ++i;
    return i;
}

// Every rasteriser alive, so a texture about to change can have its pending draws painted.
std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<SoftwareRasterizer*>& registry() {
    static std::vector<SoftwareRasterizer*> rasterizers;
    return rasterizers;
}

int clampRow(double row, int least, int most) {
    if (!(row > least)) // also NaN
        return least;
    if (row >= most)
        return most;
    return static_cast<int>(row);
}

} // namespace

SoftwareRasterizer::SoftwareRasterizer()
    : m_threadCount(defaultThreadCount()), m_paintDamage(std::make_unique<RasterDamage>()),
      m_frameDamage(std::make_unique<RasterDamage>()), m_changedDamage(std::make_unique<RasterDamage>()),
      m_changes(std::make_unique<RasterChanges>()), m_retaining(defaultRetaining()) {
    std::lock_guard<std::mutex> lock(registryMutex());
    registry().push_back(this);
}

SoftwareRasterizer::~SoftwareRasterizer() {
    std::lock_guard<std::mutex> lock(registryMutex());
    auto& all = registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void SoftwareRasterizer::setThreadCount(int threads) {
    threads = std::clamp(threads, 1, kMaxThreads);
    if (threads == m_threadCount)
        return;
    m_threadCount = threads;
    m_workers.reset();
}

bool SoftwareRasterizer::canDrawInto(const SDL_Surface* target) {
    // XRGB8888 has the same layout; whoever shows it ignores the alpha byte.
    return target &&
           (target->format->format == SDL_PIXELFORMAT_ARGB8888 || target->format->format == SDL_PIXELFORMAT_RGB888);
}

void SoftwareRasterizer::setTarget(SDL_Surface* target) {
    m_target = canDrawInto(target) ? target : nullptr;
    m_width = m_target ? m_target->w : 0;
    m_height = m_target ? m_target->h : 0;
    m_commands.clear();
    m_pictures.clear();
    m_frame.clear();
    m_previous.clear();
    m_invalid = true;
    m_paintDamage->reset(m_width, m_height);
    m_frameDamage->reset(m_width, m_height);
    m_changedDamage->reset(m_width, m_height);
    int bandCount = (m_height + kBandRows - 1) / kBandRows;
    m_bandHeld.assign(static_cast<std::size_t>(bandCount), 0);
    m_bandRestored.assign(static_cast<std::size_t>(bandCount), 0);
    m_bandSaved.assign(static_cast<std::size_t>(bandCount), 0);
    dropRetained();
    if (m_target && m_snapshot.size() != static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height))
        std::vector<std::uint32_t>().swap(m_snapshot); // made again at the new size when needed
    m_bands.resize(static_cast<std::size_t>(bandCount));
    for (int i = 0; i < bandCount; ++i) {
        if (!m_bands[static_cast<std::size_t>(i)])
            m_bands[static_cast<std::size_t>(i)] = std::make_unique<RasterBand>();
        m_bands[static_cast<std::size_t>(i)]->setTarget(m_target, i * kBandRows,
                                                        std::min(m_height, (i + 1) * kBandRows));
    }
    resetClip();
}

void SoftwareRasterizer::setClip(int left, int top, int right, int bottom) {
    m_clipLeft = std::clamp(left, 0, m_width);
    m_clipTop = std::clamp(top, 0, m_height);
    m_clipRight = std::clamp(right, m_clipLeft, m_width);
    m_clipBottom = std::clamp(bottom, m_clipTop, m_height);
}

void SoftwareRasterizer::resetClip() {
    setClip(0, 0, m_width, m_height);
}

void SoftwareRasterizer::record(Command& command, double left, double top, double right, double bottom) {
    if (!m_target)
        return;
    if (m_commands.empty() && m_workers && m_lastUsedThreads)
        m_workers->expectWork(); // a busy frame starts: helpers get ready while it is recorded
    if (command.op == Command::Op::Clear) {
        // Clearing ignores the clip, as it always has.
        command.bounds = RasterBox{0, 0, m_width, m_height};
        command.width = static_cast<float>(m_width);
        m_commands.push_back(command);
        return;
    }
    if (m_clipLeft >= m_clipRight)
        return;
    command.clipLeft = m_clipLeft;
    command.clipTop = m_clipTop;
    command.clipRight = m_clipRight;
    command.clipBottom = m_clipBottom;
    // A pixel or so of margin on every side: pixel centres are tested while painting.
    command.bounds.top = clampRow(std::floor(top) - 1, m_clipTop, m_clipBottom);
    command.bounds.bottom = clampRow(std::ceil(bottom) + 1, m_clipTop, m_clipBottom);
    command.bounds.left = clampRow(std::floor(left) - 1, m_clipLeft, m_clipRight);
    command.bounds.right = clampRow(std::ceil(right) + 1, m_clipLeft, m_clipRight);
    if (command.bounds.top >= command.bounds.bottom || command.bounds.left >= command.bounds.right)
        return;
    command.width = std::clamp(command.width, 0.0f, static_cast<float>(m_clipRight - m_clipLeft));
    if (command.hasImage)
        notePicture(command.image);
    m_commands.push_back(command);
}

void SoftwareRasterizer::notePicture(const RasterImage& image) {
    if (std::find(m_pictures.rbegin(), m_pictures.rend(), image.pixels) == m_pictures.rend())
        m_pictures.push_back(image.pixels);
}

void SoftwareRasterizer::clear(Color4B color) {
    Command command;
    command.op = Command::Op::Clear;
    command.color = color;
    record(command, 0, 0, m_width, m_height);
}

void SoftwareRasterizer::fillRect(const RasterRect& destination, Color4B color, RasterBlend blend) {
    Command command;
    command.op = Command::Op::Fill;
    command.destination = destination;
    command.width = destination.w;
    command.color = color;
    command.blend = blend;
    record(command, destination.x, destination.y, static_cast<double>(destination.x) + destination.w,
           static_cast<double>(destination.y) + destination.h);
}

void SoftwareRasterizer::copyRect(const RasterImage& image, const RasterRect& source, const RasterRect& destination,
                                  bool flipX, bool flipY, Color4B tint, RasterBlend blend) {
    if (!image.pixels || image.width <= 0 || image.height <= 0)
        return;
    Command command;
    command.op = Command::Op::Copy;
    command.hasImage = true;
    command.image = image;
    command.source = source;
    command.destination = destination;
    command.width = destination.w;
    command.flipX = flipX;
    command.flipY = flipY;
    command.color = tint;
    command.blend = blend;
    double left = destination.x, top = destination.y;
    double right = left + destination.w, bottom = top + destination.h;
    if (blend != RasterBlend::Replace && !image.opaque && !flipX && !flipY && destination.w >= kMinExtentSide &&
        destination.h >= kMinExtentSide) {
        const Extent& extent = extentOf(image, source);
        if (blend == RasterBlend::Normal && tint.a == 255 && extent.opaque.left < extent.opaque.right)
            command.opaqueInside = raster::pixelsSampling(extent.opaque, source, destination);
        // Clear texels leave what lies beneath as it is: the copy touches only what its visible
        // part reaches (a shine moving over a title changes a narrow band, not the title's box).
        RasterBox reach = raster::pixelsReaching(extent.visible, source, destination);
        if (extent.visible.left >= extent.visible.right)
            return;
        left = std::max(left, static_cast<double>(reach.left));
        top = std::max(top, static_cast<double>(reach.top));
        right = std::min(right, static_cast<double>(reach.right));
        bottom = std::min(bottom, static_cast<double>(reach.bottom));
        if (left >= right || top >= bottom)
            return;
    }
    record(command, left, top, right, bottom);
}

const SoftwareRasterizer::Extent& SoftwareRasterizer::extentOf(const RasterImage& image, const RasterRect& source) {
    // Texels any sample of the copy may read: the sampler keeps to these.
    RasterBox texels{static_cast<int>(std::floor(source.x + 1e-3)), static_cast<int>(std::floor(source.y + 1e-3)),
                     static_cast<int>(std::ceil(static_cast<double>(source.x) + source.w - 1e-3)),
                     static_cast<int>(std::ceil(static_cast<double>(source.y) + source.h - 1e-3))};
    auto same = [](const RasterBox& a, const RasterBox& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    auto known = std::find_if(m_extents.begin(), m_extents.end(), [&](const Extent& extent) {
        return extent.pixels == image.pixels && same(extent.texels, texels);
    });
    if (known != m_extents.end())
        return *known;
    m_extents.push_back(
        Extent{image.pixels, texels, raster::opaqueInterior(image, texels), raster::visibleBounds(image, texels)});
    return m_extents.back();
}

void SoftwareRasterizer::drawTriangle(const RasterImage* image, const RasterVertex corners[3], RasterBlend blend) {
    drawShape(image, corners, 3, blend);
}

void SoftwareRasterizer::drawParallelogram(const RasterImage* image, const RasterVertex corners[4], RasterBlend blend) {
    drawShape(image, corners, 4, blend);
}

void SoftwareRasterizer::drawShape(const RasterImage* image, const RasterVertex* corners, int count,
                                   RasterBlend blend) {
    if (image && (!image->pixels || image->width <= 0 || image->height <= 0))
        return;
    Command command;
    command.op = Command::Op::Convex;
    command.blend = blend;
    command.hasImage = image != nullptr;
    if (image)
        command.image = *image;
    command.cornerCount = static_cast<std::uint8_t>(count);
    float top = corners[0].y, bottom = corners[0].y, left = corners[0].x, right = corners[0].x;
    for (int k = 0; k < count; ++k) {
        command.corners[k] = corners[k];
        top = std::min(top, corners[k].y);
        bottom = std::max(bottom, corners[k].y);
        left = std::min(left, corners[k].x);
        right = std::max(right, corners[k].x);
    }
    command.width = right - left;
    record(command, left, top, right, bottom);
}

void SoftwareRasterizer::paintBand(int index) {
    auto at = static_cast<std::size_t>(index);
    RasterBand& band = *m_bands[at];
    int top = index * kBandRows;
    int bottom = top + kBandRows;
    RasterBox reach{0, top, m_width, bottom};
    std::size_t held = m_retainLength > 0 ? m_bandHeld[at] : 0;
    // A copy is made of the whole band: the damage limits would leave stale pixels in it.
    bool save = m_retainSave && held < m_retainLength;
    if (m_paintBoxes && !save) {
        band.setLimits(m_paintBoxes->data(), static_cast<int>(m_paintBoxes->size()));
        reach = band.getLimitBounds();
        if (reach.left >= reach.right)
            return;
    } else {
        band.resetLimits();
    }
    std::size_t from = 0;
    if (held > 0) {
        band.restore(m_snapshot.data());
        m_bandRestored[at] = 1;
        from = held;
    }
    if (save) {
        paintCommands(band, reach, from, m_retainLength);
        band.flush();
        band.save(m_snapshot.data());
        m_bandHeld[at] = m_retainLength;
        m_bandSaved[at] = 1;
        from = m_retainLength;
    }
    paintCommands(band, reach, from, m_commands.size());
    band.flush();
}

void SoftwareRasterizer::paintCommands(RasterBand& band, const RasterBox& reach, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        const Command& command = m_commands[i];
        const RasterBox& box = command.bounds;
        if (box.bottom <= reach.top || box.top >= reach.bottom || box.right <= reach.left || box.left >= reach.right)
            continue;
        band.setClip(command.clipLeft, command.clipTop, command.clipRight, command.clipBottom);
        switch (command.op) {
        case Command::Op::Clear:
            band.clear(command.color);
            break;
        case Command::Op::Fill:
            band.fillRect(command.destination, command.color, command.blend);
            break;
        case Command::Op::Copy:
            band.copyRect(command.image, command.source, command.destination, command.flipX, command.flipY,
                          command.color, command.blend, command.opaqueInside);
            break;
        case Command::Op::Convex:
            band.drawConvex(command.hasImage ? &command.image : nullptr, command.corners, command.cornerCount,
                            command.blend);
            break;
        }
    }
}

void SoftwareRasterizer::orderBands() {
    // Each draw costs a little to set up in every band it reaches and its area in pixels.
    constexpr double kSetupCost = 64;
    std::size_t bandCount = m_bands.size();
    m_bandCosts.assign(bandCount, 0.0);
    if (m_retainLength > 0) {
        // Bringing back a band's copy costs about a quarter of painting a pixel.
        for (std::size_t band = 0; band < bandCount; ++band)
            if (m_bandHeld[band] > 0)
                m_bandCosts[band] += kBandRows * static_cast<double>(m_width) / 4;
    }
    for (std::size_t i = 0; i < m_commands.size(); ++i) {
        const Command& command = m_commands[i];
        for (int band = command.bounds.top / kBandRows; band * kBandRows < command.bounds.bottom; ++band) {
            if (i < m_bandHeld[static_cast<std::size_t>(band)] && m_retainLength > 0)
                continue; // restored, not painted
            int rows = std::min(command.bounds.bottom, (band + 1) * kBandRows) -
                       std::max(command.bounds.top, band * kBandRows);
            m_bandCosts[static_cast<std::size_t>(band)] += kSetupCost + rows * static_cast<double>(command.width);
        }
    }
    // Costliest first, so no thread is left with a heavy band at the end.
    std::stable_sort(m_jobBands.begin(), m_jobBands.end(), [this](int a, int b) {
        return m_bandCosts[static_cast<std::size_t>(a)] > m_bandCosts[static_cast<std::size_t>(b)];
    });
}

void SoftwareRasterizer::paint(const std::vector<RasterBox>* boxes) {
    m_paintBoxes = boxes;
    int bandCount = static_cast<int>(m_bands.size());
    m_jobBands.clear();
    long long area = 0;
    if (boxes) {
        for (int band = 0; band < bandCount; ++band) {
            int top = band * kBandRows, bottom = top + kBandRows;
            for (const RasterBox& box : *boxes)
                if (box.top < bottom && box.bottom > top) {
                    m_jobBands.push_back(band);
                    break;
                }
        }
        for (const RasterBox& box : *boxes)
            area += static_cast<long long>(box.right - box.left) * (box.bottom - box.top);
    } else {
        for (int band = 0; band < bandCount; ++band)
            m_jobBands.push_back(band);
        area = static_cast<long long>(m_width) * m_height;
    }
    // Waking helpers costs more than they save on a small change.
    long long minAreaForThreads = static_cast<long long>(m_width) * m_height / kMinShareForThreads;
    int jobCount = static_cast<int>(m_jobBands.size());
    m_lastUsedThreads =
        m_threadCount > 1 && jobCount > 1 && m_commands.size() >= kMinCommandsForThreads && area >= minAreaForThreads;
    if (m_lastUsedThreads) {
        if (!m_workers)
            m_workers = std::make_unique<RasterWorkers>(std::min(m_threadCount, bandCount) - 1);
        orderBands();
        std::function<void(int)> job = [this](int i) { paintBand(m_jobBands[static_cast<std::size_t>(i)]); };
        m_workers->run(jobCount, job);
    } else {
        for (int band : m_jobBands)
            paintBand(band);
    }
    m_paintBoxes = nullptr;
}

void SoftwareRasterizer::flush() {
    if (m_commands.empty())
        return;
    m_lastUsedThreads = false; // until a paint below uses them
    bool firstPaint = !m_painted;
    m_painted = true;
    if (firstPaint)
        prepareRetained();
    if (!m_damageTracking) {
        paint(nullptr);
        m_frameDamage->addWhole();
        m_changedDamage->addWhole();
    } else if (firstPaint) {
        // The frame's first paint: only where its draws differ from the last frame's.
        m_paintDamage->reset(m_width, m_height);
        if (m_invalid)
            m_paintDamage->addWhole();
        else
            m_paintDamage->compare(m_previous, m_commands);
        bool wasInvalid = m_invalid;
        m_invalid = false;
        if (!m_paintDamage->isEmpty()) {
            const std::vector<RasterBox>& boxes = m_paintDamage->boxes();
            // What a target that lost its pixels held before is of no use.
            if (!wasInvalid)
                m_changes->keep(m_target, boxes);
            paint(&boxes);
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                m_frameDamage->add(boxes[i]);
                if (wasInvalid || m_changes->changed(m_target, i))
                    m_changedDamage->add(boxes[i]);
            }
        }
    } else {
        // Draws after the first paint of a frame land over its finished pixels wherever they reach.
        paint(nullptr);
        for (const Command& command : m_commands) {
            m_frameDamage->add(command.bounds);
            m_changedDamage->add(command.bounds);
        }
    }
    if (m_retainLength > 0) {
        m_retainStats.prefix = m_retainLength;
        m_retainStats.restoredBands = static_cast<int>(std::count(m_bandRestored.begin(), m_bandRestored.end(), 1));
        m_retainStats.savedBands = static_cast<int>(std::count(m_bandSaved.begin(), m_bandSaved.end(), 1));
        m_retainLength = 0; // later paints of the frame land over its finished pixels
    }
    // The retained run is found by comparing a frame's first paint with the last frame's.
    if (m_damageTracking || (firstPaint && m_retaining)) {
        if (m_frame.empty())
            m_frame.swap(m_commands);
        else
            m_frame.insert(m_frame.end(), m_commands.begin(), m_commands.end());
    }
    m_commands.clear();
    m_pictures.clear();
}

void SoftwareRasterizer::beginFrame() {
    flush();
    m_previous.swap(m_frame);
    m_frame.clear();
    m_painted = false;
    m_frameDamage->reset(m_width, m_height);
    m_changedDamage->reset(m_width, m_height);
}

// Bands start from their copies only where the frame begins with a draw that sets every pixel:
// then a band's pixels after the run do not depend on what the target held before the frame
// (another writer, a window surface that lost its pixels, a damage-tracked frame), and the copy
// needs nothing but the draws it was made from to stay right. A picture changed under the same
// draw is marked stale by flushAllReading, and so ends the run there.
void SoftwareRasterizer::prepareRetained() {
    m_retainLength = 0;
    m_retainSave = false;
    m_retainStats = RetainStats{};
    if (!m_retaining)
        return;
    if (!replacesEverything(m_commands.front(), m_width, m_height)) {
        dropRetained();
        return;
    }
    std::size_t before = m_retained.size();
    std::size_t matched = leadingMatch(m_retained, m_commands);
    if (matched < kMinRetainedDraws) {
        dropRetained();
    } else if (matched < m_retained.size()) {
        // The run broke: copies of more than the part still shared are no use.
        m_retained.resize(matched);
        for (std::size_t& held : m_bandHeld)
            if (held > matched)
                held = 0;
    }
    // A longer run the last frame began with too: copies are made only of what two frames share,
    // so a scene changing its first draws every frame pays no copy.
    std::size_t stable = leadingMatch(m_previous, m_commands);
    if (stable >= kMinRetainedDraws && stable > m_retained.size())
        m_retained.assign(m_commands.begin(), m_commands.begin() + static_cast<std::ptrdiff_t>(stable));
    m_retainLength = m_retained.size();
    if (m_retainLength == 0)
        return;
    // Copies are made of a run as long as the last frame's only: a run that grows and shrinks
    // by turns (an animation at half the frame rate) would pay a copy, and under damage tracking
    // a whole band's paint, every frame.
    m_retainSave = m_retainLength == before;
    if (m_snapshot.empty())
        m_snapshot.resize(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height));
    std::fill(m_bandRestored.begin(), m_bandRestored.end(), 0);
    std::fill(m_bandSaved.begin(), m_bandSaved.end(), 0);
}

void SoftwareRasterizer::dropRetained() {
    m_retained.clear();
    std::fill(m_bandHeld.begin(), m_bandHeld.end(), 0);
}

void SoftwareRasterizer::setRetaining(bool on) {
    if (on == m_retaining)
        return;
    flush();
    m_retaining = on;
    dropRetained();
    if (!on)
        std::vector<std::uint32_t>().swap(m_snapshot);
}

void SoftwareRasterizer::setDamageTracking(bool on) {
    if (on == m_damageTracking)
        return;
    flush();
    m_damageTracking = on;
    m_frame.clear();
    m_previous.clear();
    m_invalid = true;
}

const std::vector<RasterBox>& SoftwareRasterizer::getFrameDamage() {
    return m_frameDamage->boxes();
}

long long SoftwareRasterizer::getFrameDamageArea() {
    return m_frameDamage->area();
}

const std::vector<RasterBox>& SoftwareRasterizer::getChangedDamage() {
    return m_changedDamage->boxes();
}

void SoftwareRasterizer::markStale(const void* pixels) {
    for (std::vector<Command>* list : {&m_frame, &m_previous, &m_retained})
        for (Command& command : *list)
            if (command.hasImage && command.image.pixels == pixels)
                command.stale = true;
}

void SoftwareRasterizer::flushAllReading(const void* pixels) {
    if (!pixels)
        return;
    std::lock_guard<std::mutex> lock(registryMutex());
    for (SoftwareRasterizer* rasterizer : registry()) {
        if (std::find(rasterizer->m_pictures.begin(), rasterizer->m_pictures.end(), pixels) !=
            rasterizer->m_pictures.end())
            rasterizer->flush();
        rasterizer->markStale(pixels);
        auto& extents = rasterizer->m_extents;
        extents.erase(std::remove_if(extents.begin(), extents.end(),
                                     [pixels](const Extent& extent) { return extent.pixels == pixels; }),
                      extents.end());
    }
}

} // namespace engine
