// Replies are matched to the load that asked for them, so a new load (or a
// closed instance) never counts pictures of an older one.
#include "game/promo/MoreManager.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/render/TextureCache.h"
#include "game/promo/PromoJson.h"
#include "game/promo/PromoPicture.h"
#include "game/promo/PromoText.h"

#include <cstring>
#include <vector>

// Loads a catalogue of apps, filters it and becomes ready once the pictures it needs are on disk.
// connect_cdn resets the state and requests the catalogue; the reply goes to setMoreJson, which
// collects six page pictures and the accepted entries, counting cached pictures at once and
// queueing the others. The picture callbacks raise the same counters, and package_install_check,
// reached from whichever step completes them, tests everything and sets m_bReady. Until then
// getIconlist leaves its arguments alone and isMoreViewOk returns false. Names from setPackagename
// must arrive before that check to mark their entries.
MoreManager* MoreManager::m_Instance = nullptr;

namespace {

// Increases with every load of any instance.
unsigned s_loadSerial = 0;

// The position is the slot in g_etcInfo. Slot 0 is null because etcKey picks the background key by
// screen before it reads this table; an index has to be 0 to 5.
const char* const kEtcKeys[6] = {nullptr,        "GOTIT_IMG_URL", "ICONBACK_IMG_URL",
                                 "MORE_IMG_URL", "START_IMG_URL", "X_IMG_URL"};

const char* etcKey(int index, QUEL_SCREEN screen) {
    if (index == 0)
        return screen == eScreen_Row ? "BG_IMG_URL_ROW" : "BG_IMG_URL_COL";
    return kEtcKeys[index];
}

struct OsKeys {
    const char* allow;
    const char* deny;
    const char* id;
};

// Every OS but eOS_iOS gets the AOS keys. The spelling, CONTRY included, is what is looked up in
// each entry, so it has to match the catalogue.
OsKeys osKeys(QUEL_OS os) {
    if (os == eOS_iOS)
        return {"IOS_ALLOW_CONTRY_CODE", "IOS_DENY_CONTRY_CODE", "iOS_APPID"};
    return {"AOS_ALLOW_CONTRY_CODE", "AOS_DENY_CONTRY_CODE", "AOS_PACKAGE"};
}

} // namespace

MoreManager* MoreManager::getInstance() {
    if (!m_Instance) {
        // Runs before the instance exists, so none of its own downloads can have started. It runs
        // again when an instance is created after closeInstance.
        promo::removeLeftoverTemporaries();
        m_Instance = new MoreManager();
    }
    return m_Instance;
}

void MoreManager::closeInstance() {
    if (!m_Instance)
        return;
    // The static pointer is cleared before the release, so a catalogue reply that arrives later
    // finds no instance and returns.
    MoreManager* instance = m_Instance;
    m_Instance = nullptr;
    instance->release();
}

void MoreManager::connect_cdn(QUEL_OS os, QUEL_IMGTYPE imageType, QUEL_SCREEN screen, const std::string& myPackage,
                              const std::string& country, const std::string& url, bool noAutoShow) {
    // The serial is shared by all instances, so closing one does not restart the numbers: if the
    // old instance made load 1, the next one begins with load 2 and a late reply to load 1 does
    // not match.
    m_nLoad = ++s_loadSerial;
    m_nPending = 0;
    m_pictures.clear();
    m_bReady = false;
    m_bNoAutoShow = noAutoShow;
    m_nIconReadyNum = 0;
    m_nEtcReadyNum = 0;
    // The start-up draw is armed again for each load, and the rate is back at 10 until the
    // catalogue gives another.
    m_bFirstCheck = true;
    m_nRate = 10;
    m_aIconInfo.clear();
    for (_EtcImgInfo& info : g_etcInfo)
        info = {};

    m_tOS = os;
    m_tScreen = screen;
    m_sImgExt = imageType == eImgType_Png ? ".png" : ".webp";
    m_sMyPackage = myPackage;
    m_sCountryCode = country;

    unsigned load = m_nLoad;
    ++m_nPending;
    // The lambda keeps the load number and looks the instance up again instead of capturing this,
    // which may be gone when the reply comes. An outdated reply returns before the decrement,
    // since m_nPending was already reset for the newer load.
    engine::HttpClient::getInstance()->get(url, [load, url](const engine::HttpResponse& response) {
        MoreManager* self = m_Instance;
        if (!self || self->m_nLoad != load)
            return;
        --self->m_nPending;
        if (!response.succeeded || response.status != 200) {
            ENGINE_LOG_WARN("MORE: catalogue %s not received (%s)", url.c_str(),
                            response.error.empty() ? "no reply" : response.error.c_str());
            return;
        }
        const char* bytes = reinterpret_cast<const char*>(response.body.data());
        // The text ends at the first zero byte or at the end of the body: two braces, a zero byte
        // and more data give length 2. An empty body skips strnlen.
        std::size_t length = response.body.empty() ? 0 : strnlen(bytes, response.body.size());
        self->setMoreJson(std::string(bytes, length));
    });
}

