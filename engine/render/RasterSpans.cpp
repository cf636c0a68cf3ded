// The per-pixel loops of the software rasteriser, one instantiation per blend mode and colour
// kind so that they carry no calls or mode tests. Pixels go four at a time in portable vector
// types (SSE2 or NEON), channel pairs in 16-bit lanes so that products fit.
#include "engine/render/RasterSpans.h"

#include "engine/base/BitCast.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The same arithmetic eight pixels at a time, compiled for AVX2 function by function and taken
// only where the processor has it: the build itself stays baseline x86-64.
#define DIFFARO_WIDE_SPANS 1
#include <immintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace engine::raster {

namespace {

constexpr uint32_t kRedBlue = 0x00ff00ffu;
constexpr uint32_t kGreen = 0x0000ff00u;

// Channel-wise product with a tint, t = 255 leaving the channel as it is.
inline uint32_t modulate(uint32_t p, uint32_t t) {
    uint32_t a = ((p >> 24) * ((t >> 24) + 1)) >> 8;
    uint32_t r = (((p >> 16) & 255u) * (((t >> 16) & 255u) + 1)) >> 8;
    uint32_t g = (((p >> 8) & 255u) * (((t >> 8) & 255u) + 1)) >> 8;
    uint32_t b = ((p & 255u) * ((t & 255u) + 1)) >> 8;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

template <RasterBlend B> inline void put(uint32_t& d, uint32_t s) {
    if constexpr (B == RasterBlend::Replace) {
        d = s;
    } else {
        uint32_t a = s >> 24;
        if (a == 0)
            return;
        if constexpr (B == RasterBlend::Normal) {
            if (a == 255) {
                d = s;
                return;
            }
            uint32_t w = a + (a >> 7); // 0..256
            uint32_t keep = 256 - w;
            uint32_t dst = d;
            uint32_t rb = (((s & kRedBlue) * w + (dst & kRedBlue) * keep) >> 8) & kRedBlue;
            uint32_t g = (((s & kGreen) * w + (dst & kGreen) * keep) >> 8) & kGreen;
            // Source alpha counts as 255 in the product, as the four-pixel loops count it.
            uint32_t alpha = (255u * w + (dst >> 24) * keep) >> 8;
            d = (alpha << 24) | rb | g;
        } else {
            uint32_t w = a + (a >> 7);
            uint32_t dst = d;
            uint32_t rb = (dst & kRedBlue) + ((((s & kRedBlue) * w) >> 8) & kRedBlue);
            uint32_t g = (dst & kGreen) + ((((s & kGreen) * w) >> 8) & kGreen);
            // Saturate: a carry out of a channel turns that channel to 255.
            uint32_t carry = rb & 0x01000100u;
            rb = (rb | (carry - (carry >> 8))) & kRedBlue;
            g = g > kGreen ? kGreen : g;
            d = (dst & 0xff000000u) | rb | g;
        }
    }
}

inline uint32_t shadedColor(const int32_t c[4]) {
    auto channel = [](int32_t value) { return static_cast<uint32_t>(std::clamp(value >> 16, 0, 255)); };
    return (channel(c[0]) << 24) | (channel(c[1]) << 16) | (channel(c[2]) << 8) | channel(c[3]);
}

typedef uint32_t Pixels4 __attribute__((vector_size(16)));
typedef std::uint16_t Lanes8 __attribute__((vector_size(16)));

inline Pixels4 load4(const uint32_t* p) {
    Pixels4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store4(uint32_t* p, Pixels4 v) {
    std::memcpy(p, &v, sizeof v);
}

// The four alphas all 0 (mask 0) or all 255.
inline bool alphasAre(Pixels4 p, uint32_t all) {
#ifdef __SSE2__
    // One compare and one mask move: cheaper than moving both halves out of the vector.
    __m128i alphas = _mm_and_si128(bitCast<__m128i>(p), _mm_set1_epi32(static_cast<int>(0xff000000u)));
    __m128i expected = all ? _mm_set1_epi32(static_cast<int>(0xff000000u)) : _mm_setzero_si128();
    return _mm_movemask_epi8(_mm_cmpeq_epi32(alphas, expected)) == 0xffff;
#else
    std::uint64_t half[2];
    std::memcpy(half, &p, sizeof half);
    constexpr std::uint64_t kAlphas = 0xff000000ff000000ull;
    std::uint64_t expected = all ? kAlphas : 0;
    return ((half[0] & kAlphas) == expected) && ((half[1] & kAlphas) == expected);
#endif
}

inline Pixels4 joinPairs(Lanes8 redBlue, Lanes8 alphaGreen) {
    return bitCast<Pixels4>(redBlue) | (bitCast<Pixels4>(alphaGreen) << 8);
}

inline Lanes8 redBlueOf(Pixels4 p) {
    Pixels4 masked = p & kRedBlue;
    return bitCast<Lanes8>(masked);
}

inline Lanes8 alphaGreenOf(Pixels4 p) {
    Pixels4 masked = (p >> 8) & kRedBlue;
    return bitCast<Lanes8>(masked);
}

// Each pixel's alpha as a 0..256 weight in both of its pair lanes.
inline Lanes8 weightsOf(Pixels4 p) {
    Pixels4 a = p >> 24;
    Pixels4 w = a + (a >> 7);
    w |= w << 16;
    return bitCast<Lanes8>(w);
}

// A tint as pair-lane factors (channel + 1, so 255 keeps the channel).
struct Tint4 {
    Lanes8 redBlue;
    Lanes8 alphaGreen;
};

inline Tint4 tintOf(uint32_t t) {
    uint32_t rb = ((((t >> 16) & 255u) + 1) << 16) | ((t & 255u) + 1);
    uint32_t ag = (((t >> 24) + 1) << 16) | (((t >> 8) & 255u) + 1);
    Pixels4 rb4 = Pixels4{} + rb;
    Pixels4 ag4 = Pixels4{} + ag;
    return Tint4{bitCast<Lanes8>(rb4), bitCast<Lanes8>(ag4)};
}

inline Pixels4 modulate4(Pixels4 p, const Tint4& t) {
    return joinPairs((redBlueOf(p) * t.redBlue) >> 8, (alphaGreenOf(p) * t.alphaGreen) >> 8);
}

// Additive sum of a source's red-blue and green pairs (alpha lanes 0), weighted by w, onto d;
// each sum (at most 510) saturates to 255 and d's alpha stays.
inline Pixels4 addWeighted(Pixels4 d, Lanes8 redBlue, Lanes8 green, Lanes8 w) {
    Lanes8 rb = redBlueOf(d) + ((redBlue * w) >> 8);
    Lanes8 ag = alphaGreenOf(d) + ((green * w) >> 8);
    const Lanes8 most = Lanes8{} + std::uint16_t{255};
    return joinPairs(rb > most ? most : rb, ag > most ? most : ag);
}

// modulate4 then an additive blend4, kept in channel pairs rather than joined and split again.
inline Pixels4 addTinted4(Pixels4 p, const Tint4& t, Pixels4 d) {
    Lanes8 rb = (redBlueOf(p) * t.redBlue) >> 8;
    Pixels4 ag = bitCast<Pixels4>((alphaGreenOf(p) * t.alphaGreen) >> 8);
    Pixels4 a = ag >> 16;
    Pixels4 w = a + (a >> 7);
    return addWeighted(d, rb, bitCast<Lanes8>(ag & 0xffffu), bitCast<Lanes8>(w | (w << 16)));
}

// SkipClearTest: the caller has tested for four clear pixels already. The test is a shortcut
// only: clear pixels blend to the destination either way.
template <RasterBlend B, bool SkipClearTest = false> inline Pixels4 blend4(Pixels4 s, Pixels4 d) {
    if constexpr (B == RasterBlend::Replace) {
        return s;
    } else {
        if (!SkipClearTest && alphasAre(s, 0))
            return d;
        if constexpr (B == RasterBlend::Normal)
            if (alphasAre(s, 255))
                return s; // before the weights: opaque blocks need none
        Lanes8 w = weightsOf(s);
        if constexpr (B == RasterBlend::Normal) {
            Lanes8 keep = Lanes8{} + std::uint16_t{256} - w;
            // Source alpha counts as 255 in its lane: the result is a + dstA * (1 - a).
            Pixels4 full = s | 0xff000000u;
            Lanes8 rb = (redBlueOf(full) * w + redBlueOf(d) * keep) >> 8;
            Lanes8 ag = (alphaGreenOf(full) * w + alphaGreenOf(d) * keep) >> 8;
            return joinPairs(rb, ag);
        } else {
            Pixels4 greenOnly = s & 0x0000ff00u; // alpha stays the destination's
            return addWeighted(d, redBlueOf(s), alphaGreenOf(greenOnly), w);
        }
    }
}

#ifdef DIFFARO_WIDE_SPANS
#define DIFFARO_AVX2 __attribute__((target("avx2")))

bool wideAtStart() {
    const char* setting = std::getenv("DIFFARO_RASTER_SSE2");
    if (setting && *setting && std::strcmp(setting, "0") != 0)
        return false;
    return __builtin_cpu_supports("avx2");
}

std::atomic<bool>& wideFlag() {
    static std::atomic<bool> wide{wideAtStart()};
    return wide;
}

inline bool wide() {
    return wideFlag().load(std::memory_order_relaxed);
}

DIFFARO_AVX2 inline __m256i splat8(uint32_t value) {
    return _mm256_set1_epi32(static_cast<int>(value));
}

DIFFARO_AVX2 inline __m256i redBlueOf8(__m256i p) {
    return _mm256_and_si256(p, splat8(kRedBlue));
}

DIFFARO_AVX2 inline __m256i alphaGreenOf8(__m256i p) {
    return _mm256_and_si256(_mm256_srli_epi32(p, 8), splat8(kRedBlue));
}

DIFFARO_AVX2 inline __m256i joinPairs8(__m256i redBlue, __m256i alphaGreen) {
    return _mm256_or_si256(redBlue, _mm256_slli_epi32(alphaGreen, 8));
}

// Alpha a as the weight a + a / 128 (0..256) in both pair lanes of its pixel.
DIFFARO_AVX2 inline __m256i weightsOf8(__m256i alphas) {
    __m256i w = _mm256_add_epi32(alphas, _mm256_srli_epi32(alphas, 7));
    return _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
}

DIFFARO_AVX2 inline bool allClear8(__m256i p) {
    return _mm256_testz_si256(p, splat8(0xff000000u)) != 0;
}

DIFFARO_AVX2 inline bool allOpaque8(__m256i p) {
    return _mm256_testc_si256(p, splat8(0xff000000u)) != 0;
}

// blend4<Normal> for eight pixels; clear and opaque pixels come out as its shortcuts give them.
DIFFARO_AVX2 inline __m256i normal8(__m256i s, __m256i d) {
    __m256i w = weightsOf8(_mm256_srli_epi32(s, 24));
    __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(256), w);
    __m256i full = _mm256_or_si256(s, splat8(0xff000000u));
    __m256i rb = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(redBlueOf8(full), w), _mm256_mullo_epi16(redBlueOf8(d), keep)), 8);
    __m256i ag = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(alphaGreenOf8(full), w), _mm256_mullo_epi16(alphaGreenOf8(d), keep)), 8);
    return joinPairs8(rb, ag);
}

