// Lists are checked for shape before anything is stored, so a hostile or
// mistyped list leaves the settings exactly as they were.
#include "game/promo/CrossManager.h"

#include "engine/base/Log.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/UserDefault.h"
#include "game/bridge/JavaLayer.h"
#include "game/promo/PromoJson.h"
#include "game/promo/PromoPicture.h"
#include "game/promo/PromoText.h"
#include "game/promo/PromoTypes.h"

#include <cstdio>

namespace {

// Fetches lists of promoted packages, keeps the entries that fit this app and country, and moves
// the push subscription along with the language. setCrossKind stores the request's parameters and
// sends it; the reply goes to setCrossJson or setCrossCDNJson, which filter the entries and pass
// them to storeEntries to be numbered and have their pictures requested. Nearly all state lives in
// the engine's UserDefault store, so the parsers read their parameters back from there, and
// BatchedWrites gathers many changes into one flush. getInstance creates and initialises the
// single instance, and a reply is used only while the instance that asked for it is the current
// one.
CrossManager* s_instance = nullptr;
// Tells replies meant for a purged instance from those of the current one.
unsigned s_instanceSerial = 0;
// While set, it stands in for the system clock in localDate; an empty function brings the clock
// back.
std::function<std::tm()> s_localDateHook;

const char* const kNotifyPath = "/QuelExtNotify/ExtNotify.aspx";
// Second topic of players whose language is not Korean; Korean players subscribe to their language
// topic alone.
const char* const kOtherTopic = "notion_other";
// JNI signature of a method that takes one String and returns nothing.
const char* const kSigText = "(Ljava/lang/String;)V";

engine::UserDefault* store() {
    return engine::UserDefault::getInstance();
}

std::string text(const char* key, const std::string& fallback = {}) {
    return store()->getStringForKey(key, fallback);
}
int number(const char* key, int fallback = 0) {
    return store()->getIntegerForKey(key, fallback);
}
bool flag(const char* key, bool fallback = false) {
    return store()->getBoolForKey(key, fallback);
}
std::string indexedKey(const char* base, int index) {
    // "CDN_CROSS_URL" with index 2 gives "CDN_CROSS_URL2". Slots from getCrossCnt() upward may
    // still hold an older, longer list.
    return base + std::to_string(index);
}

bool isNullCountry(const std::string& country) {
    // The word "null" counts as no country, just like an empty value.
    return country.empty() || promo::equalsIgnoringCase(country, "null");
}

// "http://host[:port]" or "https://...", nothing after the authority.
bool isPlainOrigin(const std::string& origin) {
    std::string rest;
    if (origin.rfind("http://", 0) == 0)
        rest = origin.substr(7);
    else if (origin.rfind("https://", 0) == 0)
        rest = origin.substr(8);
    else
        return false;
    if (rest.empty())
        return false;
    // A path and a query are appended to the origin, so even a trailing slash is refused. The
    // unsigned cast keeps bytes above 0x7f from turning negative and being taken for control
    // characters.
    for (char c : rest) {
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f || c == '/' || c == '?' || c == '#' || c == '@' || c == '\\')
            return false;
    }
    return true;
}

std::tm localDate() {
    if (s_localDateHook)
        return s_localDateHook();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// Whether an entry passes the country lists, given the stored country.
bool passesCountryLists(const std::string& allow, const std::string& deny, const std::string& country) {
    bool hasAllow = promo::isCountryListPresent(allow);
    bool hasDeny = promo::isCountryListPresent(deny);
    // An unknown country cannot be matched, so it passes only entries that have neither list.
    if (isNullCountry(country) && (hasAllow || hasDeny))
        return false;
    std::vector<std::string> codes;
    // An allow list decides alone and the deny list is then not looked at: with allow "KR|JP" and
    // deny "JP", a player in JP passes.
    if (hasAllow) {
        promo::splitText(codes, allow, '|');
        for (const std::string& code : codes)
            if (promo::sameCountry(code, country))
                return true;
        return false;
    }
    if (hasDeny) {
        promo::splitText(codes, deny, '|');
        for (const std::string& code : codes)
            if (promo::sameCountry(code, country))
                return false;
    }
    return true;
}

} // namespace

