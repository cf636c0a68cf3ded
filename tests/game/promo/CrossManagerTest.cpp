// The cross-promotion manager against a real loopback server: settings,
// list filters, the start gate, picture caching, failures and push topics.
#include "tests/support/PromoFixture.h"

#include "engine/platform/UserDefault.h"
#include "game/promo/PromoNativeMethods.h"
#include "game/promo/PromoPicture.h"

#include <json/writer.h>

#include <sys/inotify.h>

#include <ctime>

namespace {

// Runs the promotion manager against a loopback server and a fake host, and checks what it stores,
// requests and writes to disk. Settings live in the engine's UserDefault store, so they outlast a
// purge of the manager and the tests can imitate several app starts. A list passes the filters and
// the start gate, its entries are stored at once, and their pictures are then fetched in the
// background. Tests therefore pump frames until no request is pending before they look at files.
// Host calls are recorded as text, which is how topics and notices are compared.
class CrossManagerTest : public PromoFixture {
protected:
    // A manager whose host reports country and language.
    CrossManager* start(const std::string& country = "kr", const std::string& language = "en_US") {
        // The host's answers must be in place before getInstance, because a newly created manager
        // asks for country and language as it starts.
        host().setStringResult("cross_getCountry", country);
        host().setStringResult("cross_getLanguage", language);
        CrossManager* cross = CrossManager::getInstance();
        // These settings pick the members read from a list entry: the package id comes from
        // AOS_PACKAGE and the picture address from IMG_URL_L, to which the extension is added.
        cross->setCrossOs("AOS_PACKAGE");
        cross->setCrossSize("IMG_URL_L");
        cross->setCrossImgExt("png");
        cross->setAID("com.quelvar.me");
        return cross;
    }
    // The manager's "today" for the push notices.
    static void setLocalDate(int year, int month, int day) {
        CrossManager::setLocalDateHook([year, month, day] {
            std::tm date{};
            // std::tm counts years from 1900 and months from 0, so March 2025 is stored as 125 and
            // 2.
            date.tm_year = year - 1900;
            date.tm_mon = month - 1;
            date.tm_mday = day;
            return date;
        });
    }
    // Purges and starts again, as the next app start does.
    CrossManager* restart() {
        CrossManager::purgeCrossManager();
        return CrossManager::getInstance();
    }
    // One cross-list entry promoting id with the picture file (served under
    // /files/); the list gives the URL without the extension.
    std::string entry(const std::string& id, const std::string& picture, const std::string& allow = "empty",
                      const std::string& deny = "empty") {
        // The extension is cut off here because the manager appends its own; a name that kept it
        // would be requested as a.png.png.
        std::string stem = picture.substr(0, picture.rfind(".png"));
        return R"({"ALLOW_CONTRY_CODE":")" + allow + R"(","DENY_CONTRY_CODE":")" + deny + R"(","IMG_URL_L":")" +
               m_server->url("/files/" + stem) + R"(","AOS_PACKAGE":")" + id + "\"}";
    }
    static std::string list(const std::vector<std::string>& entries, const std::string& head = "") {
        // head holds ready-made members without braces. The comma after it is written only when
        // there is a head, since an empty one would leave invalid JSON.
        std::string text = "{" + head + (head.empty() ? "" : ",") + "\"PACKAGE\":[";
        for (std::size_t i = 0; i < entries.size(); ++i)
            text += (i ? "," : "") + entries[i];
        return text + "]}";
    }
    std::vector<std::string> storedPackages(CrossManager* cross) {
        std::vector<std::string> out;
        for (int i = 0; i < cross->getCrossCnt(); ++i)
            out.push_back(cross->getCrossPackage(i));
        return out;
    }
    // Looks the manager up on each call, so a test that restarts it waits for the current one and
    // not for a purged one.
    bool settled() { return CrossManager::getInstance()->pendingRequests() == 0; }
    // Sends the cross list (kind 0) served at path and waits for it and its pictures.
    void fetchCrossList(const std::string& path) {
        NativeCrossSet("AOS_PACKAGE", "png", "IMG_URL_L", 0, "com.quelvar.me", m_server->url(path), 1);
        // The pending count covers the list and its pictures, so zero means both are finished. A
        // failed ASSERT leaves just this helper; the calling test goes on to its own checks.
        ASSERT_TRUE(pumpUntil([&] { return settled(); }));
    }
};

TEST_F(CrossManagerTest, EverySettingHasItsDefaultAndSurvivesARestart) {
    // Empty answers from the host leave country and language blank, so the checks below see
    // defaults and not values set by the fixture.
    CrossManager* cross = start("", "");
    EXPECT_EQ(cross->getCrossUrl(3), "empty");
    EXPECT_EQ(cross->getCrossPackage(0), "empty");
    EXPECT_TRUE(cross->getNotiOn());
    EXPECT_FALSE(cross->getCrossOn());
    EXPECT_FALSE(cross->getNotiRegEnd());
    EXPECT_EQ(cross->getCrossCDNOrientation(), "col");
    EXPECT_EQ(cross->getNotiOnLang(), "");

    cross->setCountry("jp");
    cross->setLanguage("ja_JP");
    cross->setCrossUrl(2, "http://h/p2.png");
    cross->setCrossPackage(2, "com.other");
    cross->setCrossOn(true);
    cross->setCrossCnt(3);
    cross->setCrossIndex(1);
    cross->setNotiOn(false);
    cross->setNotiOnLang("notion_ja");
    cross->setNotiRegEnd(true);
    cross->setCDNCrossStartPlayCnt(4);
    cross->setCDNCrossStartOn(true);
    cross->setCDNCrossDelayPlayCnt(5);
    cross->setCDNCrossSkipPlayCnt(6);
    cross->setNotiOnKoreanAppname("Diffaro");
    cross->setCrossCDNOrientation(0);
    cross->setNotiHost("https://cross.example.com");
    // A new store reads the file: every setter flushed.
    engine::UserDefault::destroyInstance();
    EXPECT_EQ(cross->getCountry(), "jp");
    EXPECT_EQ(cross->getLanguage(), "ja_JP");
    EXPECT_EQ(cross->getCrossUrl(2), "http://h/p2.png");
    EXPECT_EQ(cross->getCrossPackage(2), "com.other");
    EXPECT_TRUE(cross->getCrossOn());
    EXPECT_EQ(cross->getCrossCnt(), 3);
    EXPECT_EQ(cross->getCrossIndex(), 1);
    EXPECT_FALSE(cross->getNotiOn());
    EXPECT_EQ(cross->getNotiOnLang(), "notion_ja");
    EXPECT_TRUE(cross->getNotiRegEnd());
    EXPECT_EQ(cross->getCDNCrossStartPlayCnt(), 4);
    EXPECT_TRUE(cross->getCDNCrossStartOn());
    EXPECT_EQ(cross->getCDNCrossDelayPlayCnt(), 5);
    EXPECT_EQ(cross->getCDNCrossSkipPlayCnt(), 6);
    EXPECT_EQ(cross->getNotiOnKoreanAppname(), "Diffaro");
    EXPECT_EQ(cross->getCrossCDNOrientation(), "row");
    EXPECT_EQ(cross->getNotiHost(), "https://cross.example.com");
    // Orientation 0 means row and 1 means col; another number such as 2 keeps the stored value.
    cross->setCrossCDNOrientation(2);
    EXPECT_EQ(cross->getCrossCDNOrientation(), "row");
    cross->setCrossCDNOrientation(1);
    EXPECT_EQ(cross->getCrossCDNOrientation(), "col");
}