// addTinted4 for eight pixels.
DIFFARO_AVX2 inline __m256i addTinted8(__m256i p, __m256i tintRedBlue, __m256i tintAlphaGreen, __m256i d) {
    __m256i rb = _mm256_srli_epi16(_mm256_mullo_epi16(redBlueOf8(p), tintRedBlue), 8);
    __m256i ag = _mm256_srli_epi16(_mm256_mullo_epi16(alphaGreenOf8(p), tintAlphaGreen), 8);
    __m256i w = weightsOf8(_mm256_srli_epi32(ag, 16));
    __m256i green = _mm256_and_si256(ag, splat8(0xffffu));
    __m256i sumRb = _mm256_add_epi16(redBlueOf8(d), _mm256_srli_epi16(_mm256_mullo_epi16(rb, w), 8));
    __m256i sumAg = _mm256_add_epi16(alphaGreenOf8(d), _mm256_srli_epi16(_mm256_mullo_epi16(green, w), 8));
    // Sums above 255 (at most 510) saturate, as in addWeighted.
    const __m256i most = _mm256_set1_epi16(255);
    return joinPairs8(_mm256_min_epu16(sumRb, most), _mm256_min_epu16(sumAg, most));
}

// A 1:1 row of an untinted picture in normal blending, eight pixels a step; returns how many
// pixels it drew (the rest are fewer than eight).
DIFFARO_AVX2 int normalRow8(uint32_t* d, const uint32_t* src, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if (allClear8(s))
            continue;
        auto* out = reinterpret_cast<__m256i*>(d + i);
        _mm256_storeu_si256(out, allOpaque8(s) ? s : normal8(s, _mm256_loadu_si256(out)));
    }
    return i;
}