CrossManager* CrossManager::getInstance() {
    if (!s_instance) {
        // The pointer is set before init runs, so a getInstance call made during init finds this
        // object and does not start another.
        s_instance = new CrossManager();
        ++s_instanceSerial;
        s_instance->init();
    }
    return s_instance;
}

void CrossManager::purgeCrossManager() {
    if (!s_instance)
        return;
    CrossManager* instance = s_instance;
    // Cleared before the release, so code run by the destructor sees no instance. The next
    // getInstance builds a new one with a new serial.
    s_instance = nullptr;
    instance->release();
}

void CrossManager::setLocalDateHook(std::function<std::tm()> hook) {
    s_localDateHook = std::move(hook);
}

CrossManager::~CrossManager() {
    // An instance destroyed late, after a new one was made, must not clear the new one's pointer.
    if (s_instance == this)
        s_instance = nullptr;
}

bool CrossManager::init() {
    promo::removeLeftoverTemporaries();
    // The play count, country and language reach the settings file in one flush.
    BatchedWrites batch(*this);
    setCrossCDNEnable(true);
    // A play is counted per created instance, so a purge followed by getInstance counts as another
    // one. setCrossJson compares this number with the list's START_PLAY_COUNT.
    setPlayCnt(getPlayCnt() + 1);
    // Without a value from Java, the country stored earlier stays in use.
    if (auto country =
            JavaLayer::callString(JavaLayer::kCrossManagerClass, "cross_getCountry", "()Ljava/lang/String;", {}))
        setCountry(*country);
    if (auto language =
            JavaLayer::callString(JavaLayer::kCrossManagerClass, "cross_getLanguage", "()Ljava/lang/String;", {}))
        setLanguage(*language);
    m_bCrossPush = false;
    return true;
}

// --- settings-store values ----------------------------------------------------

