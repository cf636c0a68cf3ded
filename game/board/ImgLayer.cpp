/*
 * Builds and runs one board: two copies of a picture in the bottom corners of the screen, with the
 * differences laid as patches over the left copy only. Initialisation loads the atlas of the
 * current theme, places the copies and then draws patches at random into the slots. A tap is
 * compared with each unfound slot's rectangle on both copies; a hit sets the patch's m_bFind,
 * which later taps, hints and the count all read. Rings, cursors, locks and hint trails are
 * children of the copies, found again by tag where they must be removed. Timed effects end through
 * action callbacks that call back into the layer.
 */
#include "game/board/ImgLayer.h"

#include "engine/action/CallFunc.h"
#include "engine/action/CallFuncN.h"
#include "engine/action/CardinalSplineTo.h"
#include "engine/action/DelayTime.h"
#include "engine/action/EaseOut.h"
#include "engine/action/JumpBy.h"
#include "engine/action/MoveBy.h"
#include "engine/action/RotateTo.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/render/LayerColor.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/ProgressTo.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "game/ingame/GameUI.h"
#include "game/state/hGameControl.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace engine;

namespace {

// Theme words in _themeKind order; they name the atlases and their frames.
constexpr const char* kThemeWords[kThemeCount] = {"animal",   "food",        "scenery", "object",
                                                  "landmark", "masterpiece", "traffic", "water"};

// How close two patches may lie before the draw rejects one (design units).
constexpr float kNearDistance = 10;
// At most this many near-conflicts per board reject a candidate; later ones are tolerated.
constexpr int kRejectedConflicts = 2;
// Every draw uses up one candidate, so with seven candidates the list runs dry before this budget
// does. It becomes the limit only if kCandidateCount grows past it.
constexpr int kDrawBudget = 8;
constexpr int kCandidateCount = 7;
constexpr float kSlideSeconds = 1.0f;

constexpr const char* kMarkPlayer1 = "game/game_img_mark_0.webp";
// Also the mark for finds in every kind of game other than Two-player.
constexpr const char* kMarkPlayer2 = "game/game_img_mark_1.webp";
constexpr const char* kErrorMark = "game/game_img_mark_2.webp";
constexpr const char* kCursor1p = "game/game_img_cursor1p.webp";
constexpr const char* kCursor2p = "game/game_img_cursor2p.webp";
constexpr const char* kLockRing = "game/game_img_multilock0.webp";
constexpr const char* kLockIcon = "game/game_img_multilock1.webp";
constexpr const char* kFindSparkle = "effect/effect_plist_imgselect.plist";
constexpr const char* kHintSparkle = "effect/effect_plist_hint.plist";

constexpr float kRingSeconds = 0.5f;
constexpr float kCursorJump = 20;
// Must stay the largest factor used by the ScaleTo steps in addCursor, since the cursor's margin
// from the picture's edge is worked out from it.
constexpr float kCursorLargestScale = 0.7f;
constexpr float kErrorStepSeconds = 0.15f;
constexpr float kErrorAngle = 15;
constexpr float kLockSeconds = 2.0f;
constexpr std::uint8_t kLockCoverAlpha = 80;
constexpr float kHintSeconds = 2.0f;
constexpr int kHintLaps = 3;

// The four points of a diamond lap around centre, counter-clockwise (top, left,
// bottom, right) or clockwise (top, right, bottom, left).
void appendLap(std::vector<Vec2>& points, Vec2 centre, Size size, bool counterClockwise) {
    // Half the width, negative when the lap goes left first. Around (100, 100) with a 40 x 40
    // size, counter-clockwise gives (100, 120), (80, 100), (100, 80), (120, 100). The lap is left
    // open; callers append the first point to close it.
    float side = counterClockwise ? -size.width / 2 : size.width / 2;
    points.push_back({centre.x, centre.y + size.height / 2});
    points.push_back({centre.x + side, centre.y});
    points.push_back({centre.x, centre.y - size.height / 2});
    points.push_back({centre.x - side, centre.y});
}

// An emitter that runs for seconds while travelling the points; null (logged) without its description.
ParticleSystem* makeTrail(const char* file, const std::vector<Vec2>& points, float seconds) {
    // The emitter is only placed on the first point, so points must not be empty. The caller still
    // has to add it to a copy and run the spline that moves it.
    ParticleSystem* emitter = ParticleSystem::create(file);
    if (!emitter) {
        ENGINE_LOG_ERROR("BOARD: no sparkles from %s", file);
        return nullptr;
    }
    emitter->setDuration(seconds);
    emitter->setPosition(points.front());
    return emitter;
}

Size imageSize(const char* file) {
    return Sprite::create(file)->getContentSize();
}

// The pattern takes the word first and then one or two integers; printf ignores b when the pattern
// has no place for it. Results longer than 95 characters are cut.
std::string format(const char* pattern, const char* word, int a, int b = 0) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, pattern, word, a, b);
    return buffer;
}

} // namespace

