// The cross-promotion manager: fetches and filters promotion lists, caches
// their pictures and keeps the push-topic subscription in step with the
// device language and the push option. Its values live in the settings store.
#pragma once

#include "engine/base/Ref.h"
#include "game/promo/PromoPicture.h"

#include <ctime>
#include <functional>
#include <string>
#include <vector>

class CrossManager : public engine::Ref {
public:
    static CrossManager* getInstance();
    static void purgeCrossManager();
    // Where the local date of the consent notice comes from (tests fix it);
    // null restores the local time of the clock.
    static void setLocalDateHook(std::function<std::tm()> hook);

    bool init();
    ~CrossManager() override;

    // --- settings-store values (every setter flushes the store) -------------
    std::string getCountry();
    void setCountry(const std::string& value);
    std::string getLanguage();
    void setLanguage(const std::string& value);
    std::string getAID();
    void setAID(const std::string& value);
    int getPlayCnt();
    void setPlayCnt(int value);
    std::string getCrossUrl(int index);
    void setCrossUrl(int index, const std::string& value);
    std::string getCrossPackage(int index);
    void setCrossPackage(int index, const std::string& value);
    bool getCrossOn();
    void setCrossOn(bool value);
    int getCrossCnt();
    void setCrossCnt(int value);
    int getCrossIndex();
    void setCrossIndex(int value);
    bool getNotiOn();
    void setNotiOn(bool value);
    std::string getCrossOs();
    void setCrossOs(const std::string& value);
    std::string getCrossSize();
    void setCrossSize(const std::string& value);
    std::string getCrossImgExt();
    void setCrossImgExt(const std::string& value);
    std::string getNotiOnLang();
    void setNotiOnLang(const std::string& value);
    bool getNotiRegEnd();
    void setNotiRegEnd(bool value);
    int getCDNCrossStartPlayCnt();
    void setCDNCrossStartPlayCnt(int value);
    bool getCDNCrossStartOn();
    void setCDNCrossStartOn(bool value);
    int getCDNCrossDelayPlayCnt();
    void setCDNCrossDelayPlayCnt(int value);
    int getCDNCrossSkipPlayCnt();
    void setCDNCrossSkipPlayCnt(int value);
    std::string getNotiOnKoreanAppname();
    void setNotiOnKoreanAppname(const std::string& value);
    // "col" for 1 (eOriental_Col), "row" for anything else.
    std::string getCrossCDNOrientation();
    void setCrossCDNOrientation(int value);
    // Scheme and host (and port) of the notification server, such as
    // "https://cross.example.com"; without one the notification list is not asked for.
    std::string getNotiHost();
    void setNotiHost(const std::string& value);

    // The local picture of entry index, or "" when its URL has no plain file name.
    // A file there that does not decode is deleted first, so no entry is shown without its picture.
    std::string getCrossPicturePath(int index);

    // --- lists ---------------------------------------------------------------
    void setCrossCDNEnable(bool enable);
    bool getCrossCDNEnable() const { return m_bCrossCDNEnable; }
    void setCrossKind(const std::string& os, const std::string& imageExt, const std::string& size, int kind,
                      const std::string& appId, const std::string& url, int orientation);
    void setCrossJson(const std::string& text);
    void setCrossCDNJson(const std::string& text);
    // List requests on their way and pictures still to check or fetch (tests wait on it).
    int pendingRequests() const { return m_nPending + m_pictures.pending(); }

    static void parse(std::vector<std::string>& out, const std::string& text, char separator);
    static bool iequals(const std::string& a, const std::string& b);

    // --- push topics ---------------------------------------------------------
    void checkPushTopic();
    void setPushTopic(bool on);
    // "notion_%s" for a language code.
    static std::string pushTopicFor(const std::string& language);
    static bool isKoreanLanguage(const std::string& language);

    bool m_bCrossPush = false;
    bool m_bCrossCDNEnable = false;

private:
    CrossManager() = default;
    // Setters made while one is alive reach the settings file in one write, at its end.
    class BatchedWrites {
    public:
        explicit BatchedWrites(CrossManager& manager);
        ~BatchedWrites();
        BatchedWrites(const BatchedWrites&) = delete;
        BatchedWrites& operator=(const BatchedWrites&) = delete;

    private:
        CrossManager& m_manager;
    };
    struct Entry {
        std::string url;
        std::string package;
    };
    // Stores the accepted entries and starts their picture downloads.
    int storeEntries(const std::vector<Entry>& entries);
    void putText(const std::string& key, const std::string& value);
    void putNumber(const std::string& key, int value);
    void putFlag(const std::string& key, bool value);
    // Flushes the store unless writes are batched.
    void written();
    void showConsentNotice(bool on);
    static void subscribe(const std::string& topic);
    static void unsubscribe(const std::string& topic);

    int m_nPending = 0;
    int m_nBatchDepth = 0;
    promo::PictureQueue m_pictures{"CROSS"};
};