TEST_F(CrossManagerTest, EachStartCountsAndAsksTheHostForCountryAndLanguage) {
    CrossManager* cross = start("kr", "ko_KR");
    EXPECT_EQ(cross->getPlayCnt(), 1);
    EXPECT_EQ(cross->getCountry(), "kr");
    EXPECT_EQ(cross->getLanguage(), "ko_KR");
    EXPECT_TRUE(cross->getCrossCDNEnable());
    EXPECT_FALSE(cross->m_bCrossPush);
    // The two host calls are made once, in this order, and nothing else is asked of the host
    // during a start.
    EXPECT_EQ(callsTo("CrossManager"),
              (std::vector<std::string>{"CrossManager.cross_getCountry()Ljava/lang/String;",
                                        "CrossManager.cross_getLanguage()Ljava/lang/String;"}));
    // A host without the methods leaves the stored values.
    host().setMissing("cross_getCountry");
    host().setMissing("cross_getLanguage");
    cross = restart();
    EXPECT_EQ(cross->getPlayCnt(), 2);
    EXPECT_EQ(cross->getCountry(), "kr");
    EXPECT_EQ(cross->getLanguage(), "ko_KR");
}

TEST_F(CrossManagerTest, ParseAndIequals) {
    struct Case {
        std::string text;
        std::vector<std::string> pieces;
    };
    // Pieces end at a separator, so a trailing one adds no empty piece: "a|" gives one piece and
    // "|" gives one empty piece. Leading and doubled separators do produce empty pieces.
    const Case cases[] = {
        {"", {}},          {"a", {"a"}}, {"a|b", {"a", "b"}}, {"a|", {"a"}}, {"a||b", {"a", "", "b"}},
        {"|a", {"", "a"}}, {"|", {""}},
    };
    for (const Case& c : cases) {
        // The existing element shows that parse appends to the vector and does not clear it first.
        std::vector<std::string> out{"kept"};
        CrossManager::parse(out, c.text, '|');
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(out, expected) << c.text;
        std::vector<std::string> more;
        MoreManager::parse(more, c.text, '|');
        EXPECT_EQ(more, c.pieces) << c.text;
    }
    EXPECT_TRUE(CrossManager::iequals("Com.Quelvar.ME", "com.quelvar.me"));
    EXPECT_FALSE(CrossManager::iequals("com.quelvar.me", "com.quelvar.me2"));
    EXPECT_FALSE(CrossManager::iequals("abc", "abd"));
    EXPECT_TRUE(MoreManager::iequals("", ""));
}

TEST_F(CrossManagerTest, CrossListEntriesAreFilteredByCountryAndOwnId) {
    for (const char* picture : {"kr.png", "us.png", "all.png", "self.png", "open.png"})
        servePicture(picture);
    struct Case {
        std::string country;
        std::vector<std::string> stored;
    };
    // Country codes are compared without regard to case, so US meets the entry denying us. An
    // unknown country, given as null or left empty, drops entries with either kind of restriction:
    // it is not on KR|JP, and the entry denying us is left out as well.
    const Case cases[] = {
        {"kr", {"com.allow.krjp", "com.deny.us", "com.all", "com.open"}},
        {"US", {"com.all", "com.open"}},
        {"null", {"com.all", "com.open"}},
        {"", {"com.all", "com.open"}},
    };
    // The list also carries entries that no country may store: the app's own id in capitals, the
    // id "empty" and the address "empty". The denied app ids at the end do not include this app,
    // so the list as a whole is accepted.
    const std::string text = list(
        {entry("com.allow.krjp", "kr.png", "KR|JP"), entry("com.deny.us", "us.png", "empty", "us"),
         entry("com.all", "all.png", "all", ""), entry("COM.QUELVAR.ME", "self.png"), entry("com.open", "open.png"),
         entry("empty", "open.png"), R"({"IMG_URL_L":"empty","AOS_PACKAGE":"com.nopicture"})"},
        R"("DENY_APPID":"com.a|com.b")");
    serve("cross.json", text);
    for (const Case& c : cases) {
        CrossManager* cross = start(c.country);
        fetchCrossList("/cross.json");
        EXPECT_TRUE(cross->m_bCrossPush);
        EXPECT_EQ(storedPackages(cross), c.stored) << c.country;
        EXPECT_TRUE(cross->getCrossOn());
        EXPECT_EQ(cross->getCrossIndex(), 0);
        EXPECT_EQ(cross->getCrossUrl(0).substr(cross->getCrossUrl(0).size() - 4), ".png");
        for (int i = 0; i < cross->getCrossCnt(); ++i)
            EXPECT_TRUE(std::filesystem::exists(cross->getCrossPicturePath(i))) << c.country << " " << i;
        EXPECT_TRUE(requestsWith("self.png").empty()) << "the app's own picture is never fetched";
        // The next case needs a new manager, as the country is asked for when one is created.
        CrossManager::purgeCrossManager();
    }
}