ImgLayer* ImgLayer::createWithImgLayer(int imgNum, _gameLv lv) {
    return engine::initAndAutorelease(new ImgLayer(),
                                      [&](ImgLayer* layer) { return layer->initWithImgLayer(imgNum, lv); });
}

// Draws the patches from the caller's generator instead of the shared one. The reference is needed
// only during this call: the pointer is cleared again whether or not initialisation succeeds.
ImgLayer* ImgLayer::createWithImgLayer(int imgNum, _gameLv lv, engine::Random& patches) {
    return engine::initAndAutorelease(new ImgLayer(), [&](ImgLayer* layer) {
        layer->m_pPatchRandom = &patches;
        bool made = layer->initWithImgLayer(imgNum, lv);
        layer->m_pPatchRandom = nullptr;
        return made;
    });
}

// Fails on an unknown theme, an atlas that cannot be loaded or a missing picture frame; missing
// patches are only logged. For "animal" and picture 7 the atlas is picture/animal_7.plist and the
// picture frame animal07.webp.
bool ImgLayer::initWithImgLayer(int imgNum, _gameLv lv) {
    if (!Layer::init())
        return false;
    m_tGameLv = lv;
    m_nImgNum = imgNum;

    int theme = hGameControl::sharedInstance()->m_tThemeKind;
    // The theme is used as an index into kThemeWords, so it has to be in range before the lookup.
    if (theme < 0 || theme >= kThemeCount) {
        ENGINE_LOG_ERROR("BOARD: no board for theme %d", theme);
        return false;
    }
    m_sThemeWord = kThemeWords[theme];
    m_sAtlasFile = format("picture/%s_%d.plist", m_sThemeWord.c_str(), imgNum);
    if (!SpriteFrameCache::getInstance()->addSpriteFramesWithFile(m_sAtlasFile)) {
        ENGINE_LOG_ERROR("BOARD: cannot load %s", m_sAtlasFile.c_str());
        // An empty name tells the destructor that there is no atlas to release.
        m_sAtlasFile.clear();
        return false;
    }

    std::string pictureFrame = format("%s%02d.webp", m_sThemeWord.c_str(), imgNum);
    Sprite* left = Sprite::createWithSpriteFrameName(pictureFrame);
    Sprite* right = Sprite::createWithSpriteFrameName(pictureFrame);
    if (!left || !right) {
        ENGINE_LOG_ERROR("BOARD: %s has no picture frame %s", m_sAtlasFile.c_str(), pictureFrame.c_str());
        return false;
    }
    // Flush with the bottom edge and with the left and right edges; the gauge sits between.
    Size size = left->getContentSize();
    float screenWidth = Director::getInstance()->getWinSize().width;
    left->setAnchorPoint({0.5f, 0.5f});
    left->setPosition(size.width / 2, size.height / 2);
    addChild(left);
    right->setAnchorPoint({0.5f, 0.5f});
    // With a screen 1000 wide and a picture 400 wide the centre lies at 800, so the copy covers
    // 600 to 1000.
    right->setPosition(screenWidth - size.width / 2, size.height / 2);
    addChild(right);
    m_pLeftImg = left;
    m_pRightImg = right;

    // Comes last because the patches become children of m_pLeftImg and their frames are looked up
    // in the atlas loaded above.
    setFindImg();
    return true;
}