std::string CrossManager::getCountry() {
    return text("CDN_CROSS_COUNTRY");
}
void CrossManager::setCountry(const std::string& value) {
    putText("CDN_CROSS_COUNTRY", value);
}
std::string CrossManager::getLanguage() {
    return text("CDN_CROSS_LANG");
}
void CrossManager::setLanguage(const std::string& value) {
    putText("CDN_CROSS_LANG", value);
}
std::string CrossManager::getAID() {
    return text("CDN_CROSS_APPID");
}
void CrossManager::setAID(const std::string& value) {
    putText("CDN_CROSS_APPID", value);
}
int CrossManager::getPlayCnt() {
    return number("CDN_CROSS_PLCNT");
}
void CrossManager::setPlayCnt(int value) {
    putNumber("CDN_CROSS_PLCNT", value);
}
std::string CrossManager::getCrossUrl(int index) {
    // A slot never written reads "empty", the same word the list parsers use for a missing member.
    return store()->getStringForKey(indexedKey("CDN_CROSS_URL", index), "empty");
}
void CrossManager::setCrossUrl(int index, const std::string& value) {
    putText(indexedKey("CDN_CROSS_URL", index), value);
}
std::string CrossManager::getCrossPackage(int index) {
    return store()->getStringForKey(indexedKey("CDN_CROSS_PACKAGE", index), "empty");
}
void CrossManager::setCrossPackage(int index, const std::string& value) {
    putText(indexedKey("CDN_CROSS_PACKAGE", index), value);
}
bool CrossManager::getCrossOn() {
    return flag("CDN_CROSS_ON");
}
void CrossManager::setCrossOn(bool value) {
    putFlag("CDN_CROSS_ON", value);
}
int CrossManager::getCrossCnt() {
    return number("CDN_CROSS_CNT");
}
void CrossManager::setCrossCnt(int value) {
    putNumber("CDN_CROSS_CNT", value);
}
int CrossManager::getCrossIndex() {
    return number("CDN_CROSS_IDX");
}
void CrossManager::setCrossIndex(int value) {
    putNumber("CDN_CROSS_IDX", value);
}
bool CrossManager::getNotiOn() {
    // Notifications count as on until a choice has been stored.
    return flag("CDN_CROSS_NOTION", true);
}
void CrossManager::setNotiOn(bool value) {
    putFlag("CDN_CROSS_NOTION", value);
}
std::string CrossManager::getCrossOs() {
    return text("CDN_CROSS_OS");
}
void CrossManager::setCrossOs(const std::string& value) {
    putText("CDN_CROSS_OS", value);
}
std::string CrossManager::getCrossSize() {
    return text("CDN_CROSS_SIZE");
}
void CrossManager::setCrossSize(const std::string& value) {
    putText("CDN_CROSS_SIZE", value);
}
std::string CrossManager::getCrossImgExt() {
    return text("CDN_CROSS_IMGEXT");
}
void CrossManager::setCrossImgExt(const std::string& value) {
    putText("CDN_CROSS_IMGEXT", value);
}
std::string CrossManager::getNotiOnLang() {
    return text("CDN_CROSS_NOTION_LANG");
}
void CrossManager::setNotiOnLang(const std::string& value) {
    putText("CDN_CROSS_NOTION_LANG", value);
}
bool CrossManager::getNotiRegEnd() {
    return flag("CDN_CROSS_NOTIREGEND");
}
void CrossManager::setNotiRegEnd(bool value) {
    putFlag("CDN_CROSS_NOTIREGEND", value);
}
int CrossManager::getCDNCrossStartPlayCnt() {
    return number("CDN_CROSS_START_CNT");
}
void CrossManager::setCDNCrossStartPlayCnt(int value) {
    putNumber("CDN_CROSS_START_CNT", value);
}
bool CrossManager::getCDNCrossStartOn() {
    return flag("CDN_CROSS_START_ON");
}
void CrossManager::setCDNCrossStartOn(bool value) {
    putFlag("CDN_CROSS_START_ON", value);
}
int CrossManager::getCDNCrossDelayPlayCnt() {
    return number("CDN_CROSS_DELAY_CNT");
}
void CrossManager::setCDNCrossDelayPlayCnt(int value) {
    putNumber("CDN_CROSS_DELAY_CNT", value);
}
int CrossManager::getCDNCrossSkipPlayCnt() {
    return number("CDN_CROSS_SKIP_CNT");
}
void CrossManager::setCDNCrossSkipPlayCnt(int value) {
    putNumber("CDN_CROSS_SKIP_CNT", value);
}
std::string CrossManager::getNotiOnKoreanAppname() {
    return text("CDN_CROSS_NOTION_KOAPPNAME");
}
void CrossManager::setNotiOnKoreanAppname(const std::string& value) {
    putText("CDN_CROSS_NOTION_KOAPPNAME", value);
}
std::string CrossManager::getCrossCDNOrientation() {
    // Stored as a number but read as the word sent in the request's screen parameter. An unset
    // value reads "col", and a number other than eOriental_Col reads "row".
    return number("CDN_CROSS_SCREEN_ORIENTAL", eOriental_Col) == eOriental_Col ? "col" : "row";
}
void CrossManager::setCrossCDNOrientation(int value) {
    putNumber("CDN_CROSS_SCREEN_ORIENTAL", value);
}
std::string CrossManager::getNotiHost() {
    return text("CDN_CROSS_NOTIHOST");
}
void CrossManager::setNotiHost(const std::string& value) {
    putText("CDN_CROSS_NOTIHOST", value);
}