void MoreManager::setMoreJson(const std::string& text) {
    Json::Value root;
    if (!promo::parseObject(text, root, "MORE"))
        return;
    const OsKeys keys = osKeys(m_tOS);
    // The word empty stands for a missing value throughout the catalogue. If the list names this
    // app, the return comes before any picture is counted or requested.
    std::string denied = promo::textMember(root, "DENY_APPID", "empty", "MORE");
    if (!denied.empty() && !iequals(denied, "empty")) {
        std::vector<std::string> ids;
        parse(ids, denied, '|');
        for (const std::string& id : ids) {
            if (iequals(id, m_sMyPackage)) {
                ENGINE_LOG_INFO("MORE: this app is denied by the catalogue");
                return;
            }
        }
    }

    // Any rate outside 0..100 draws the same as its nearest end.
    int rate = promo::intMember(root, "RATE", 10, "MORE");
    m_nRate = static_cast<std::int16_t>(rate < 0 ? 0 : rate > 100 ? 100 : rate);

    // One missing page picture ends the work: its slot is not requested, so m_nEtcReadyNum cannot
    // reach 6. Slots before it may already have queued their downloads.
    for (int index = 0; index < 6; ++index) {
        std::string url = promo::textMember(root, etcKey(index, m_tScreen), "empty", "MORE");
        g_etcInfo[static_cast<std::size_t>(index)].m_sImgPath = url;
        if (iequals(url, "empty")) {
            ENGINE_LOG_INFO("MORE: page picture %s missing, catalogue not used", etcKey(index, m_tScreen));
            return;
        }
        setEtcProc(static_cast<char>(index));
    }

    const Json::Value& entries = promo::arrayMember(root, "PACKAGE", "MORE");
    for (Json::ArrayIndex i = 0; i < entries.size(); ++i) {
        const Json::Value& entry = entries[i];
        if (!entry.isObject()) {
            ENGINE_LOG_WARN("MORE: entry %u of the catalogue is not an object, skipped", i);
            continue;
        }
        std::string allow = promo::textMember(entry, keys.allow, "empty", "MORE");
        std::string deny = promo::textMember(entry, keys.deny, "empty", "MORE");
        std::string id = promo::textMember(entry, keys.id, "empty", "MORE");
        std::string image = promo::textMember(entry, "IMG_URL", "empty", "MORE");
        if (iequals(id, "empty") || iequals(image, "empty"))
            continue;
        if (!acceptsEntry(allow, deny, id))
            continue;
        std::string url = image + m_sImgExt;
        std::string path = promo::picturePath(url);
        if (path.empty()) {
            ENGINE_LOG_WARN("MORE: icon URL %s has no plain file name, entry skipped", url.c_str());
            continue;
        }
        // State 1 goes with a local path, state 0 with the URL still to fetch. onIconPicture finds
        // its entries by that URL and swaps it for the path.
        if (isKeptPicture(path))
            m_aIconInfo.push_back({1, path, id});
        else
            m_aIconInfo.push_back({0, url, id});
    }

    // With three entries, one cached and two sharing a picture not yet on disk, the count starts
    // at 1, one request is made and its reply adds 2.
    std::set<std::string> requested;
    for (const _IconInfo& info : m_aIconInfo) {
        if (info.m_nState == 1) {
            ++m_nIconReadyNum;
            continue;
        }
        // One request per picture: the reply updates every entry showing it.
        if (!requested.insert(info.m_sImgPath).second)
            continue;
        std::string url = info.m_sImgPath;
        m_pictures.request(
            url, [this, url](bool written) { onIconPicture(url, written); }, true);
    }
    // When every icon was cached no icon reply will follow, so the check is tried here as well.
    if (m_nIconReadyNum == static_cast<int>(m_aIconInfo.size()) && m_aIconInfo.size() >= 12)
        package_install_check();
}