ImgLayer::~ImgLayer() {
    if (m_sAtlasFile.empty())
        return;
    // Our own atlas, whatever theme is current now. Sprites made from its frames
    // keep their texture; the cache lets go of it so a long Time game does not
    // keep every picture it has shown.
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    std::string pictureFrame = format("%s%02d.webp", m_sThemeWord.c_str(), m_nImgNum);
    // Fetched before the frames are removed, because the texture is reached through one of them.
    // The reference keeps it alive until the texture cache has been told to drop it.
    RefPtr<Texture> texture;
    if (SpriteFrame* frame = frames->getSpriteFrameByName(pictureFrame))
        texture = frame->getTexture();
    frames->removeSpriteFramesFromFile(m_sAtlasFile);
    if (texture)
        TextureCache::getInstance()->removeTexture(texture.get());
}

void ImgLayer::setFindImg() {
    std::vector<int> candidates;
    // Master draws from patches 4 to 10, the other levels from 1 to 7.
    int first = m_tGameLv == eGameLv_Master ? 4 : 1;
    for (int i = 0; i < kCandidateCount; ++i)
        candidates.push_back(first + i);

    int budget = kDrawBudget;
    int conflicts = 0;
    // Slots fill from the front without gaps, so a patch in the last one means the board is
    // complete.
    while (budget > 0 && !candidates.empty() && !m_aDiffImg[kSlotCount - 1]) {
        Random& random = m_pPatchRandom ? *m_pPatchRandom : Random::shared();
        int index = random.nextInt(0, static_cast<int>(candidates.size()) - 1);
        int patch = candidates[index];
        candidates.erase(candidates.begin() + index);
        --budget;

        std::string frameName = format("%s%02d_%02d.webp", m_sThemeWord.c_str(), m_nImgNum, patch);
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
        // A missing frame costs its candidate and one draw, and the loop goes on with the next.
        if (!frame) {
            ENGINE_LOG_ERROR("BOARD: %s has no patch frame %s; skipped", m_sAtlasFile.c_str(), frameName.c_str());
            continue;
        }
        const Size& whole = frame->getOriginalSize();
        const Size& trimmed = frame->getRect().size;
        Vec2 offset = frame->getOffset();
        // The same rectangle that getPatchRect gives once the patch exists. In a 400 x 300
        // picture, an offset of (50, -20) and a 40 x 30 patch put the centre at (250, 130) and the
        // corner at (230, 115).
        Rect rect(whole.width / 2 + offset.x - trimmed.width / 2, whole.height / 2 + offset.y - trimmed.height / 2,
                  trimmed.width, trimmed.height);

        // Compares the candidate with each filled slot and places it in the first empty one. A
        // near-conflict breaks out and drops the candidate, but the count runs over the whole
        // board: from the third conflict on the scan continues, so the candidate can still be
        // placed.
        for (int slot = 0; slot < kSlotCount; ++slot) {
            if (!m_aDiffImg[slot]) {
                DifferenceImg* img = DifferenceImg::createWithDifferenceImg(frameName);
                if (!img)
                    break;
                m_aDiffImg[slot] = img;
                m_pLeftImg->addChild(img, 0);
                break;
            }
            if (isRectDistance(rect, convertToNodeRect(slot), kNearDistance)) {
                ++conflicts;
                if (conflicts <= kRejectedConflicts)
                    break;
            }
        }
    }
    if (!m_aDiffImg[kSlotCount - 1])
        ENGINE_LOG_ERROR("BOARD: %s got fewer than five differences", m_sAtlasFile.c_str());
}