std::string CrossManager::getCrossPicturePath(int index) {
    // The path comes back even when no file is there yet, so the caller has to check for the file.
    std::string path = promo::picturePath(getCrossUrl(index));
    // The main menu shows the file when it is there: one that does not decode must not be.
    if (promo::isReadableFile(path))
        promo::keepsAsShownPicture(path, "CROSS");
    return path;
}

void CrossManager::putText(const std::string& key, const std::string& value) {
    store()->setStringForKey(key, value);
    written();
}
void CrossManager::putNumber(const std::string& key, int value) {
    store()->setIntegerForKey(key, value);
    written();
}
void CrossManager::putFlag(const std::string& key, bool value) {
    store()->setBoolForKey(key, value);
    written();
}
void CrossManager::written() {
    // Outside a batch each setter flushes by itself; inside one the flush is left to the outermost
    // BatchedWrites.
    if (m_nBatchDepth == 0)
        store()->flush();
}

// --- lists ----------------------------------------------------------------------

void CrossManager::setCrossCDNEnable(bool enable) {
    // The flag is checked again when a reply is parsed: while it is off, the entries are all
    // refused and an empty list is stored. Switching it on restores nothing by itself; the next
    // list does.
    m_bCrossCDNEnable = enable;
    if (enable)
        return;
    setCrossOn(false);
    setCrossCnt(0);
    setCrossIndex(0);
}

void CrossManager::setCrossKind(const std::string& os, const std::string& imageExt, const std::string& size, int kind,
                                const std::string& appId, const std::string& url, int orientation) {
    {
        // The inner scope ends the batch before the request goes out. The parsers read these
        // values back when the reply arrives, with the size and os strings serving as member names
        // in the list.
        BatchedWrites batch(*this);
        setCrossOs(os);
        setCrossImgExt(imageExt);
        setCrossSize(size);
        setAID(appId);
        setCrossCDNOrientation(orientation);
    }

    std::string requestUrl;
    bool post = false;
    // Kind 0 gets a cross list from the given URL, kind 1 posts to the notification server, and
    // another kind only stores the parameters above.
    if (kind == 0) {
        m_bCrossPush = true;
        if (url.empty())
            return;
        requestUrl = url;
    } else if (kind == 1) {
        m_bCrossPush = false;
        std::string host = getNotiHost();
        if (!isPlainOrigin(host)) {
            ENGINE_LOG_WARN("CROSS: no usable notification server (\"%s\"), list not requested", host.c_str());
            return;
        }
        std::string country = getCountry();
        // The server is sent the word "empty" for an unknown country, never a blank or "null".
        if (isNullCountry(country))
            country = "empty";
        // The values are escaped so that a '&' or '=' inside one cannot split the query. The host
        // goes in as it is, since isPlainOrigin has already checked it.
        requestUrl = host + kNotifyPath + "?os=aos&id=" + promo::escapeQueryValue(appId) +
                     "&country=" + promo::escapeQueryValue(country) +
                     "&screen=" + promo::escapeQueryValue(getCrossCDNOrientation());
        // The parameters travel in the query, and the body of the POST is empty.
        post = true;
    } else {
        return;
    }

    unsigned serial = s_instanceSerial;
    ++m_nPending;
    // The callback captures the serial and not the object, which may be gone by the time the reply
    // comes. A request sent under serial 1 is dropped once serial 2 is current.
    auto onReply = [serial, kind, requestUrl](const engine::HttpResponse& response) {
        CrossManager* self = s_instance;
        if (!self || serial != s_instanceSerial)
            return;
        // Counted down before the status is looked at, so a failed request does not stay pending.
        --self->m_nPending;
        // A failed request leaves the stored list as it was.
        if (!response.succeeded || response.status != 200) {
            ENGINE_LOG_WARN("CROSS: list %s not received (%s)", requestUrl.c_str(),
                            response.error.empty() ? "no reply" : response.error.c_str());
            return;
        }
        std::string body(response.body.begin(), response.body.end());
        if (kind == 0)
            self->setCrossJson(body);
        else
            self->setCrossCDNJson(body);
    };
    if (post)
        engine::HttpClient::getInstance()->post(requestUrl, "", onReply);
    else
        engine::HttpClient::getInstance()->get(requestUrl, onReply);
}

