// The more-games catalogue: fetched and filtered at every start, its pictures
// downloaded and checked, then ready for the page and the start-up draw.
#pragma once

#include "engine/base/Ref.h"
#include "game/promo/PromoPicture.h"
#include "game/promo/PromoTypes.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class MoreManager : public engine::Ref {
public:
    static MoreManager* getInstance();
    static void closeInstance();
    static MoreManager* m_Instance;

    // Starts a catalogue load (a new load replaces one still running).
    void connect_cdn(QUEL_OS os, QUEL_IMGTYPE imageType, QUEL_SCREEN screen, const std::string& myPackage,
                     const std::string& country, const std::string& url, bool noAutoShow);
    void setMoreJson(const std::string& text);
    // Fetches page picture index of g_etcInfo.
    void setEtcProc(char index);
    // The final check: every picture loadable, at least twelve entries; sets m_bReady.
    void package_install_check();
    // Whether the page may be opened now; the first call after a load is the start-up draw.
    bool isMoreViewOk();
    // Twelve entries in a random order and the six page pictures; unchanged while not ready.
    void getIconlist(std::array<_IconInfo, 12>& entries, _MoreEtcImgInfo& pictures);
    void setPackagename(const std::string& name);
    // Picture and list requests of the current load still on their way (tests wait on it).
    int pendingRequests() const { return m_nPending + m_pictures.pending(); }

    static bool is_exist_file(const std::string& path);
    static void parse(std::vector<std::string>& out, const std::string& text, char separator);
    static bool iequals(const std::string& a, const std::string& b);

    QUEL_OS m_tOS = eOS_Android;
    QUEL_SCREEN m_tScreen = eScreen_Col;
    std::int16_t m_nRate = 10;
    bool m_bReady = false;
    bool m_bFirstCheck = true;
    bool m_bNoAutoShow = false;
    std::int16_t m_nIconReadyNum = 0;
    std::int16_t m_nEtcReadyNum = 0;
    std::string m_sImgExt;
    std::string m_sMyPackage;
    std::string m_sCountryCode;
    std::vector<_IconInfo> m_aIconInfo;
    std::vector<std::string> m_aInstallPackage;
    // The six page pictures (background, got-it mark, icon frame, more, start, close).
    std::array<_EtcImgInfo, 6> g_etcInfo;

private:
    MoreManager() = default;
    bool acceptsEntry(const std::string& allow, const std::string& deny, const std::string& id) const;
    void onIconPicture(const std::string& url, bool written);
    void onPagePicture(const std::string& url, bool written);
    // Drops a picture from the texture cache and loads it again from disk.
    static bool loadsAsSprite(const std::string& path);
    // Present on disk and decodes; a file that does not decode is deleted.
    static bool isKeptPicture(const std::string& path);

    // Counts loads, so replies of an earlier load never touch this one.
    unsigned m_nLoad = 0;
    int m_nPending = 0;
    promo::PictureQueue m_pictures{"MORE"};
};