// The result is in the coordinates of a copy. Both copies show the same frame, so it fits either
// one. An empty slot or one out of range gives (0, 0).
Vec2 ImgLayer::convertToNodePos(int slot) const {
    if (slot < 0 || slot >= kSlotCount || !m_aDiffImg[slot])
        return Vec2();
    return m_aDiffImg[slot]->getPatchCentre();
}

Rect ImgLayer::convertToNodeRect(int slot) const {
    if (slot < 0 || slot >= kSlotCount || !m_aDiffImg[slot])
        return Rect();
    return m_aDiffImg[slot]->getPatchRect();
}

Rect ImgLayer::convertToWorldRect(int slot, _imgPos pos) const {
    Sprite* copy = copyOf(pos);
    if (!copy || (pos != eImgPos_Left && pos != eImgPos_Right))
        return Rect();
    Rect local = convertToNodeRect(slot);
    // Only the centre goes through the transform; the size is carried over as it is. The result is
    // therefore right only while the board and its parents are neither scaled nor rotated.
    Vec2 centre = copy->convertToWorldSpace(local.center());
    return Rect(centre.x - local.size.width / 2, centre.y - local.size.height / 2, local.size.width, local.size.height);
}

// True when the gap is at most d on both axes. With d = 10, a rectangle ending at x = 100 is near
// one starting at 110 but not one starting at 111. The axes are tested separately, so this is not
// a diagonal distance.
bool ImgLayer::isRectDistance(const Rect& a, const Rect& b, float d) {
    if (a.getMaxX() + d < b.getMinX() || b.getMaxX() + d < a.getMinX() || a.getMaxY() + d < b.getMinY() ||
        b.getMaxY() + d < a.getMinY())
        return false;
    return true;
}

void ImgLayer::destroyLayer() {
    removeFromParent();
}

// Each copy slides out sideways by its own width. Only the left slide carries the callback, so the
// layer is removed once.
void ImgLayer::destroyGameImg() {
    float width = m_pLeftImg->getContentSize().width;
    m_pLeftImg->runAction(Sequence::create({EaseOut::create(MoveBy::create(kSlideSeconds, Vec2(-width, 0)), 1.0f),
                                            CallFunc::create([this] { destroyLayer(); })}));
    m_pRightImg->runAction(EaseOut::create(MoveBy::create(kSlideSeconds, Vec2(width, 0)), 1.0f));
}

// Found and empty slots are left out, so an index in the result is not a slot number.
std::vector<Rect> ImgLayer::getUnfoundWorldRects(_imgPos pos) const {
    std::vector<Rect> rects;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (m_aDiffImg[slot] && !m_aDiffImg[slot]->m_bFind)
            rects.push_back(convertToWorldRect(slot, pos));
    }
    return rects;
}

// --- taps ------------------------------------------------------------------------

bool ImgLayer::isTouch() const {
    // The error mark blocks taps while it wobbles, 4 * 0.15 = 0.6 seconds. imgForTouch tests only
    // the flag, so a caller that wants this pause has to ask here first.
    if (getChildByTag(kTagErrorMark))
        return false;
    return m_bTouchEnable;
}

bool ImgLayer::touchImgInside(Touch* touch) const {
    return touch && touchImgInside(touch->getLocation());
}

bool ImgLayer::touchImgInside(const Vec2& point) const {
    for (Sprite* copy : {m_pLeftImg, m_pRightImg}) {
        if (!copy)
            continue;
        const Size& size = copy->getContentSize();
        // The copy's position is its centre, given in this layer's space, so the layer converts it
        // and half the size is taken off to reach the corner.
        Vec2 origin = convertToWorldSpace(copy->getPosition()) - Vec2(size.width / 2, size.height / 2);
        if (Rect(origin, size).containsPoint(point))
            return true;
    }
    return false;
}