// What a tinted picture added eight texels a step keeps from row to row: coordinates are clamped
// to the bounds as Sampler::clamped does, then y * row length + x in one multiply-add of 16-bit
// halves, so bounds and row length must fit in 15 bits (wideAddTintedFits).
struct AddTinted8 {
    __m256i laneU, laneV; // lane k's offset from the row's start: k * du, k * dv
    __m256i stepU, stepV; // eight pixels' worth
    __m256i minX, maxX, minY, maxY;
    __m256i factors; // row length in the high 16 bits of each lane, 1 in the low
    __m256i tintRedBlue, tintAlphaGreen;
    const int* base;
};

DIFFARO_AVX2 inline AddTinted8 addTinted8For(const Sampler& sampler, const SpanState& state) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const uint32_t color = state.color;
    return AddTinted8{_mm256_mullo_epi32(lanes, _mm256_set1_epi32(state.du)),
                      _mm256_mullo_epi32(lanes, _mm256_set1_epi32(state.dv)),
                      _mm256_slli_epi32(_mm256_set1_epi32(state.du), 3),
                      _mm256_slli_epi32(_mm256_set1_epi32(state.dv), 3),
                      _mm256_set1_epi32(sampler.minX),
                      _mm256_set1_epi32(sampler.maxX),
                      _mm256_set1_epi32(sampler.minY),
                      _mm256_set1_epi32(sampler.maxY),
                      _mm256_set1_epi32(((sampler.pitch / 4) << 16) | 1),
                      splat8(((((color >> 16) & 255u) + 1) << 16) | ((color & 255u) + 1)),
                      splat8((((color >> 24) + 1) << 16) | (((color >> 8) & 255u) + 1)),
                      reinterpret_cast<const int*>(sampler.pixels)};
}