void CrossManager::setCrossJson(const std::string& text) {
    Json::Value root;
    if (!promo::parseObject(text, root, "CROSS"))
        return;
    // Taken from the settings as they stand when the reply is parsed, not as they stood when it
    // was requested.
    const std::string sizeKey = getCrossSize();
    const std::string osKey = getCrossOs();
    const std::string ownId = getAID();
    // If this app's id is among the '|'-separated ids, the whole list is ignored and the one
    // stored before stays.
    std::string denied = promo::textMember(root, "DENY_APPID", "empty", "CROSS");
    if (!denied.empty() && denied != "empty") {
        std::vector<std::string> ids;
        parse(ids, denied, '|');
        for (const std::string& id : ids) {
            if (iequals(id, ownId)) {
                ENGINE_LOG_INFO("CROSS: this app is denied by the cross list");
                return;
            }
        }
    }

    // Everything the list changes reaches the settings file in one write.
    BatchedWrites batch(*this);
    // Outside push mode the list is used only at intervals. With START_PLAY_COUNT 5 and
    // EXEC_PLAY_COUNT 3, nothing is taken before the fifth play.
    if (!m_bCrossPush) {
        int start = promo::intMember(root, "START_PLAY_COUNT", 0, "CROSS");
        int exec = promo::intMember(root, "EXEC_PLAY_COUNT", 0, "CROSS");
        setCDNCrossStartPlayCnt(start);
        setCDNCrossDelayPlayCnt(exec);
        // The two counts just stored are kept even on this return, because the batch flushes when
        // it goes out of scope.
        if (getPlayCnt() < start)
            return;
        // Starting the skip counter at the full interval lets the first eligible list through at
        // once: 3 becomes 4, which is not below 3. After the reset to 0 at the end, the next two
        // lists are turned away at 1 and 2 and the third is used.
        if (!getCDNCrossStartOn()) {
            setCDNCrossStartOn(true);
            setCDNCrossSkipPlayCnt(exec);
        }
        setCDNCrossSkipPlayCnt(getCDNCrossSkipPlayCnt() + 1);
        if (getCDNCrossSkipPlayCnt() < exec)
            return;
    }

    const std::string country = getCountry();
    const std::string extension = getCrossImgExt();
    std::vector<Entry> accepted;
    const Json::Value& entries = promo::arrayMember(root, "PACKAGE", "CROSS");
    for (Json::ArrayIndex i = 0; i < entries.size(); ++i) {
        const Json::Value& entry = entries[i];
        if (!entry.isObject()) {
            ENGINE_LOG_WARN("CROSS: entry %u of the cross list is not an object, skipped", i);
            continue;
        }
        std::string allow = promo::textMember(entry, "ALLOW_CONTRY_CODE", "empty", "CROSS");
        std::string deny = promo::textMember(entry, "DENY_CONTRY_CODE", "empty", "CROSS");
        // The member names are the stored size and os strings, so one list can serve several
        // picture sizes and platforms.
        std::string url = promo::textMember(entry, sizeKey.c_str(), "empty", "CROSS");
        std::string package = promo::textMember(entry, osKey.c_str(), "empty", "CROSS");
        // The app does not promote itself.
        if (iequals(package, ownId))
            continue;
        if (!passesCountryLists(allow, deny, country))
            continue;
        if (!m_bCrossCDNEnable || iequals(url, "empty") || iequals(package, "empty"))
            continue;
        // The list gives picture URLs without an extension: "pic" with the stored extension "png"
        // becomes "pic.png".
        accepted.push_back({url + "." + extension, package});
    }
    // Runs even when no entry was accepted, which sets the count to 0 and so retires the previous
    // list.
    storeEntries(accepted);
    // The interval restarts only while promotion is on; otherwise the counter keeps its value and
    // the next list is tried at once.
    if (getCrossOn() && !m_bCrossPush)
        setCDNCrossSkipPlayCnt(0);
}