bool ImgLayer::imgForTouch(Touch* touch) {
    return touch && imgForTouch(touch->getLocation());
}

bool ImgLayer::imgForTouch(const Vec2& point) {
    if (!m_bTouchEnable)
        return false;
    // One tap finds at most one difference; where rectangles overlap, the lower slot wins. The
    // side that was hit is passed on because it decides who scores in a Two-player game.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!m_aDiffImg[slot] || m_aDiffImg[slot]->m_bFind)
            continue;
        if (convertToWorldRect(slot, eImgPos_Left).containsPoint(point)) {
            touchImgMarking(slot, eImgPos_Left);
            return true;
        }
        if (convertToWorldRect(slot, eImgPos_Right).containsPoint(point)) {
            touchImgMarking(slot, eImgPos_Right);
            return true;
        }
    }
    return false;
}

void ImgLayer::touchImgMarking(int slot, _imgPos pos) {
    if (slot < 0 || slot >= kSlotCount || !m_aDiffImg[slot]) {
        ENGINE_LOG_ERROR("BOARD: no difference in slot %d to mark", slot);
        return;
    }
    // From here on the slot is closed to taps and hints and counts as found, even though its ring
    // is still being drawn.
    m_aDiffImg[slot]->m_bFind = true;

    bool twoPlay = hGameControl::sharedInstance()->m_tNowPlayGameKind == eGameKind_TwoPlay;
    const char* mark = kMarkPlayer2;
    if (twoPlay) {
        mark = pos == eImgPos_Left ? kMarkPlayer1 : kMarkPlayer2;
        creditTwoPlayFind(pos);
    }
    Vec2 centre = convertToNodePos(slot);
    // The rings run in mirrored directions, counter-clockwise on the left copy and clockwise on
    // the right.
    addFoundRing(m_pLeftImg, mark, true, 5, centre);
    if (twoPlay)
        addCursor(m_pLeftImg, pos, centre);
    addFoundRing(m_pRightImg, mark, false, 10, centre);
    if (twoPlay)
        addCursor(m_pRightImg, pos, centre);
}

void ImgLayer::creditTwoPlayFind(_imgPos pos) {
    // The board is a child of the in-game layer, whose display keeps the scores.
    for (Node* node = getParent(); node; node = node->getParent()) {
        // Stops at the nearest GameUI above the board, so a find scores once. The panel is
        // refreshed after the score has changed.
        if (auto* display = dynamic_cast<GameUI*>(node)) {
            if (pos == eImgPos_Left)
                ++display->m_n1pScore;
            else
                ++display->m_n2pScore;
            display->setTwoPlaypannel();
            return;
        }
    }
    ENGINE_LOG_DEBUG("BOARD: a Two-player find with no in-game display to score it");
}

void ImgLayer::addFoundRing(Sprite* copy, const std::string& markFile, bool counterClockwise, int zOrder, Vec2 centre) {
    Sprite* image = Sprite::create(markFile);
    ProgressTimer* ring = ProgressTimer::create(image);
    // Read outside the check below because the sparkle lap needs the size even when no ring could
    // be made.
    Size size = image->getContentSize();
    if (ring) {
        ring->setType(ProgressTimer::Type::Radial);
        ring->setReverseDirection(counterClockwise);
        ring->setPercentage(0);
        ring->setPosition(centre);
        copy->addChild(ring, zOrder);
        // Fills the ring in the same time the sparkle needs for its lap, so the two travel
        // together.
        ring->runAction(ProgressFromTo::create(kRingSeconds, 0, 100));
    }

    std::vector<Vec2> lap;
    appendLap(lap, centre, size, counterClockwise);
    lap.push_back(lap.front());
    if (ParticleSystem* sparkle = makeTrail(kFindSparkle, lap, kRingSeconds)) {
        copy->addChild(sparkle, 0);
        sparkle->runAction(CardinalSplineTo::create(kRingSeconds, lap, 0));
    }
}