// One row of n pixels at d from (u, v). The last one to seven pixels are masked: nothing past
// the row is read or written.
DIFFARO_AVX2 inline void addTintedRow8(const AddTinted8& k, uint32_t* d, int n, int32_t u, int32_t v) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i at = _mm256_add_epi32(_mm256_set1_epi32(u), k.laneU);
    __m256i atV = _mm256_add_epi32(_mm256_set1_epi32(v), k.laneV);
    for (int i = 0; i < n; i += 8) {
        __m256i x = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(at, 16), k.minX), k.maxX);
        __m256i y = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(atV, 16), k.minY), k.maxY);
        __m256i index = _mm256_madd_epi16(_mm256_or_si256(x, _mm256_slli_epi32(y, 16)), k.factors);
        at = _mm256_add_epi32(at, k.stepU);
        atV = _mm256_add_epi32(atV, k.stepV);
        auto* out = reinterpret_cast<__m256i*>(d + i);
        if (i + 8 <= n) {
            __m256i texels = _mm256_i32gather_epi32(k.base, index, 4);
            if (!allClear8(texels))
                _mm256_storeu_si256(out, addTinted8(texels, k.tintRedBlue, k.tintAlphaGreen, _mm256_loadu_si256(out)));
            continue;
        }
        __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), lanes);
        __m256i texels = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), k.base, index, mask, 4);
        auto* outInts = reinterpret_cast<int*>(d + i);
        __m256i sum = addTinted8(texels, k.tintRedBlue, k.tintAlphaGreen, _mm256_maskload_epi32(outInts, mask));
        _mm256_maskstore_epi32(outInts, mask, sum);
    }
}

// Any row of a tinted picture added to the target, eight texels gathered a step.
DIFFARO_AVX2 void addTintedSpan8(uint32_t* d, int n, const Sampler& sampler, const SpanState& state) {
    addTintedRow8(addTinted8For(sampler, state), d, n, state.u, state.v);
}

// A shape's rows of a tinted picture added to the target: the set-up is the shape's, once.
DIFFARO_AVX2 void addTintedRows8(const SpanRow* rows, int count, const Sampler& sampler, const SpanState& state) {
    const AddTinted8 k = addTinted8For(sampler, state);
    for (int i = 0; i < count; ++i)
        addTintedRow8(k, rows[i].pixels, rows[i].count, rows[i].u, rows[i].v);
}

// The bounds and row length the index arithmetic of addTintedSpan8 takes.
inline bool wideAddTintedFits(const Sampler& sampler) {
    return sampler.pitch % 4 == 0 && sampler.pitch / 4 < 32768 && sampler.minX >= 0 && sampler.minY >= 0 &&
           sampler.maxX < 32768 && sampler.maxY < 32768;
}

// One colour blended over a row, eight pixels a step; returns how many pixels it drew (the rest
// are fewer than eight). normal8 gives what blend4 gives, its shortcuts included.
DIFFARO_AVX2 int normalSolid8(uint32_t* d, int n, uint32_t color) {
    const __m256i s = splat8(color);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        auto* out = reinterpret_cast<__m256i*>(d + i);
        _mm256_storeu_si256(out, normal8(s, _mm256_loadu_si256(out)));
    }
    return i;
}

// lerp4 for eight pixels: weights f (0..255) in both pair lanes of each pixel.
DIFFARO_AVX2 inline __m256i lerp8(__m256i a, __m256i b, __m256i f) {
    __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(256), f);
    __m256i rb = _mm256_add_epi16(_mm256_mullo_epi16(redBlueOf8(a), keep), _mm256_mullo_epi16(redBlueOf8(b), f));
    __m256i ag = _mm256_add_epi16(_mm256_mullo_epi16(alphaGreenOf8(a), keep), _mm256_mullo_epi16(alphaGreenOf8(b), f));
    return joinPairs8(_mm256_srli_epi16(rb, 8), _mm256_srli_epi16(ag, 8));
}

// blend4<Additive> for eight pixels: d's alpha stays.
DIFFARO_AVX2 inline __m256i additive8(__m256i s, __m256i d) {
    __m256i w = weightsOf8(_mm256_srli_epi32(s, 24));
    __m256i green = _mm256_and_si256(alphaGreenOf8(s), splat8(0xffffu));
    __m256i sumRb = _mm256_add_epi16(redBlueOf8(d), _mm256_srli_epi16(_mm256_mullo_epi16(redBlueOf8(s), w), 8));
    __m256i sumAg = _mm256_add_epi16(alphaGreenOf8(d), _mm256_srli_epi16(_mm256_mullo_epi16(green, w), 8));
    const __m256i most = _mm256_set1_epi16(255);
    return joinPairs8(_mm256_min_epu16(sumRb, most), _mm256_min_epu16(sumAg, most));
}