TEST_F(CrossManagerTest, ListDenyingThisAppInOtherCaseChangesNothing) {
    servePicture("a.png");
    serve("cross.json", list({entry("com.other", "a.png")}, R"("DENY_APPID":"com.x|Com.Quelvar.Me")"));
    CrossManager* cross = start();
    // Values a list would overwrite are planted first; finding them unchanged proves that the
    // refusal came before anything was stored.
    cross->setCrossCnt(2);
    cross->setCrossUrl(0, "kept");
    fetchCrossList("/cross.json");
    EXPECT_EQ(cross->getCrossCnt(), 2);
    EXPECT_EQ(cross->getCrossUrl(0), "kept");
    EXPECT_FALSE(cross->getCrossOn());
    EXPECT_TRUE(requestsWith("a.png").empty());
}

TEST_F(CrossManagerTest, StartGateOfThreeAndTwoAcceptsOnStartsThreeAndFive) {
    servePicture("a.png");
    // The first number is the start from which lists are accepted, the second the spacing of
    // accepted starts after that.
    const std::string text = list({entry("com.other", "a.png")}, R"("START_PLAY_COUNT":3,"EXEC_PLAY_COUNT":2)");
    struct Expected {
        int stored;
        int skip;
        bool startOn;
    };
    // Starts 1 and 2 are below 3 and store nothing. Start 3 opens the gate and is accepted. Start
    // 4 raises the skip count to 1, which is below 2, so it is refused. Start 5 brings it to 2, is
    // accepted and sets the count back to 0.
    const Expected starts[] = {{0, 0, false}, {0, 0, false}, {1, 0, true}, {0, 1, true}, {1, 0, true}};
    CrossManager* cross = start();
    for (int run = 1; run <= 5; ++run) {
        if (run > 1)
            cross = restart();
        ASSERT_EQ(cross->getPlayCnt(), run);
        ASSERT_FALSE(cross->m_bCrossPush);
        // Emptied before each list, so that the count afterwards tells whether this start accepted
        // it and not an earlier one.
        cross->setCrossCnt(0);
        cross->setCrossJson(text);
        ASSERT_TRUE(pumpUntil([&] { return settled(); }));
        const Expected& e = starts[run - 1];
        EXPECT_EQ(cross->getCrossCnt(), e.stored) << "start " << run;
        EXPECT_EQ(cross->getCDNCrossSkipPlayCnt(), e.skip) << "start " << run;
        EXPECT_EQ(cross->getCDNCrossStartOn(), e.startOn) << "start " << run;
        EXPECT_EQ(cross->getCDNCrossStartPlayCnt(), 3);
        EXPECT_EQ(cross->getCDNCrossDelayPlayCnt(), 2);
    }
    // The picture is fetched once and then found on disk.
    EXPECT_EQ(requestsWith("a.png").size(), 1u);
}

TEST_F(CrossManagerTest, NotificationListIsPostedToTheConfiguredServer) {
    servePicture("n1.png");
    servePicture("n2.png");
    // Of the four entries two have no usable picture address, one reading "empty" and one lacking
    // the member, so just com.n1 and com.n2 are stored.
    serve("QuelExtNotify/ExtNotify.aspx", R"({"notilist":[{"url":")" + m_server->url("/files/n1") +
                                              R"(","id":"com.n1"},{"url":"empty","id":"com.x"},)" +
                                              R"({"id":"com.nourl"},{"url":")" + m_server->url("/files/n2") +
                                              R"(","id":"com.n2"}]})");
    struct Case {
        std::string country;
        std::string appId;
        int orientation;
        std::string query;
    };
    // A country of NULL, in capitals here, or an empty one is sent as "empty". The app id is
    // percent-encoded: without that the & and = in a&b=c d would split it into further query
    // parameters.
    const Case cases[] = {
        {"kr", "com.quelvar.me", 0, "os=aos&id=com.quelvar.me&country=kr&screen=row"},
        {"NULL", "com.quelvar.me", 1, "os=aos&id=com.quelvar.me&country=empty&screen=col"},
        {"", "a&b=c d", 1, "os=aos&id=a%26b%3Dc%20d&country=empty&screen=col"},
    };
    for (const Case& c : cases) {
        CrossManager* cross = start(c.country);
        cross->setNotiHost(m_server->origin());
        // Set beforehand so that the check below can show that a request of kind 1 clears it.
        cross->m_bCrossPush = true;
        // The loop looks at the first recorded request, which has to be this case's list and not a
        // picture from the one before.
        m_server->clearRequests();
        // Kind 1 needs no address from the host; it is put together from the configured server and
        // the settings.
        NativeCrossSet("AOS_PACKAGE", "png", "IMG_URL_L", 1, c.appId, std::nullopt, c.orientation);
        ASSERT_TRUE(pumpUntil([&] { return settled(); }));
        ASSERT_FALSE(m_server->requests().empty());
        EXPECT_EQ(m_server->requests()[0], "POST /QuelExtNotify/ExtNotify.aspx?" + c.query);
        EXPECT_FALSE(cross->m_bCrossPush);
        EXPECT_EQ(storedPackages(cross), (std::vector<std::string>{"com.n1", "com.n2"}));
        EXPECT_EQ(cross->getCrossUrl(1), m_server->url("/files/n2.png"));
        EXPECT_TRUE(existsLocally("n1.png"));
        EXPECT_TRUE(existsLocally("n2.png"));
        CrossManager::purgeCrossManager();
    }
}