void ImgLayer::addCursor(Sprite* copy, _imgPos finder, Vec2 centre) {
    Sprite* cursor = Sprite::create(finder == eImgPos_Left ? kCursor1p : kCursor2p);
    // On the ring's centre, but the whole icon (at its largest scale and the top of its jump)
    // inside the picture: a difference at the edge would put part of it past the screen's edge
    // or under the display beside the picture.
    const Size icon = cursor->getContentSize();
    const Size area = copy->getContentSize();
    const float halfWidth = icon.width * kCursorLargestScale / 2;
    const float halfHeight = icon.height * kCursorLargestScale / 2;
    // std::clamp needs its lower bound not to exceed the upper one, so a picture too small for the
    // icon leaves the centre as it is. For a 100 x 100 icon the half size is 35; in a 400 x 300
    // picture x stays within 35..365 and y within 35..245, with 20 kept free for the jump.
    if (area.width > 2 * halfWidth && area.height > 2 * halfHeight + kCursorJump) {
        centre.x = std::clamp(centre.x, halfWidth, area.width - halfWidth);
        centre.y = std::clamp(centre.y, halfHeight, area.height - halfHeight - kCursorJump);
    }
    cursor->setPosition(centre);
    copy->addChild(cursor, 5);
    cursor->runAction(JumpBy::create(0.4f, Vec2(), kCursorJump, 1));
    // Runs beside the jump: two steps of 0.2 seconds fill its 0.4 seconds, and the zero-length
    // step then settles the icon at an even scale.
    cursor->runAction(Sequence::create(
        {ScaleTo::create(0.2f, 0.6f, 0.7f), ScaleTo::create(0.2f, 0.7f, 0.6f), ScaleTo::create(0, 0.68f)}));
}

void ImgLayer::touchErrorMarking(Touch* touch) {
    if (touch)
        touchErrorMarking(touch->getLocation());
}

void ImgLayer::touchErrorMarking(const Vec2& point) {
    Sprite* mark = Sprite::create(kErrorMark);
    mark->setPosition(convertToNodeSpace(point));
    // Added to the layer rather than to a copy, since isTouch looks for the tag among the layer's
    // own children.
    addChild(mark, 0, kTagErrorMark);
    mark->runAction(Sequence::create(
        {RotateTo::create(kErrorStepSeconds, kErrorAngle), RotateTo::create(kErrorStepSeconds, -kErrorAngle),
         RotateTo::create(kErrorStepSeconds, kErrorAngle), RotateTo::create(kErrorStepSeconds, -kErrorAngle),
         CallFuncN::create([this](Node* node) { destroyImg(node); })}));
}

void ImgLayer::destroyImg(Node* node) {
    if (node)
        node->removeFromParentAndCleanup(true);
    // In a MultiPlay game a wrong tap also locks the board, starting once the error mark has gone.
    if (hGameControl::sharedInstance()->m_tNowPlayGameKind == eGameKind_MultiPlay)
        setTouchDisableImg();
}

void ImgLayer::setTouchDisableImg() {
    // Only the left lock gets the callback that ends the lock; it clears both copies, so the right
    // one needs none.
    addLock(m_pLeftImg, true);
    addLock(m_pRightImg, false);
    m_bTouchEnable = false;
}