// The eight-pixel steps of drawBilinearSpan from pixel 0 at u, columns clamped to [minX, maxX]
// as its four-pixel blocks clamp them; returns how many pixels it drew, a multiple of eight.
// The same arithmetic as the four-pixel loops, lane for lane.
template <RasterBlend B, bool Tinted>
DIFFARO_AVX2 int bilinearRow8(uint32_t* d, int n, const uint32_t* row0, const uint32_t* row1, int32_t u, int32_t du,
                              uint32_t fy, uint32_t color, int32_t minX, int32_t maxX) {
    const __m256i low = _mm256_set1_epi32(minX), high = _mm256_set1_epi32(maxX);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i at = _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(du)));
    const __m256i step = _mm256_slli_epi32(_mm256_set1_epi32(du), 3);
    const __m256i fy8 = splat8(fy | (fy << 16));
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i tintRedBlue = splat8(((((color >> 16) & 255u) + 1) << 16) | ((color & 255u) + 1));
    const __m256i tintAlphaGreen = splat8((((color >> 24) + 1) << 16) | (((color >> 8) & 255u) + 1));
    const auto* top = reinterpret_cast<const int*>(row0);
    const auto* bottom = reinterpret_cast<const int*>(row1);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i column = _mm256_srai_epi32(at, 16);
        __m256i x0 = _mm256_min_epi32(_mm256_max_epi32(column, low), high);
        __m256i x1 = _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(column, one), low), high);
        __m256i f = _mm256_and_si256(_mm256_srli_epi32(at, 8), splat8(255));
        f = _mm256_or_si256(f, _mm256_slli_epi32(f, 16));
        at = _mm256_add_epi32(at, step);
        __m256i upper = lerp8(_mm256_i32gather_epi32(top, x0, 4), _mm256_i32gather_epi32(top, x1, 4), f);
        __m256i lower = lerp8(_mm256_i32gather_epi32(bottom, x0, 4), _mm256_i32gather_epi32(bottom, x1, 4), f);
        __m256i p = lerp8(upper, lower, fy8);
        if constexpr (Tinted)
            p = joinPairs8(_mm256_srli_epi16(_mm256_mullo_epi16(redBlueOf8(p), tintRedBlue), 8),
                           _mm256_srli_epi16(_mm256_mullo_epi16(alphaGreenOf8(p), tintAlphaGreen), 8));
        auto* out = reinterpret_cast<__m256i*>(d + i);
        if (allClear8(p))
            continue;
        if constexpr (B == RasterBlend::Additive)
            _mm256_storeu_si256(out, additive8(p, _mm256_loadu_si256(out)));
        else
            _mm256_storeu_si256(out, normal8(p, _mm256_loadu_si256(out)));
    }
    return i;
}
#endif