TEST_F(CrossManagerTest, NotificationListNeedsAPlainServerOrigin) {
    // One example for each refusal: nothing at all, a scheme other than http, a path with a query,
    // user information before the host, and a scheme without a host.
    for (const char* host : {"", "ftp://h", "http://h/evil?x=", "http://user@h", "http://"}) {
        CrossManager* cross = start();
        cross->setNotiHost(host);
        m_server->clearRequests();
        cross->setCrossKind("AOS_PACKAGE", "png", "IMG_URL_L", 1, "com.quelvar.me", "", 1);
        // The refusal happens within the call, so no pumping is needed before looking at the
        // pending count.
        EXPECT_EQ(cross->pendingRequests(), 0) << host;
        EXPECT_TRUE(logged("CROSS: no usable notification server")) << host;
        CrossManager::purgeCrossManager();
    }
}

TEST_F(CrossManagerTest, KindStoresItsSettingsAndOtherKindsSendNothing) {
    CrossManager* cross = start();
    // Kind 7 comes with a usable address, yet no request is made; the settings passed along are
    // stored all the same.
    cross->setCrossKind("iOS_APPID", "webp", "IMG_URL_S", 7, "id123", m_server->url("/cross.json"), 0);
    EXPECT_EQ(cross->getCrossOs(), "iOS_APPID");
    EXPECT_EQ(cross->getCrossImgExt(), "webp");
    EXPECT_EQ(cross->getCrossSize(), "IMG_URL_S");
    EXPECT_EQ(cross->getAID(), "id123");
    EXPECT_EQ(cross->getCrossCDNOrientation(), "row");
    EXPECT_EQ(cross->pendingRequests(), 0);
    // Kind 0 without a URL only marks the push kind.
    cross->setCrossKind("AOS_PACKAGE", "png", "IMG_URL_L", 0, "com.quelvar.me", "", 1);
    EXPECT_TRUE(cross->m_bCrossPush);
    EXPECT_EQ(cross->pendingRequests(), 0);
}

TEST_F(CrossManagerTest, FailedListRequestsLeaveTheStoredEntries) {
    CrossManager* cross = start();
    // Lowers the limit below the 5000 bytes asked of the last path, so that reply fails for its
    // size.
    engine::HttpClient::getInstance()->setMaxBodySize(4096);
    for (const char* path : {"/missing.json", "/hang/cross.json", "/truncated/cross.json", "/big?bytes=5000"}) {
        // Written again for each path, so a failure that changed the entries could not be hidden
        // by the values of an earlier round.
        cross->setCrossCnt(2);
        cross->setCrossUrl(0, "kept");
        fetchCrossList(path);
        EXPECT_EQ(cross->getCrossCnt(), 2) << path;
        EXPECT_EQ(cross->getCrossUrl(0), "kept") << path;
        EXPECT_FALSE(cross->getCrossOn()) << path;
    }
    EXPECT_TRUE(logged("CROSS: list"));
}

TEST_F(CrossManagerTest, InvalidOrHostileListsLeaveTheStoredState) {
    const std::string good = entry("com.other", "a.png");
    // 5000 arrays inside one another, well formed but too deep to be accepted as a list.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    // Refused by both list handlers, then by the cross list's shape only.
    const std::string broken[] = {
        "",
        "not json",
        "[1,2,3]",
        "\"text\"",
        deep,
        "{\"PACKAGE\":" + deep + "}",
        "{\"PACKAGE\":[" + good + "]} trailing",
        std::string("{\"PACKAGE\":[") + good + "]}" + std::string(2 * 1024 * 1024, ' '),
    };
    CrossManager* cross = start();
    // Puts known values in place, runs one handler and checks that they are all still there. It is
    // called once per handler, so each starts from the same state. Messages show the first 60
    // characters, as some texts are very long.
    auto expectUnchanged = [&](const std::string& text, const std::function<void()>& handle) {
        cross->setCrossCnt(2);
        cross->setCrossIndex(1);
        cross->setCrossUrl(0, "kept");
        cross->setCDNCrossStartPlayCnt(9);
        handle();
        EXPECT_EQ(cross->getCrossCnt(), 2) << text.substr(0, 60);
        EXPECT_EQ(cross->getCrossIndex(), 1) << text.substr(0, 60);
        EXPECT_EQ(cross->getCrossUrl(0), "kept") << text.substr(0, 60);
        EXPECT_EQ(cross->getCDNCrossStartPlayCnt(), 9) << text.substr(0, 60);
        EXPECT_FALSE(cross->getCrossOn()) << text.substr(0, 60);
    };
    for (const std::string& text : broken) {
        expectUnchanged(text, [&] { cross->setCrossJson(text); });
        expectUnchanged(text, [&] { cross->setCrossCDNJson(text); });
    }
    // Since no pumping has taken place, a request started by one of the refused lists would still
    // be counted here.
    EXPECT_EQ(cross->pendingRequests(), 0);
    EXPECT_TRUE(m_server->requests().empty());
    EXPECT_TRUE(logged("CROSS: list is not valid JSON"));
    // Comments are allowed.
    servePicture("a.png");
    // Comments sit both before the object and inside it. A count of 1 in place of the planted 2
    // shows that the list was taken.
    cross->setCrossJson("// list\n{\"PACKAGE\":[" + good + "] /* one */}");
    EXPECT_EQ(cross->getCrossCnt(), 1);
}