void ImgLayer::addLock(Sprite* copy, bool endsLock) {
    const Size& size = copy->getContentSize();
    if (LayerColor* cover = LayerColor::create(Color4B{0, 0, 0, kLockCoverAlpha}, size.width, size.height)) {
        cover->setPosition(0, 0);
        // Cover, icon and ring share one tag, so removeFromCopies can clear the whole lock without
        // keeping pointers to its parts.
        copy->addChild(cover, 10, kTagMultiLock);
    }
    Vec2 centre(size.width / 2, size.height / 2);
    Sprite* icon = Sprite::create(kLockIcon);
    icon->setPosition(centre);
    copy->addChild(icon, 10, kTagMultiLock);
    ProgressTimer* ring = ProgressTimer::create(Sprite::create(kLockRing));
    if (!ring) {
        // Without its ring the lock would never end; end it on a plain timer.
        if (endsLock)
            runAction(Sequence::create(
                {DelayTime::create(kLockSeconds), CallFunc::create([this] { setTouchEnabbleImg(); })}));
        return;
    }
    ring->setType(ProgressTimer::Type::Radial);
    ring->setReverseDirection(true);
    ring->setPercentage(100);
    ring->setPosition(centre);
    copy->addChild(ring, 10, kTagMultiLock);
    // The ring is among the nodes its own callback removes, so that callback has to stay the last
    // step of the sequence.
    if (endsLock)
        ring->runAction(Sequence::create(
            {ProgressFromTo::create(kLockSeconds, 100, 0), CallFunc::create([this] { setTouchEnabbleImg(); })}));
    else
        ring->runAction(ProgressFromTo::create(kLockSeconds, 100, 0));
}

void ImgLayer::setTouchEnabbleImg() {
    m_bTouchEnable = true;
    removeFromCopies(kTagMultiLock);
}

void ImgLayer::removeFromCopies(int tag) {
    for (Sprite* copy : {m_pLeftImg, m_pRightImg}) {
        if (!copy)
            continue;
        // getChildByTag returns one child at a time, so the loop repeats until none is left; a
        // lock alone puts up to three nodes with the same tag on a copy.
        while (Node* node = copy->getChildByTag(tag))
            copy->removeChild(node, true);
    }
}

// An empty slot never counts as found, so this needs every slot both filled and found.
bool ImgLayer::isFindAll() const {
    return getRestImg() == kSlotCount;
}

// Returns how many differences have been found, not how many are left: two finds on a board of
// five give 2.
int ImgLayer::getRestImg() const {
    int found = 0;
    for (DifferenceImg* img : m_aDiffImg) {
        if (img && img->m_bFind)
            ++found;
    }
    return found;
}

// --- hints -----------------------------------------------------------------------

void ImgLayer::setHintEffect() {
    // Clears a running hint first. Its trail would otherwise keep its closing callback, which
    // removes by tag and would cut the new hint short.
    destroyParticle();

    Vec2 target;
    // The hint goes to the lowest unfound slot, so asking again points to the same place until
    // that difference is found.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (m_aDiffImg[slot] && !m_aDiffImg[slot]->m_bFind) {
            target = convertToNodePos(slot);
            break;
        }
    }
    Size size = imageSize(kMarkPlayer1);
    std::vector<Vec2> trail;
    // Three laps of four points plus the closing one make 13 points, travelled in two seconds.
    for (int lap = 0; lap < kHintLaps; ++lap)
        appendLap(trail, target, size, true);
    trail.push_back(trail.front());

    // The copies share coordinates, so both trails follow the same points.
    if (ParticleSystem* left = makeTrail(kHintSparkle, trail, kHintSeconds)) {
        m_pLeftImg->addChild(left, 0, kTagHint);
        left->runAction(CardinalSplineTo::create(kHintSeconds, trail, 0));
    }
    if (ParticleSystem* right = makeTrail(kHintSparkle, trail, kHintSeconds)) {
        m_pRightImg->addChild(right, 0, kTagHint);
        // Only the right trail carries the callback, which removes the emitters from both copies.
        right->runAction(Sequence::create(
            {CardinalSplineTo::create(kHintSeconds, trail, 0), CallFunc::create([this] { destroyParticle(); })}));
    }
}

void ImgLayer::destroyParticle() {
    removeFromCopies(kTagHint);
}

// Looks at the right copy because its trail is the one that ends the hint.
bool ImgLayer::isHintRunning() const {
    return m_pRightImg && m_pRightImg->getChildByTag(kTagHint);
}