template <RasterBlend B, Kind K> void drawSpan(uint32_t* d, int n, const Sampler& sampler, const SpanState& state) {
    // Fields copied one by one: a whole-struct copy right after the caller's per-row stores
    // would stall on store forwarding.
    int32_t u = state.u, v = state.v;
    const int32_t du = state.du, dv = state.dv;
    const uint32_t color = state.color;
    int32_t c[4] = {state.c[0], state.c[1], state.c[2], state.c[3]};
    const int32_t dc[4] = {state.dc[0], state.dc[1], state.dc[2], state.dc[3]};
    int i = 0;
    if constexpr (K == Kind::Solid) {
        if constexpr (B == RasterBlend::Replace) {
            std::fill_n(d, n, color);
            return;
        }
#ifdef DIFFARO_WIDE_SPANS
        if constexpr (B == RasterBlend::Normal)
            if (wide())
                i = normalSolid8(d, n, color);
#endif
        Pixels4 color4 = Pixels4{} + color;
        for (; i + 4 <= n; i += 4)
            store4(d + i, blend4<B>(color4, load4(d + i)));
        for (; i < n; ++i)
            put<B>(d[i], color);
    } else if constexpr (K == Kind::SolidShaded) {
        for (; i < n; ++i) {
            put<B>(d[i], shadedColor(c));
            for (int k = 0; k < 4; ++k)
                c[k] += dc[k];
        }
    } else if constexpr (K == Kind::TextureShaded) {
        for (; i < n; ++i) {
            put<B>(d[i], modulate(sampler.clamped(u, v), shadedColor(c)));
            for (int k = 0; k < 4; ++k)
                c[k] += dc[k];
            u += du;
            v += dv;
        }
    } else {
        constexpr bool kTinted = K == Kind::TextureTinted;
#ifdef DIFFARO_WIDE_SPANS
        if constexpr (B == RasterBlend::Additive && kTinted)
            if (wide() && wideAddTintedFits(sampler)) {
                addTintedSpan8(d, n, sampler, state);
                return;
            }
#endif
        Tint4 tint = tintOf(color);
        auto finish = [&](uint32_t* out, Pixels4 texels) {
            // Four clear texels blend to nothing: the soft edges of particles and round pictures.
            if constexpr (B != RasterBlend::Replace)
                if (alphasAre(texels, 0))
                    return;
            Pixels4 p = texels;
            if constexpr (kTinted && B == RasterBlend::Additive) {
                store4(out, addTinted4(p, tint, load4(out)));
                return;
            }
            if constexpr (kTinted)
                p = modulate4(p, tint);
            store4(out, blend4<B, true>(p, load4(out)));
        };
        // Four named loads, built from registers: lanes stored one by one and reloaded stall.
        auto clampedBlock = [&](uint32_t* out) {
            uint32_t t0 = sampler.clamped(u, v);
            uint32_t t1 = sampler.clamped(u + du, v + dv);
            uint32_t t2 = sampler.clamped(u + 2 * du, v + 2 * dv);
            uint32_t t3 = sampler.clamped(u + 3 * du, v + 3 * dv);
            u += 4 * du;
            v += 4 * dv;
            finish(out, Pixels4{t0, t1, t2, t3});
        };
        int32_t x0 = u >> 16;
        int32_t y0 = v >> 16;
        if (du == 65536 && dv == 0 && x0 >= sampler.minX && x0 + n - 1 <= sampler.maxX && y0 >= sampler.minY &&
            y0 <= sampler.maxY) {
            // A 1:1 row inside the picture reads texels in order: no clamping, no stepping.
            const uint32_t* src = &sampler.raw(x0, y0);
            if constexpr (B == RasterBlend::Replace && !kTinted) {
                // Texels are in the target's order: the backdrop's rows are plain copies.
                std::memcpy(d, src, static_cast<std::size_t>(n) * sizeof(uint32_t));
                return;
            }
#ifdef DIFFARO_WIDE_SPANS
            if constexpr (B == RasterBlend::Normal && !kTinted)
                if (wide())
                    i = normalRow8(d, src, n);
#endif
            for (; i + 4 <= n; i += 4)
                finish(d + i, load4(src + i));
            u += i * 65536;
        } else {
            // Rotated rows: when both ends fall inside the bounds every texel between does too.
            auto inside = [&](std::int64_t atU, std::int64_t atV) {
                return (atU >> 16) >= sampler.minX && (atU >> 16) <= sampler.maxX && (atV >> 16) >= sampler.minY &&
                       (atV >> 16) <= sampler.maxY;
            };
            std::int64_t last = n - 1;
            if (n > 0 && inside(u, v) && inside(u + last * du, v + last * dv)) {
#ifdef __SSE2__
                // Four texel indices at once, y * row length + x in one multiply-add of 16-bit
                // halves: rows, columns and the row length must fit in 15 bits.
                const int32_t rowLength = sampler.pitch / 4;
                if (sampler.pitch % 4 == 0 && rowLength < 32768 && sampler.maxX < 32768 && sampler.maxY < 32768) {
                    const auto* base = reinterpret_cast<const uint32_t*>(sampler.pixels);
                    __m128i at = _mm_setr_epi32(u, u + du, u + 2 * du, u + 3 * du);
                    __m128i atV = _mm_setr_epi32(v, v + dv, v + 2 * dv, v + 3 * dv);
                    const __m128i step = _mm_set1_epi32(4 * du), stepV = _mm_set1_epi32(4 * dv);
                    const __m128i factors = _mm_set1_epi32((rowLength << 16) | 1);
                    for (; i + 4 <= n; i += 4) {
                        __m128i pairs =
                            _mm_or_si128(_mm_srli_epi32(at, 16), _mm_slli_epi32(_mm_srai_epi32(atV, 16), 16));
                        __m128i index = _mm_madd_epi16(pairs, factors);
                        uint32_t t0 = base[_mm_cvtsi128_si32(index)];
                        uint32_t t1 = base[_mm_cvtsi128_si32(_mm_shuffle_epi32(index, 0x55))];
                        uint32_t t2 = base[_mm_cvtsi128_si32(_mm_shuffle_epi32(index, 0xaa))];
                        uint32_t t3 = base[_mm_cvtsi128_si32(_mm_shuffle_epi32(index, 0xff))];
                        at = _mm_add_epi32(at, step);
                        atV = _mm_add_epi32(atV, stepV);
                        finish(d + i, Pixels4{t0, t1, t2, t3});
                    }
                    u = _mm_cvtsi128_si32(at);
                    v = _mm_cvtsi128_si32(atV);
                }
#endif
                for (; i + 4 <= n; i += 4) {
                    uint32_t t0 = sampler.raw(u >> 16, v >> 16);
                    uint32_t t1 = sampler.raw((u + du) >> 16, (v + dv) >> 16);
                    uint32_t t2 = sampler.raw((u + 2 * du) >> 16, (v + 2 * dv) >> 16);
                    uint32_t t3 = sampler.raw((u + 3 * du) >> 16, (v + 3 * dv) >> 16);
                    u += 4 * du;
                    v += 4 * dv;
                    finish(d + i, Pixels4{t0, t1, t2, t3});
                }
            }
            for (; i + 4 <= n; i += 4)
                clampedBlock(d + i);
        }
        // The last one to three pixels go through a scratch block: same arithmetic, no reads
        // or writes past the span.
        if (i < n) {
            uint32_t scratch[4] = {0, 0, 0, 0};
            std::size_t bytes = static_cast<std::size_t>(n - i) * sizeof(uint32_t);
            std::memcpy(scratch, d + i, bytes);
            clampedBlock(scratch);
            std::memcpy(d + i, scratch, bytes);
        }
    }
}