TEST_F(CrossManagerTest, WronglyTypedMembersReadAsMissingAndTheRestIsKept) {
    servePicture("a.png");
    servePicture("n.png");
    const std::string good = entry("com.other", "a.png");
    const std::string goodNotification = R"({"url":")" + m_server->url("/files/n") + R"(","id":"com.n"})";
    struct Case {
        bool notification;
        std::string text;
        std::vector<std::string> stored;
        int start; // "CDN_CROSS_START_CNT" afterwards
        std::string logLine;
    };
    // Each case is the manager's first start. A gate of 1.9 is cut to 1 and lets it through; 2.5
    // is cut to 2 and holds it back, so the two planted entries remain, the second without a
    // package. A number that is unusable counts as 0, meaning no gate. A list member of the wrong
    // type, unlike invalid JSON, empties the stored list.
    const Case cases[] = {
        {false,
         R"({"START_PLAY_COUNT":"3","PACKAGE":[)" + good + "]}",
         {"com.other"},
         0,
         R"(CROSS: member "START_PLAY_COUNT" is not a number, read as missing)"},
        // Truncated, not rounded: 1.9 lets the first start through.
        {false, R"({"START_PLAY_COUNT":1.9,"EXEC_PLAY_COUNT":0.5,"PACKAGE":[)" + good + "]}", {"com.other"}, 1, ""},
        {false, R"({"START_PLAY_COUNT":2.5,"PACKAGE":[)" + good + "]}", {"kept", "empty"}, 2, ""},
        {false,
         R"({"START_PLAY_COUNT":1e300,"PACKAGE":[)" + good + "]}",
         {"com.other"},
         0,
         R"(member "START_PLAY_COUNT" is not a count in range)"},
        {false,
         R"({"START_PLAY_COUNT":true,"PACKAGE":[)" + good + "]}",
         {"com.other"},
         0,
         R"(member "START_PLAY_COUNT" is not a number)"},
        {false,
         R"({"DENY_APPID":{"x":1},"PACKAGE":[)" + good + "]}",
         {"com.other"},
         0,
         R"(CROSS: member "DENY_APPID" is not a text, read as missing)"},
        {false, R"({"PACKAGE":"everything"})", {}, 0, R"(CROSS: member "PACKAGE" is not an array)"},
        {false,
         R"({"PACKAGE":[1,)" + good + ",[]]}",
         {"com.other"},
         0,
         "CROSS: entry 0 of the cross list is not an object"},
        {false,
         R"({"PACKAGE":[{"IMG_URL_L":["a"],"AOS_PACKAGE":"com.x"},)" + good + "]}",
         {"com.other"},
         0,
         R"(member "IMG_URL_L" is not a text)"},
        {true, R"({"notilist":{"url":"x"}})", {}, 0, R"(member "notilist" is not an array)"},
        {true,
         R"({"notilist":[{"url":{"a":1},"id":"x"},)" + goodNotification + "]}",
         {"com.n"},
         0,
         R"(member "url" is not a text)"},
        {true,
         R"({"notilist":["x",)" + goodNotification + "]}",
         {"com.n"},
         0,
         "entry 0 of the notification list is not an object"},
    };
    for (const Case& c : cases) {
        CrossManager* cross = start();
        cross->setCrossCnt(2);
        cross->setCrossPackage(0, "kept");
        if (c.notification) {
            cross->setCrossCDNJson(c.text);
        } else {
            cross->setCrossJson(c.text);
        }
        ASSERT_TRUE(pumpUntil([&] { return settled(); }));
        EXPECT_EQ(storedPackages(cross), c.stored) << c.text;
        if (!c.notification) {
            EXPECT_EQ(cross->getCDNCrossStartPlayCnt(), c.start) << c.text;
        }
        if (!c.logLine.empty()) {
            EXPECT_TRUE(logged(c.logLine)) << c.text;
        }
        CrossManager::purgeCrossManager();
        // Creating a manager adds one to the play count in the store. Without this reset a later
        // case would count as start 2 and the gate of 2.5, cut to 2, would let it through.
        engine::UserDefault::getInstance()->setIntegerForKey("CDN_CROSS_PLCNT", 0);
        // An accepted list can leave the gate open in the store, which would carry over into the
        // next case.
        engine::UserDefault::getInstance()->setBoolForKey("CDN_CROSS_START_ON", false);
    }
}

TEST_F(CrossManagerTest, PicturesThatDoNotDecodeAreNeverKeptNorShown) {
    const std::string png = pngBytes(40, 40);
    serve("files/good.png", png);
    serve("files/portal.png", "<html><body>Sign in to the hotel Wi-Fi</body></html>");
    serve("files/cut.png", png);
    // Cached by an older version from a portal, and the server now has the real picture.
    writeBytes(local("healed.png"), "<html>portal</html>");
    serve("files/healed.png", png);
    // Cached bad, and the server still answers with the portal page.
    writeBytes(local("stale.png"), "<html>portal</html>");
    serve("files/stale.png", "<html>portal</html>");
    auto item = [&](const std::string& path, const std::string& id) {
        return R"({"IMG_URL_L":")" + m_server->url(path) + R"(","AOS_PACKAGE":")" + id + "\"}";
    };
    CrossManager* cross = start();
    // The cut-short body has no length: the transfer itself looks complete.
    cross->setCrossJson(list({item("/files/good", "com.good"), item("/files/portal", "com.portal"),
                              item("/cut/files/cut.png?bytes=" + std::to_string(png.size() / 2) + "&x=", "com.cut"),
                              item("/files/healed", "com.healed"), item("/files/stale", "com.stale")}));
    ASSERT_TRUE(pumpUntil([&] { return settled(); }));
    // Entries are stored before their pictures arrive, and a picture that fails later does not
    // remove its entry.
    EXPECT_EQ(cross->getCrossCnt(), 5);
    EXPECT_EQ(localFiles(), (std::set<std::string>{"good.png", "healed.png"}));
    std::ifstream healed(local("healed.png"), std::ios::binary);
    // The whole content is compared, so remains of the portal page in the replaced file would be
    // noticed.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(healed)), std::istreambuf_iterator<char>()), png);
    EXPECT_EQ(requestsWith("healed.png").size(), 1u);
    EXPECT_EQ(requestsWith("good.png").size(), 1u);
    EXPECT_TRUE(logged("CROSS: picture " + m_server->url("/files/portal.png") + " does not decode, not written"));
    EXPECT_TRUE(logged("CROSS: cached picture " + local("stale.png") + " does not decode, deleted"));
    // Only entries whose picture decodes have one to show.
    std::vector<bool> shown;
    // Asking for a path checks the cached file as well, so existence is tested after the call and
    // not before it.
    for (int i = 0; i < 5; ++i)
        shown.push_back(std::filesystem::exists(cross->getCrossPicturePath(i)));
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false, true, false}));

    // A picture spoiled after it was cached is deleted when it is about to be shown.
    writeBytes(local("good.png"), "spoiled");
    // The path is returned even though the call has just deleted the file, so a caller must test
    // for the file and not for an empty path.
    EXPECT_EQ(cross->getCrossPicturePath(0), local("good.png"));
    EXPECT_FALSE(existsLocally("good.png"));
}