void CrossManager::setCrossCDNJson(const std::string& text) {
    Json::Value root;
    if (!promo::parseObject(text, root, "CROSS"))
        return;
    const std::string extension = getCrossImgExt();
    std::vector<Entry> accepted;
    // These entries get no country or play-count test here; the country was already sent with the
    // request.
    const Json::Value& entries = promo::arrayMember(root, "notilist", "CROSS");
    for (Json::ArrayIndex i = 0; i < entries.size(); ++i) {
        if (!entries[i].isObject()) {
            ENGINE_LOG_WARN("CROSS: entry %u of the notification list is not an object, skipped", i);
            continue;
        }
        std::string url = promo::textMember(entries[i], "url", "empty", "CROSS");
        std::string id = promo::textMember(entries[i], "id", "empty", "CROSS");
        if (!m_bCrossCDNEnable || url == "empty" || id == "empty")
            continue;
        // The entry's id goes into the package slot, so readers find both kinds of list under the
        // same keys.
        accepted.push_back({url + "." + extension, id});
    }
    // Opened only here because nothing is written before this point.
    BatchedWrites batch(*this);
    storeEntries(accepted);
}

int CrossManager::storeEntries(const std::vector<Entry>& entries) {
    // The pictures of the list before are of no use any more.
    m_pictures.clear();
    // Counts stored entries, not entries seen, so the slots have no gaps: if the second of three
    // is refused, the others take slots 0 and 1 and the count is 2.
    int n = 0;
    for (const Entry& entry : entries) {
        // A picture that could never be cached under a plain name is never shown.
        if (promo::pictureFileName(entry.url).empty()) {
            ENGINE_LOG_WARN("CROSS: picture URL %s has no plain file name, entry skipped", entry.url.c_str());
            continue;
        }
        setCrossOn(true);
        setCrossUrl(n, entry.url);
        setCrossPackage(n, entry.package);
        // Requested with no callback, only so the picture is fetched ahead of being shown.
        m_pictures.request(entry.url, nullptr);
        ++n;
    }
    setCrossCnt(n);
    // The old position could lie beyond the end of a shorter new list.
    setCrossIndex(0);
    return n;
}

CrossManager::BatchedWrites::BatchedWrites(CrossManager& manager) : m_manager(manager) {
    // A depth and not a flag, so batches may nest: storeEntries and the setters work inside their
    // caller's batch, and the inner ones do not flush.
    ++m_manager.m_nBatchDepth;
}

CrossManager::BatchedWrites::~BatchedWrites() {
    // Being a destructor, this also runs on the early returns of setCrossJson.
    if (--m_manager.m_nBatchDepth == 0)
        store()->flush();
}

void CrossManager::parse(std::vector<std::string>& out, const std::string& text, char separator) {
    promo::splitText(out, text, separator);
}

bool CrossManager::iequals(const std::string& a, const std::string& b) {
    return promo::equalsIgnoringCase(a, b);
}

// --- push topics ----------------------------------------------------------------

bool CrossManager::isKoreanLanguage(const std::string& language) {
    // A prefix test, so "ko-KR" counts as well as "ko".
    return promo::startsWithIgnoringCase(language, "ko");
}