// Packed interpolation of four texel pairs, weights per pixel in both pair lanes (0..255).
inline Pixels4 lerp4(Pixels4 a, Pixels4 b, Lanes8 f) {
    Lanes8 keep = Lanes8{} + std::uint16_t{256} - f;
    return joinPairs((redBlueOf(a) * keep + redBlueOf(b) * f) >> 8,
                     (alphaGreenOf(a) * keep + alphaGreenOf(b) * f) >> 8);
}

// Bilinear row of a scaled rectangle: v is fixed for the row, so its two source rows are too.
template <RasterBlend B, bool Tinted>
void drawBilinearSpan(uint32_t* d, int n, const Sampler& sampler, const SpanState& state) {
    int32_t u = state.u;
    const int32_t v = state.v, du = state.du;
    const uint32_t color = state.color;
    int32_t y0 = v >> 16;
    uint32_t fy = static_cast<uint32_t>((v >> 8) & 255);
    const uint32_t* row0 = &sampler.raw(0, std::clamp(y0, sampler.minY, sampler.maxY));
    const uint32_t* row1 = &sampler.raw(0, std::clamp(y0 + 1, sampler.minY, sampler.maxY));
    Pixels4 fy4 = Pixels4{} + (fy | (fy << 16));
    Tint4 tint = tintOf(color);
    auto block = [&](uint32_t* out) {
        int32_t c0[4], c1[4];
        uint32_t fx[4];
        for (int k = 0; k < 4; ++k) {
            int32_t at = u + k * du;
            c0[k] = std::clamp(at >> 16, sampler.minX, sampler.maxX);
            c1[k] = std::clamp((at >> 16) + 1, sampler.minX, sampler.maxX);
            fx[k] = static_cast<uint32_t>((at >> 8) & 255);
        }
        u += 4 * du;
        Pixels4 fx4{fx[0] | (fx[0] << 16), fx[1] | (fx[1] << 16), fx[2] | (fx[2] << 16), fx[3] | (fx[3] << 16)};
        Lanes8 fxLanes = bitCast<Lanes8>(fx4);
        Pixels4 top = lerp4(Pixels4{row0[c0[0]], row0[c0[1]], row0[c0[2]], row0[c0[3]]},
                            Pixels4{row0[c1[0]], row0[c1[1]], row0[c1[2]], row0[c1[3]]}, fxLanes);
        Pixels4 bottom = lerp4(Pixels4{row1[c0[0]], row1[c0[1]], row1[c0[2]], row1[c0[3]]},
                               Pixels4{row1[c1[0]], row1[c1[1]], row1[c1[2]], row1[c1[3]]}, fxLanes);
        Pixels4 p = lerp4(top, bottom, bitCast<Lanes8>(fy4));
        if constexpr (Tinted)
            p = modulate4(p, tint);
        store4(out, blend4<B>(p, load4(out)));
    };
    int i = 0;
    // Both ends of the row and their right-hand neighbours inside the bounds: no clamping.
    std::int64_t lastU = u + static_cast<std::int64_t>(n - 1) * du;
#ifdef DIFFARO_WIDE_SPANS
    if constexpr (B != RasterBlend::Replace)
        if (wide()) {
            i = bilinearRow8<B, Tinted>(d, n, row0, row1, u, du, fy, color, sampler.minX, sampler.maxX);
            u = static_cast<int32_t>(static_cast<uint32_t>(u) + static_cast<uint32_t>(du) * static_cast<uint32_t>(i));
        }
#endif
    if (i < n && std::min<std::int64_t>(u, lastU) >> 16 >= sampler.minX &&
        (std::max<std::int64_t>(u, lastU) >> 16) + 1 <= sampler.maxX) {
        for (; i + 4 <= n; i += 4) {
            int32_t at[4] = {u, u + du, u + 2 * du, u + 3 * du};
            u += 4 * du;
            int32_t x0 = at[0] >> 16, x1 = at[1] >> 16, x2 = at[2] >> 16, x3 = at[3] >> 16;
            uint32_t f0 = static_cast<uint32_t>((at[0] >> 8) & 255), f1 = static_cast<uint32_t>((at[1] >> 8) & 255);
            uint32_t f2 = static_cast<uint32_t>((at[2] >> 8) & 255), f3 = static_cast<uint32_t>((at[3] >> 8) & 255);
            Lanes8 fx = bitCast<Lanes8>(Pixels4{f0 | (f0 << 16), f1 | (f1 << 16), f2 | (f2 << 16), f3 | (f3 << 16)});
            Pixels4 top = lerp4(Pixels4{row0[x0], row0[x1], row0[x2], row0[x3]},
                                Pixels4{row0[x0 + 1], row0[x1 + 1], row0[x2 + 1], row0[x3 + 1]}, fx);
            Pixels4 bottom = lerp4(Pixels4{row1[x0], row1[x1], row1[x2], row1[x3]},
                                   Pixels4{row1[x0 + 1], row1[x1 + 1], row1[x2 + 1], row1[x3 + 1]}, fx);
            Pixels4 p = lerp4(top, bottom, bitCast<Lanes8>(fy4));
            if constexpr (Tinted)
                p = modulate4(p, tint);
            store4(d + i, blend4<B>(p, load4(d + i)));
        }
    }
    for (; i + 4 <= n; i += 4)
        block(d + i);
    if (i < n) {
        // The last one to three pixels through a scratch block, as in drawSpan.
        uint32_t scratch[4] = {0, 0, 0, 0};
        std::size_t bytes = static_cast<std::size_t>(n - i) * sizeof(uint32_t);
        std::memcpy(scratch, d + i, bytes);
        block(scratch);
        std::memcpy(d + i, scratch, bytes);
    }
}