TEST_F(CrossManagerTest, LongListIsStoredInOneSettingsWriteAndFetchesFourPicturesAtATime) {
    CrossManager* cross = start();
    // Long enough that none of the hanging downloads gives up while the test looks.
    engine::HttpClient::getInstance()->setTimeout(60);
    std::vector<std::string> entries;
    // All addresses lead to a part of the server that does not answer, which keeps each started
    // download occupied while the rest wait in the queue.
    for (int i = 0; i < 3000; ++i)
        entries.push_back(R"({"IMG_URL_L":")" + m_server->url("/hang/p" + std::to_string(i)) +
                          R"(","AOS_PACKAGE":"com.game)" + std::to_string(i) + "\"}");
    const std::string text = list(entries);
    // Every settings write renames a fresh file over the store's file.
    int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, writableDir().c_str(), IN_MOVED_TO), 0);
    cross->setCrossJson(text);
    int storeWrites = 0;
    // The buffer is read through inotify_event pointers, so it needs that type's alignment.
    alignas(inotify_event) char buffer[65536];
    for (ssize_t length; (length = read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + length;) {
            auto* event = reinterpret_cast<inotify_event*>(at);
            if (event->len > 0 && std::string(event->name) == "UserDefault.xml")
                ++storeWrites;
            // Records vary in length: a fixed header is followed by len bytes holding the name and
            // its padding. Stepping by the header size alone would land inside the name.
            at += sizeof(inotify_event) + event->len;
        }
    }
    close(watch);
    EXPECT_EQ(storeWrites, 1);
    EXPECT_EQ(cross->getCrossCnt(), 3000);
    EXPECT_EQ(cross->getCrossPackage(2999), "com.game2999");
    // The count in memory would hide an incomplete file, so the store is dropped and the last
    // entries are read back from disk.
    engine::UserDefault::destroyInstance();
    EXPECT_EQ(cross->getCrossCnt(), 3000) << "the one write holds the whole list";
    EXPECT_EQ(cross->getCrossUrl(2999), m_server->url("/hang/p2999.png"));

    // The pictures hang: four are asked for, and no more while they run.
    ASSERT_TRUE(pumpUntil([&] { return m_server->requestCount() >= 4; }));
    // Reaching four is not enough; the further 0.4 s would let a fifth request show itself.
    pumpFor(0.4);
    EXPECT_EQ(m_server->requestCount(), 4);
    // Waiting downloads count as pending too, so nearly all 3000 are included and not just the
    // four in progress.
    EXPECT_GT(cross->pendingRequests(), 2990);
}

TEST_F(CrossManagerTest, LongPictureNamesAreCachedAndLeftoversOfACrashRemoved) {
    const std::string longest(251, 'p'); // 255 bytes with ".png"
    servePicture(longest + ".png");
    // Names that an interrupted download can leave behind: the fixed download name, that name with
    // a temporary suffix, and picture names with such a suffix.
    const std::string leftovers[] = {".promo-download", ".promo-download.tmp-Ab12Cd", "x.webp.tmp-Zz09Yy",
                                     "y.png.tmp-000000"};
    for (const std::string& name : leftovers)
        writeBytes(local(name), "half a picture");
    // A file that matches none of those patterns; the cleanup must leave the player's data alone.
    writeBytes(local("SavedGameData.txt"), "records");
    // The cleanup belongs to the start of the manager, so the leftovers have to be on disk before
    // this call.
    CrossManager* cross = start();
    EXPECT_EQ(localFiles(), std::set<std::string>{"SavedGameData.txt"});
    EXPECT_TRUE(logged("PROMO: removed .promo-download left by an interrupted download"));

    // The second name is one byte longer, 256 with its extension. It is refused before the entry
    // is stored, so it takes no place in the list and causes no request.
    cross->setCrossJson(list({entry("com.long", longest + ".png"), entry("com.toolong", longest + "p.png")}));
    ASSERT_TRUE(pumpUntil([&] { return settled(); }));
    EXPECT_EQ(storedPackages(cross), std::vector<std::string>{"com.long"});
    EXPECT_EQ(localFiles(), (std::set<std::string>{"SavedGameData.txt", longest + ".png"}));
    EXPECT_EQ(cross->getCrossPicturePath(0), local(longest + ".png"));
    EXPECT_TRUE(logged("has no plain file name"));
}

TEST_F(CrossManagerTest, PictureFileNameIsThePlainLastSegmentOnly) {
    // A query stays part of the name, as in a.png?v=2. An empty segment, the two dot names, a
    // backslash and control characters including 0x7f give an empty name, because such a segment
    // could point outside the folder or is no plain name.
    const std::pair<std::string, std::string> cases[] = {
        {"http://h/files/a.png", "a.png"},
        {"http://h/a.png?v=2", "a.png?v=2"},
        {"a.png", "a.png"},
        {"http://h/files/", ""},
        {"http://h/..", ""},
        {"http://h/.", ""},
        {"http://h/a\\..\\b.png", ""},
        {"http://h/a\tb.png", ""},
        {"http://h/a\nb.png", ""},
        {std::string("http://h/a\0b", 12), ""},
        {"http://h/a\x7f.png", ""},
        {"", ""},
    };
    for (const auto& [url, name] : cases) {
        EXPECT_EQ(promo::pictureFileName(url), name) << url;
        // Without a usable name the path is empty too, and not the bare folder.
        EXPECT_EQ(promo::picturePath(url), name.empty() ? "" : local(name)) << url;
    }
}