// An allow list settles the matter alone: with KR|JP, country JP passes, US fails and deny is not
// read. Without one, deny rejects the countries it names. While the country is unknown an entry
// with either list is refused, and this app's own id is always refused.
bool MoreManager::acceptsEntry(const std::string& allow, const std::string& deny, const std::string& id) const {
    bool hasAllow = promo::isCountryListPresent(allow);
    bool hasDeny = promo::isCountryListPresent(deny);
    if (m_sCountryCode.empty() && (hasAllow || hasDeny))
        return false;
    if (iequals(id, m_sMyPackage))
        return false;
    std::vector<std::string> codes;
    if (hasAllow) {
        parse(codes, allow, '|');
        for (const std::string& code : codes)
            if (promo::sameCountry(code, m_sCountryCode))
                return true;
        return false;
    }
    if (hasDeny) {
        parse(codes, deny, '|');
        for (const std::string& code : codes)
            if (promo::sameCountry(code, m_sCountryCode))
                return false;
    }
    return true;
}

// Expects the slot to hold the URL without its extension, as setMoreJson leaves it. The extension
// is appended in place, so a second call on the same slot would append it twice. The slot then
// keeps the full URL until onPagePicture matches it, or gets the local path at once when the file
// is cached. A URL without a plain file name is not counted, so the six are not reached.
void MoreManager::setEtcProc(char index) {
    if (index < 0 || index >= 6)
        return;
    _EtcImgInfo& info = g_etcInfo[static_cast<std::size_t>(index)];
    info.m_sImgPath += m_sImgExt;
    std::string url = info.m_sImgPath;
    std::string path = promo::picturePath(url);
    if (path.empty()) {
        ENGINE_LOG_WARN("MORE: page picture URL %s has no plain file name, skipped", url.c_str());
        return;
    }
    if (isKeptPicture(path)) {
        ++m_nEtcReadyNum;
        info.m_sImgPath = path;
        info.m_nState = 1;
        return;
    }
    m_pictures.request(
        url, [this, url](bool written) { onPagePicture(url, written); }, true);
}

// A failed download changes nothing, so the count stays short of the list and the page does not
// become ready.
void MoreManager::onIconPicture(const std::string& url, bool written) {
    if (!written)
        return;
    std::string path = promo::picturePath(url);
    for (_IconInfo& info : m_aIconInfo) {
        if (info.m_sImgPath != url)
            continue;
        info.m_sImgPath = path;
        info.m_nState = 1;
        ++m_nIconReadyNum;
    }
    if (m_nIconReadyNum == static_cast<int>(m_aIconInfo.size()) && m_aIconInfo.size() >= 12)
        package_install_check();
}

// Two slots with the same URL are both served by the first reply, which adds 2; a second reply
// then finds no slot still holding the URL.
void MoreManager::onPagePicture(const std::string& url, bool written) {
    if (!written)
        return;
    std::string path = promo::picturePath(url);
    for (_EtcImgInfo& info : g_etcInfo) {
        if (info.m_sImgPath != url)
            continue;
        info.m_nState = 1;
        info.m_sImgPath = path;
        ++m_nEtcReadyNum;
    }
    if (m_nEtcReadyNum == 6)
        package_install_check();
}

bool MoreManager::loadsAsSprite(const std::string& path) {
    // Checked, not kept: the page decodes the twelve it shows, so a catalogue of a hundred
    // games never holds a hundred pictures.
    engine::TextureCache::getInstance()->removeTextureForKey(path);
    std::vector<std::uint8_t> bytes;
    return engine::FileUtils::getInstance()->readDataFromFile(path, bytes) &&
           promo::decodesAsPicture(bytes.data(), bytes.size(), path, "MORE");
}

bool MoreManager::isKeptPicture(const std::string& path) {
    // A cached file that does not decode (a portal's page saved by an older
    // version) is deleted here and fetched again in this load.
    return is_exist_file(path) && promo::keepsAsPicture(path, "MORE");
}