template <RasterBlend B, Kind K>
void drawRows(const SpanRow* rows, int count, const Sampler& sampler, const SpanState& state) {
#ifdef DIFFARO_WIDE_SPANS
    if constexpr (B == RasterBlend::Additive && K == Kind::TextureTinted)
        if (wide() && wideAddTintedFits(sampler)) {
            addTintedRows8(rows, count, sampler, state);
            return;
        }
#endif
    SpanState row = state;
    for (int i = 0; i < count; ++i) {
        row.u = rows[i].u;
        row.v = rows[i].v;
        if constexpr (K == Kind::SolidShaded || K == Kind::TextureShaded)
            std::copy(rows[i].c, rows[i].c + 4, row.c);
        drawSpan<B, K>(rows[i].pixels, rows[i].count, sampler, row);
    }
}

template <Kind K> RowsFunction rowsForKind(RasterBlend blend) {
    switch (blend) {
    case RasterBlend::Replace:
        return &drawRows<RasterBlend::Replace, K>;
    case RasterBlend::Normal:
        return &drawRows<RasterBlend::Normal, K>;
    case RasterBlend::Additive:
        break;
    }
    return &drawRows<RasterBlend::Additive, K>;
}

template <Kind K> SpanFunction spanForKind(RasterBlend blend) {
    switch (blend) {
    case RasterBlend::Replace:
        return &drawSpan<RasterBlend::Replace, K>;
    case RasterBlend::Normal:
        return &drawSpan<RasterBlend::Normal, K>;
    case RasterBlend::Additive:
        break;
    }
    return &drawSpan<RasterBlend::Additive, K>;
}

} // namespace

SpanFunction spanFor(Kind kind, RasterBlend blend) {
    switch (kind) {
    case Kind::Solid:
        return spanForKind<Kind::Solid>(blend);
    case Kind::SolidShaded:
        return spanForKind<Kind::SolidShaded>(blend);
    case Kind::Texture:
        return spanForKind<Kind::Texture>(blend);
    case Kind::TextureTinted:
        return spanForKind<Kind::TextureTinted>(blend);
    case Kind::TextureShaded:
        break;
    }
    return spanForKind<Kind::TextureShaded>(blend);
}

RowsFunction rowsFor(Kind kind, RasterBlend blend) {
    switch (kind) {
    case Kind::Solid:
        return rowsForKind<Kind::Solid>(blend);
    case Kind::SolidShaded:
        return rowsForKind<Kind::SolidShaded>(blend);
    case Kind::Texture:
        return rowsForKind<Kind::Texture>(blend);
    case Kind::TextureTinted:
        return rowsForKind<Kind::TextureTinted>(blend);
    case Kind::TextureShaded:
        break;
    }
    return rowsForKind<Kind::TextureShaded>(blend);
}

namespace {

template <bool Tinted> SpanFunction bilinearSpanForTint(RasterBlend blend) {
    switch (blend) {
    case RasterBlend::Replace:
        return &drawBilinearSpan<RasterBlend::Replace, Tinted>;
    case RasterBlend::Normal:
        return &drawBilinearSpan<RasterBlend::Normal, Tinted>;
    case RasterBlend::Additive:
        break;
    }
    return &drawBilinearSpan<RasterBlend::Additive, Tinted>;
}

} // namespace

SpanFunction bilinearSpanFor(bool tinted, RasterBlend blend) {
    return tinted ? bilinearSpanForTint<true>(blend) : bilinearSpanForTint<false>(blend);
}

bool setWideSpans(bool wide) {
#ifdef DIFFARO_WIDE_SPANS
    bool available = __builtin_cpu_supports("avx2");
    wideFlag().store(wide && available, std::memory_order_relaxed);
    return wide && available;
#else
    (void)wide;
    return false;
#endif
}

bool wideSpans() {
#ifdef DIFFARO_WIDE_SPANS
    return wide();
#else
    return false;
#endif
}

} // namespace engine::raster