TEST_F(CrossManagerTest, PicturesAreCachedOnceAndBadNamesAreSkipped) {
    servePicture("fresh.png");
    // Has to be a real picture: a cached file that does not decode would be deleted and fetched
    // again, and the expected zero requests would fail.
    writeBytes(local("ondisk.png"), pngBytes(8, 8));
    CrossManager* cross = start();
    auto item = [&](const std::string& url, const std::string& id) {
        // Quoting through the JSON library escapes the backslashes and the tab, so the bad names
        // reach the file name check and do not make the list invalid.
        return R"({"IMG_URL_L":)" + Json::valueToQuotedString(url.c_str()) + R"(,"AOS_PACKAGE":")" + id + "\"}";
    };
    const std::string files = m_server->url("/files/");
    const std::string text = list({item(files + "a\\..\\..\\b", "com.bad1"), item(files + "tab\tname", "com.bad2"),
                                   item(files + "fresh", "com.fresh"), item(files + "ondisk", "com.disk"),
                                   item(files + "gone", "com.gone")});
    cross->setCrossJson(text);
    ASSERT_TRUE(pumpUntil([&] { return settled(); }));
    // com.gone stays in the list although its picture is missing on the server; an unusable name
    // drops an entry, a failed download does not.
    EXPECT_EQ(storedPackages(cross), (std::vector<std::string>{"com.fresh", "com.disk", "com.gone"}));
    EXPECT_EQ(localFiles(), (std::set<std::string>{"fresh.png", "ondisk.png"}));
    EXPECT_EQ(requestsWith("ondisk.png").size(), 0u);
    EXPECT_EQ(requestsWith("gone.png").size(), 1u);
    EXPECT_EQ(requestsWith("b.png").size(), 0u);
    EXPECT_EQ(cross->getCrossPicturePath(0), local("fresh.png"));
    EXPECT_TRUE(logged("has no plain file name"));
    // An extension from the host that turns the name into a folder is refused too.
    cross->setCrossImgExt("png/");
    cross->setCrossJson(text);
    EXPECT_EQ(cross->getCrossCnt(), 0);
    EXPECT_EQ(cross->pendingRequests(), 0);
}

TEST_F(CrossManagerTest, BrokenPictureDownloadsLeaveNoFile) {
    // Makes the 5000 byte picture too large. The other three fail through a cut transfer, a server
    // that does not answer and a missing file.
    engine::HttpClient::getInstance()->setMaxBodySize(4096);
    CrossManager* cross = start();
    cross->setCrossImgExt("png");
    cross->setCrossJson(list({R"({"IMG_URL_L":")" + m_server->url("/truncated/t") + R"(","AOS_PACKAGE":"com.t"})",
                              R"({"IMG_URL_L":")" + m_server->url("/big/b") + R"(?bytes=5000","AOS_PACKAGE":"com.b"})",
                              R"({"IMG_URL_L":")" + m_server->url("/hang/h") + R"(","AOS_PACKAGE":"com.h"})",
                              R"({"IMG_URL_L":")" + m_server->url("/files/missing") + R"(","AOS_PACKAGE":"com.m"})"}));
    ASSERT_TRUE(pumpUntil([&] { return settled(); }));
    // The four entries remain, so what is being tested is that neither a picture nor a partial
    // download stays in the folder.
    EXPECT_EQ(cross->getCrossCnt(), 4);
    EXPECT_TRUE(localFiles().empty());
}

TEST_F(CrossManagerTest, DisabledManagerClearsTheQueueAndAcceptsNothing) {
    servePicture("a.png");
    CrossManager* cross = start();
    // Non-zero values are set first, so the zeros below come from disabling the manager and not
    // from the defaults.
    cross->setCrossOn(true);
    cross->setCrossCnt(3);
    cross->setCrossIndex(2);
    cross->setCrossCDNEnable(false);
    EXPECT_FALSE(cross->getCrossCDNEnable());
    EXPECT_FALSE(cross->getCrossOn());
    EXPECT_EQ(cross->getCrossCnt(), 0);
    EXPECT_EQ(cross->getCrossIndex(), 0);
    cross->m_bCrossPush = true;
    // The list itself is acceptable and has no gate, which leaves the disabled state as the reason
    // for storing nothing.
    cross->setCrossJson(list({entry("com.other", "a.png")}));
    EXPECT_EQ(cross->getCrossCnt(), 0);
    EXPECT_FALSE(cross->getCrossOn());
    EXPECT_TRUE(m_server->requests().empty());
}

TEST_F(CrossManagerTest, PushTopicFollowsTheLanguagePrefix) {
    // The part before _ or - decides, whatever its case. Chinese is split further: TW, HK and Hant
    // lead to notion_zh_tw, the other forms here to notion_zh_cn. Both in and id give notion_in,
    // and a language without a topic of its own, or an empty one, gives notion_en.
    const std::pair<const char*, const char*> cases[] = {
        {"ko_KR", "notion_ko"},    {"ja", "notion_ja"},       {"zh_TW", "notion_zh_tw"},
        {"zh_HK", "notion_zh_tw"}, {"zh-hk", "notion_zh_tw"}, {"zh-Hant-TW", "notion_zh_tw"},
        {"zh_SG", "notion_zh_cn"}, {"zh_CN", "notion_zh_cn"}, {"zh-hans", "notion_zh_cn"},
        {"es_MX", "notion_es"},    {"ru", "notion_ru"},       {"pt_BR", "notion_pt"},
        {"de", "notion_de"},       {"fr_CA", "notion_fr"},    {"it", "notion_it"},
        {"th", "notion_th"},       {"in_ID", "notion_in"},    {"id", "notion_in"},
        {"vi", "notion_vi"},       {"hi_IN", "notion_hi"},    {"tr", "notion_tr"},
        {"nl", "notion_en"},       {"en_GB", "notion_en"},    {"", "notion_en"},
    };
    for (const auto& [language, topic] : cases)
        EXPECT_EQ(CrossManager::pushTopicFor(language), topic) << language;
}