std::string CrossManager::pushTopicFor(const std::string& language) {
    auto starts = [&](const char* prefix) { return promo::startsWithIgnoringCase(language, prefix); };
    // A language that matches no prefix ends up on "notion_en". The order of the tests matters:
    // the Traditional Chinese forms must come before the bare "zh", or "zh-tw" would give
    // "notion_zh_cn".
    std::string word = "en";
    if (starts("ko"))
        word = "ko";
    else if (starts("ja"))
        word = "ja";
    // Taiwan in the hyphenated form too: the host reports "zh-hk" that way,
    // and Taiwanese players must not land on the simplified-Chinese topic.
    else if (starts("zh_TW") || starts("zh_HK") || starts("zh-hant") || starts("zh-hk") || starts("zh-tw"))
        word = "zh_tw";
    else if (starts("zh"))
        word = "zh_cn";
    else if (starts("in") || starts("id"))
        word = "in";
    else {
        // No two of these prefixes are equal, so at most one matches and the loop needs no break.
        for (const char* same : {"es", "ru", "pt", "de", "fr", "it", "th", "vi", "hi", "tr"})
            if (starts(same))
                word = same;
    }
    return "notion_" + word;
}

void CrossManager::subscribe(const std::string& topic) {
    JavaLayer::callVoid(JavaLayer::kCrossManagerClass, "cross_setSubscribeTopic", kSigText, {topic});
}

void CrossManager::unsubscribe(const std::string& topic) {
    JavaLayer::callVoid(JavaLayer::kCrossManagerClass, "cross_setUnsubscribeTopic", kSigText, {topic});
}

void CrossManager::showConsentNotice(bool on) {
    // Called for Korean players only, when push is switched on or off and at the first
    // registration. The text says that the consent, or the refusal, has been processed.
    std::tm date = localDate();
    const char* consent = on ? "푸시 수신동의가 처리되었습니다." : "푸시 수신거부가 처리되었습니다.";
    // "[%s] %s (%02d-%02d-%02d)", built whole so a long app name is never cut mid-character.
    char day[48];
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
    std::snprintf(day, sizeof day, " (%02d-%02d-%02d)", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
    std::string line = "[" + getNotiOnKoreanAppname() + "] " + consent + day;
    JavaLayer::callVoid(JavaLayer::kCrossManagerClass, "cross_makeToast", kSigText, {line});
}

void CrossManager::checkPushTopic() {
    const std::string language = getLanguage();
    const std::string topic = pushTopicFor(language);
    const bool korean = isKoreanLanguage(language);
    // The first run registers the player: notifications are switched on, even if setPushTopic
    // stored "off" before, and the topic is remembered. Later runs act only when the language
    // topic has changed.
    if (!getNotiRegEnd()) {
        setNotiRegEnd(true);
        setNotiOn(true);
        setNotiOnLang(topic);
        subscribe(topic);
        if (korean)
            showConsentNotice(true);
        else
            subscribe(kOtherTopic);
        return;
    }
    const std::string stored = getNotiOnLang();
    if (iequals(topic, stored))
        return;
    // Both old topics are dropped, and the general one is taken up again below if it still
    // applies. From Korean to English, "notion_ko" and "notion_other" are left, then "notion_en"
    // and "notion_other" joined.
    if (!stored.empty()) {
        unsubscribe(stored);
        unsubscribe(kOtherTopic);
    }
    // Remembered even while notifications are off, so the next run compares with the current
    // language and does not repeat the change.
    setNotiOnLang(topic);
    if (getNotiOn()) {
        subscribe(topic);
        if (!korean)
            subscribe(kOtherTopic);
    }
}

void CrossManager::setPushTopic(bool on) {
    const std::string language = getLanguage();
    const std::string topic = pushTopicFor(language);
    const bool korean = isKoreanLanguage(language);
    // Stored first, because checkPushTopic reads it to decide whether a language change may
    // subscribe again. The remembered topic is not touched here; that is left to checkPushTopic.
    setNotiOn(on);
    if (on) {
        subscribe(topic);
        if (korean)
            showConsentNotice(true);
        else
            subscribe(kOtherTopic);
    } else {
        // Mirrors the branch above: Korean players leave one topic and see the notice, others
        // leave both topics without one.
        unsubscribe(topic);
        if (korean)
            showConsentNotice(false);
        else
            unsubscribe(kOtherTopic);
    }
}
