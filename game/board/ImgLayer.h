// The board of one picture: the picture twice along the bottom edge, five
// differences drawn into the left copy, tap judgement, marks and hints.
#pragma once

#include "engine/base/Random.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include "engine/render/Sprite.h"
#include "game/board/DifferenceImg.h"
#include "game/state/GameTypes.h"

#include <array>
#include <string>
#include <vector>

// Which copy of the picture; in Two-player also which player.
enum _imgPos {
    eImgPos_Left = 0,
    eImgPos_Right = 1,
};

class ImgLayer : public engine::Layer {
public:
    static constexpr int kSlotCount = 5;
    // Child tags: hint sparkles (on the copies), the error mark (on the board),
    // the Multi lock (on the copies).
    static constexpr int kTagHint = 30;
    static constexpr int kTagErrorMark = 31;
    static constexpr int kTagMultiLock = 32;
    // The rings of the differences not found, shown at time over (on the copies).
    static constexpr int kTagMissed = 33;

    // Picture imgNum (1..40) of the current theme at level lv; null on failure.
    static ImgLayer* createWithImgLayer(int imgNum, _gameLv lv);
    // The same, its patches drawn from patches (a match's own generator) instead of the shared one.
    static ImgLayer* createWithImgLayer(int imgNum, _gameLv lv, engine::Random& patches);
    bool initWithImgLayer(int imgNum, _gameLv lv);
    // Removes the frames of the atlas this board loaded.
    ~ImgLayer() override;

    // --- the picture pair and its differences --------------------------------
    // Draws the five patches at random; called once by initWithImgLayer.
    void setFindImg();
    // Centre of the slot's patch in copy coordinates (the same for both copies).
    engine::Vec2 convertToNodePos(int slot) const;
    // The slot's full trimmed rectangle (the hit area) in copy coordinates.
    engine::Rect convertToNodeRect(int slot) const;
    // The same rectangle in screen coordinates on the given copy.
    engine::Rect convertToWorldRect(int slot, _imgPos pos) const;
    // Near unless separated by more than d along one axis.
    static bool isRectDistance(const engine::Rect& a, const engine::Rect& b, float d);
    // Removes the board from its parent at once.
    void destroyLayer();
    // Slides both copies off screen in 1 s, then destroyLayer().
    void destroyGameImg();

    // --- taps ----------------------------------------------------------------
    // False while an error mark is shown, else m_bTouchEnable.
    bool isTouch() const;
    // The point lies on one of the copies, edges included.
    bool touchImgInside(engine::Touch* touch) const;
    bool touchImgInside(const engine::Vec2& point) const;
    // Judges a tap in slot order on either copy; true when a difference was found and marked.
    bool imgForTouch(engine::Touch* touch);
    bool imgForTouch(const engine::Vec2& point);
    // Marks the slot found in both copies (rings, sparkles, Two-player cursor and score).
    void touchImgMarking(int slot, _imgPos pos);
    // The wobbling error mark at the point; taps are not judged for its 0.6 s.
    void touchErrorMarking(engine::Touch* touch);
    void touchErrorMarking(const engine::Vec2& point);
    // Ends the error mark; in Multi it then starts the lock.
    void destroyImg(engine::Node* node);
    // Multi lock: covers both copies and blocks taps for 2.0 s.
    void setTouchDisableImg();
    void setTouchEnabbleImg();
    bool isFindAll() const;
    // The number of differences found so far (0..5).
    int getRestImg() const;

    // --- hints ---------------------------------------------------------------
    // Circles the first unfound difference three times in 2 s in both copies.
    void setHintEffect();
    // Ends a hint: removes the sparkles of both copies.
    void destroyParticle();
    // A hint is running while the right copy holds a hint emitter.
    bool isHintRunning() const;

    // --- the differences missed (time over) ------------------------------------
    // Rings every unfound difference on both copies; returns how many.
    int setMissedMarks();
    // Removes the rings of setMissedMarks.
    void removeMissedMarks();

    // --- reading the board (tests, automation) -------------------------------
    // Screen rectangles of the differences not found yet, in slot order.
    std::vector<engine::Rect> getUnfoundWorldRects(_imgPos pos) const;
    // The atlas this board loaded ("picture/food_7.plist").
    const std::string& getAtlasFile() const { return m_sAtlasFile; }

    std::array<DifferenceImg*, kSlotCount> m_aDiffImg{}; // non-owning: children of the left copy
    _gameLv m_tGameLv = eGameLv_Normal;
    int m_nImgNum = 0;
    engine::Random* m_pPatchRandom = nullptr; // only while init draws the patches
    bool m_bTouchEnable = true;
    engine::Sprite* m_pLeftImg = nullptr;  // non-owning: our child
    engine::Sprite* m_pRightImg = nullptr; // non-owning: our child

protected:
    ImgLayer() = default;

private:
    engine::Sprite* copyOf(_imgPos pos) const { return pos == eImgPos_Left ? m_pLeftImg : m_pRightImg; }
    void addFoundRing(engine::Sprite* copy, const std::string& markFile, bool counterClockwise, int zOrder,
                      engine::Vec2 centre);
    void addCursor(engine::Sprite* copy, _imgPos finder, engine::Vec2 centre);
    void addLock(engine::Sprite* copy, bool endsLock);
    // Removes every child with tag from both copies (hints, lock, missed rings).
    void removeFromCopies(int tag);
    // Two-player: adds the find to the player of the tapped copy on the in-game display.
    void creditTwoPlayFind(_imgPos pos);

    std::string m_sAtlasFile;
    std::string m_sThemeWord;
};