TEST_F(CrossManagerTest, FirstRegistrationSubscribesOnceAndLanguageChangesMoveTheTopic) {
    // The Korean notice contains the date, so a fixed one is needed to compare the whole text.
    setLocalDate(2025, 3, 7);
    const std::string sub = "CrossManager.cross_setSubscribeTopic(Ljava/lang/String;)V ";
    const std::string unsub = "CrossManager.cross_setUnsubscribeTopic(Ljava/lang/String;)V ";
    struct Case {
        std::string language;
        std::vector<std::string> calls;
    };
    CrossManager* cross = start("kr", "ko_KR");
    cross->setNotiOnKoreanAppname("Diffaro");
    // Forgets the country and language calls made during the start; otherwise they would appear in
    // front of the topic calls.
    host().clear();
    // Korean joins one topic and shows a notice; another language joins its own topic and
    // notion_other without a notice. A change first leaves the old topic and notion_other, even
    // when coming from Korean, which had not joined it. EN_us leads to the same topic as en_US, so
    // nothing is sent.
    const Case steps[] = {
        {"ko_KR",
         {sub + "\"notion_ko\"", "CrossManager.cross_makeToast(Ljava/lang/String;)V \"[Diffaro] 푸시 수신동의가 "
                                 "처리되었습니다. (2025-03-07)\""}},
        {"ko_KR", {}},
        {"en_US",
         {unsub + "\"notion_ko\"", unsub + "\"notion_other\"", sub + "\"notion_en\"", sub + "\"notion_other\""}},
        {"EN_us", {}},
    };
    for (const Case& step : steps) {
        cross->setLanguage(step.language);
        host().clear();
        cross->checkPushTopic();
        EXPECT_EQ(callsTo("CrossManager"), step.calls) << step.language;
    }
    EXPECT_TRUE(cross->getNotiRegEnd());
    EXPECT_EQ(cross->getNotiOnLang(), "notion_en");
    // Push off: a new language only drops the old topic.
    cross->setNotiOn(false);
    cross->setLanguage("ja_JP");
    host().clear();
    cross->checkPushTopic();
    EXPECT_EQ(callsTo("CrossManager"), (std::vector<std::string>{unsub + "\"notion_en\"", unsub + "\"notion_other\""}));
    // The topic is recorded although nothing was subscribed, so the same language would not count
    // as a change at the next check.
    EXPECT_EQ(cross->getNotiOnLang(), "notion_ja");
}

TEST_F(CrossManagerTest, FirstRegistrationOutsideKoreanAlsoJoinsTheOtherTopic) {
    CrossManager* cross = start("nl", "nl_NL");
    // Turned off beforehand to show that a first registration subscribes anyway and switches the
    // setting on, unlike a later language change, which respects it.
    cross->setNotiOn(false);
    host().clear();
    cross->checkPushTopic();
    EXPECT_EQ(callsTo("CrossManager"),
              (std::vector<std::string>{"CrossManager.cross_setSubscribeTopic(Ljava/lang/String;)V \"notion_en\"",
                                        "CrossManager.cross_setSubscribeTopic(Ljava/lang/String;)V \"notion_other\""}));
    EXPECT_TRUE(cross->getNotiOn());
}

TEST_F(CrossManagerTest, PushSwitchInKoreanShowsBothNoticesAndLeavesTheOtherTopic) {
    setLocalDate(2024, 12, 31);
    CrossManager* cross = start("kr", "ko");
    cross->setNotiOnKoreanAppname("Diffaro");
    host().clear();
    // Unlike checkPushTopic, the switch acts at once and needs no earlier registration. Off and on
    // each send one topic call followed by one notice, and the two notices differ in their
    // wording.
    cross->setPushTopic(false);
    EXPECT_FALSE(cross->getNotiOn());
    cross->setPushTopic(true);
    EXPECT_TRUE(cross->getNotiOn());
    EXPECT_EQ(callsTo("CrossManager"),
              (std::vector<std::string>{"CrossManager.cross_setUnsubscribeTopic(Ljava/lang/String;)V \"notion_ko\"",
                                        "CrossManager.cross_makeToast(Ljava/lang/String;)V \"[Diffaro] 푸시 수신거부가 "
                                        "처리되었습니다. (2024-12-31)\"",
                                        "CrossManager.cross_setSubscribeTopic(Ljava/lang/String;)V \"notion_ko\"",
                                        "CrossManager.cross_makeToast(Ljava/lang/String;)V \"[Diffaro] 푸시 수신동의가 "
                                        "처리되었습니다. (2024-12-31)\""}));

    // Outside Korean both directions handle two topics, the language's own first and then
    // notion_other, and no notice appears.
    cross->setLanguage("de_DE");
    host().clear();
    cross->setPushTopic(false);
    cross->setPushTopic(true);
    EXPECT_EQ(callsTo("CrossManager"),
              (std::vector<std::string>{"CrossManager.cross_setUnsubscribeTopic(Ljava/lang/String;)V \"notion_de\"",
                                        "CrossManager.cross_setUnsubscribeTopic(Ljava/lang/String;)V \"notion_other\"",
                                        "CrossManager.cross_setSubscribeTopic(Ljava/lang/String;)V \"notion_de\"",
                                        "CrossManager.cross_setSubscribeTopic(Ljava/lang/String;)V \"notion_other\""}));
}

TEST_F(CrossManagerTest, PurgedManagerIgnoresLateReplies) {
    servePicture("a.png");
    serve("cross.json", list({entry("com.other", "a.png")}));
    CrossManager* cross = start();
    // Sends the request and returns without pumping, so the reply is still outstanding when the
    // manager is purged.
    cross->setCrossKind("AOS_PACKAGE", "png", "IMG_URL_L", 0, "com.quelvar.me", m_server->url("/cross.json"), 1);
    // The next start's manager is there before the reply of the old one arrives.
    CrossManager::purgeCrossManager();
    cross = CrossManager::getInstance();
    // Waits until the server has seen the request; without this the frames below could pass before
    // there was a reply to ignore.
    ASSERT_TRUE(pumpUntil([&] { return !m_server->requests().empty(); }));
    // Replies are delivered while frames run, so these give the late one time to arrive. Had it
    // been handled, the new manager would hold an entry and a.png would have been requested.
    for (int frame = 0; frame < 50; ++frame)
        engine::Director::getInstance()->runFrame();
    EXPECT_EQ(cross->getCrossCnt(), 0);
    EXPECT_EQ(cross->pendingRequests(), 0);
    EXPECT_TRUE(requestsWith("a.png").empty());
}

} // namespace