// Icons and page pictures finish in no fixed order, so several places call this and the first test
// turns away the calls that come too early.
void MoreManager::package_install_check() {
    if (m_nEtcReadyNum != 6 || m_nIconReadyNum != static_cast<int>(m_aIconInfo.size()) || m_aIconInfo.size() < 12)
        return;
    for (_EtcImgInfo& info : g_etcInfo) {
        if (info.m_sImgPath.empty())
            return;
        if (!loadsAsSprite(info.m_sImgPath)) {
            ENGINE_LOG_WARN("MORE: page picture %s cannot be loaded, deleted", info.m_sImgPath.c_str());
            // With the file gone, isKeptPicture fails in the next load and the picture is fetched
            // again. The return leaves before m_bReady is set.
            engine::FileUtils::getInstance()->removeFile(info.m_sImgPath);
            info.m_sImgPath.clear();
            info.m_nState = 0;
            return;
        }
    }
    std::size_t present = 0;
    for (_IconInfo& info : m_aIconInfo) {
        if (info.m_nState == 1)
            ++present;
        // m_nState changes its meaning here. Up to now 1 meant that the picture is on disk, which
        // present has just counted; below, 1 means that the app is in m_aInstallPackage, so it has
        // to start from 0.
        info.m_nState = 0;
        if (info.m_sImgPath.empty())
            return;
        if (!loadsAsSprite(info.m_sImgPath)) {
            ENGINE_LOG_WARN("MORE: icon %s cannot be loaded, deleted", info.m_sImgPath.c_str());
            engine::FileUtils::getInstance()->removeFile(info.m_sImgPath);
            info.m_sImgPath.clear();
            return;
        }
    }
    if (present != m_aIconInfo.size())
        return;
    int pagePresent = 0;
    for (const _EtcImgInfo& info : g_etcInfo)
        if (info.m_nState == 1)
            ++pagePresent;
    if (pagePresent < 6)
        return;
    // connect_cdn does not clear these names, so they also mark the entries of later loads.
    for (const std::string& name : m_aInstallPackage)
        for (_IconInfo& info : m_aIconInfo)
            if (iequals(name, info.m_sPackage))
                info.m_nState = 1;
    m_bReady = true;
}

// The first call after a load uses up the draw even if the catalogue is not ready yet; later calls
// just report m_bReady. The draw is 0 to 99 against the rate: 10 lets 0 to 9 through, 0 lets
// nothing through and 100 everything.
bool MoreManager::isMoreViewOk() {
    if (m_bFirstCheck) {
        m_bFirstCheck = false;
        if (m_bNoAutoShow || !m_bReady)
            return false;
        return engine::Random::shared().nextInt(0, 99) < m_nRate;
    }
    return m_bReady;
}

void MoreManager::getIconlist(std::array<_IconInfo, 12>& entries, _MoreEtcImgInfo& pictures) {
    if (!m_bReady || m_aIconInfo.size() < 12)
        return;
    pictures.m_sBgImg = g_etcInfo[0].m_sImgPath;
    pictures.m_sGotItImg = g_etcInfo[1].m_sImgPath;
    pictures.m_sIconBackImg = g_etcInfo[2].m_sImgPath;
    pictures.m_sMoreImg = g_etcInfo[3].m_sImgPath;
    pictures.m_sStartImg = g_etcInfo[4].m_sImgPath;
    pictures.m_sXImg = g_etcInfo[5].m_sImgPath;

    // Each draw moves one index from left to order, so no entry is picked twice: with left 0, 1, 2
    // and at 1, order gets 1 and left becomes 0, 2.
    std::vector<std::size_t> left(m_aIconInfo.size());
    for (std::size_t i = 0; i < left.size(); ++i)
        left[i] = i;
    std::vector<std::size_t> order;
    engine::Random& random = engine::Random::shared();
    while (!left.empty()) {
        auto at = static_cast<std::size_t>(random.nextInt(0, static_cast<int>(left.size()) - 1));
        order.push_back(left[at]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // The entries are copied, so the caller keeps them when a later load clears m_aIconInfo. The
    // size test at the top ensures that order has the twelve indices read here.
    for (std::size_t k = 0; k < entries.size(); ++k)
        entries[k] = m_aIconInfo[order[k]];
}

void MoreManager::setPackagename(const std::string& name) {
    m_aInstallPackage.push_back(name);
}

bool MoreManager::is_exist_file(const std::string& path) {
    return promo::isReadableFile(path);
}

void MoreManager::parse(std::vector<std::string>& out, const std::string& text, char separator) {
    promo::splitText(out, text, separator);
}

bool MoreManager::iequals(const std::string& a, const std::string& b) {
    return promo::equalsIgnoringCase(a, b);
}
