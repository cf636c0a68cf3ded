// The more-games catalogue against a real loopback server: filters, picture
// downloads and the final check, the start-up draw and the random twelve.
#include "tests/support/PromoFixture.h"

#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "game/promo/PromoNativeMethods.h"
#include "game/promo/PromoPicture.h"

#include <json/writer.h>

namespace {

// Seven names, of which one load uses six: the background is either bg_col or bg_row, depending on
// the screen kind. The names must match the addresses written by catalogueRoot.
const char* const kPagePictures[] = {"bg_col", "bg_row", "gotit", "iconback", "more", "start", "x"};

// One entry of the test catalogue. The text "empty" is the catalogue's own way to say that a value
// is not given, so the defaults put no country limit on an entry.
struct Game {
    std::string id;
    std::string picture; // file stem under /files/
    std::string allow = "empty";
    std::string deny = "empty";
};

// A test serves the pictures, builds a catalogue text, sends it through load and then reads the
// state of the MoreManager singleton. Several tests load more than once on the same object, so
// files on disk and reported installs carry over from one load to the next within a test.
class MoreManagerTest : public PromoFixture {
protected:
    void SetUp() override {
        // The page pictures are served for each test, so a test has to serve only the icons of its
        // own games.
        PromoFixture::SetUp();
        for (const char* name : kPagePictures)
            servePicture(std::string(name) + ".png", 64, 48);
    }

    // Index 3 with the default prefix gives the id "com.other.game3" and the picture "game3". The
    // ten characters of "com.other." are relied on by the random-twelve test, which cuts them off
    // to get the file stem. A different prefix gives pictures that are not on disk yet.
    static std::vector<Game> games(int count, const std::string& prefix = "game") {
        std::vector<Game> out;
        for (int i = 0; i < count; ++i)
            out.push_back({"com.other." + prefix + std::to_string(i), prefix + std::to_string(i)});
        return out;
    }
    // Serves the pictures of every game.
    void servePictures(const std::vector<Game>& list) {
        // No size is passed, so these are the fixture's small default pictures of 40x40; the test
        // of huge pictures counts on that.
        for (const Game& game : list)
            servePicture(game.picture + ".png");
    }
    // The catalogue text; head adds members such as "RATE".
    Json::Value catalogueRoot(const std::vector<Game>& list) {
        Json::Value root;
        // The addresses carry no extension, while the files are served as .png. The image type
        // given to NativeMoreSet supplies the ending, so "/files/more" is fetched as "more.png".
        root["BG_IMG_URL_ROW"] = m_server->url("/files/bg_row");
        root["BG_IMG_URL_COL"] = m_server->url("/files/bg_col");
        root["GOTIT_IMG_URL"] = m_server->url("/files/gotit");
        root["ICONBACK_IMG_URL"] = m_server->url("/files/iconback");
        root["MORE_IMG_URL"] = m_server->url("/files/more");
        root["START_IMG_URL"] = m_server->url("/files/start");
        root["X_IMG_URL"] = m_server->url("/files/x");
        // Made an array explicitly, so that an empty list is written as [] and not as a null
        // member.
        root["PACKAGE"] = Json::Value(Json::arrayValue);
        for (const Game& game : list) {
            Json::Value entry;
            entry["AOS_ALLOW_CONTRY_CODE"] = game.allow;
            entry["AOS_DENY_CONTRY_CODE"] = game.deny;
            entry["AOS_PACKAGE"] = game.id;
            // "empty" is passed on as it stands. Turned into an address it would look like a real
            // picture and the entry would not be skipped.
            entry["IMG_URL"] = game.picture == "empty" ? "empty" : m_server->url("/files/" + game.picture);
            root["PACKAGE"].append(entry);
        }
        return root;
    }
    static std::string write(const Json::Value& root) { return Json::writeString(Json::StreamWriterBuilder(), root); }
    // Splices head in as raw text behind the first brace: "RATE":100 gives {"RATE":100,...}. It
    // must be one or more members without braces around them. The comma after it is valid because
    // the root has members of its own.
    std::string catalogue(const std::vector<Game>& list, const std::string& head = "") {
        std::string text = write(catalogueRoot(list));
        if (!head.empty())
            text = "{" + head + "," + text.substr(text.find('{') + 1);
        return text;
    }
    MoreManager* more() { return MoreManager::getInstance(); }
    // Serves the catalogue and loads it as the host would, then waits for every reply.
    void load(const std::string& text, const std::string& country = "kr", int screen = 1, int noAutoShow = 0) {
        // The text must be served before NativeMoreSet asks for it. Screen 1 selects the column
        // background and 0 the row one. The pending count covers the catalogue and the pictures it
        // leads to, so at zero the load has ended, well or badly. A failed ASSERT leaves only this
        // helper, not the calling test.
        serve("more.json", text);
        NativeMoreSet("AOS_PACKAGE", "png", country, "com.quelvar.me", m_server->url("/more.json"), screen, noAutoShow);
        ASSERT_TRUE(pumpUntil([&] { return more()->pendingRequests() == 0; }));
    }
    // Keeps the order of m_aIconInfo, so a comparison with a list of ids also checks that the
    // catalogue's order is kept.
    std::vector<std::string> acceptedIds() {
        std::vector<std::string> out;
        for (const _IconInfo& info : more()->m_aIconInfo)
            out.push_back(info.m_sPackage);
        return out;
    }
    // The catalogue itself is served outside /files/, so it is not counted here.
    std::size_t pictureRequests() { return requestsWith("/files/").size(); }
};

TEST_F(MoreManagerTest, TwelveEntriesBecomeReadyOnceTheirEighteenPicturesArriveElevenNever) {
    // The count is part of the prefix, so the second load needs twelve new icons while its page
    // pictures are already on disk: 11 + 6 = 17 requests first, then 12 + 0.
    for (int count : {11, 12}) {
        auto list = games(count, "n" + std::to_string(count) + "_");
        servePictures(list);
        // Forgets the requests of the previous round, so that the count below belongs to one load.
        m_server->clearRequests();
        load(catalogue(list));
        EXPECT_EQ(more()->m_bReady, count == 12) << count;
        EXPECT_EQ(more()->m_aIconInfo.size(), static_cast<std::size_t>(count));
        // Pictures found on disk count as ready too: the second round reaches 6 here without
        // fetching a page picture.
        EXPECT_EQ(more()->m_nEtcReadyNum, 6);
        EXPECT_EQ(more()->m_nIconReadyNum, count);
        // The first load of the two also fetched the page pictures.
        EXPECT_EQ(pictureRequests(), static_cast<std::size_t>(count + (count == 11 ? 6 : 0))) << count;
        for (const Game& game : list)
            EXPECT_TRUE(existsLocally(game.picture + ".png")) << game.picture;
        EXPECT_TRUE(existsLocally("bg_col.png"));
        EXPECT_FALSE(existsLocally("bg_row.png")) << "the row background belongs to the other screen kind";
    }
    EXPECT_EQ(more()->g_etcInfo[0].m_sImgPath, local("bg_col.png"));
    EXPECT_EQ(more()->m_aIconInfo[3].m_sImgPath, local("n12_3.png"));
    EXPECT_TRUE(callsTo("MoreManager").empty());
}

TEST_F(MoreManagerTest, WithEveryPictureOnDiskTheCatalogueIsReadyWithoutPictureRequests) {
    auto list = games(12);
    for (const Game& game : list)
        writeBytes(local(game.picture + ".png"), pngBytes(8, 8));
    for (const char* name : kPagePictures)
        writeBytes(local(std::string(name) + ".png"), pngBytes(8, 8));
    // Screen 0 asks for the row background, the opposite of the default used by the other loads.
    load(catalogue(list), "kr", 0);
    EXPECT_TRUE(more()->m_bReady);
    EXPECT_EQ(more()->m_tScreen, eScreen_Row);
    EXPECT_EQ(more()->g_etcInfo[0].m_sImgPath, local("bg_row.png"));
    // Compares the whole request list, so any picture request at all would fail it.
    EXPECT_EQ(m_server->requests(), std::vector<std::string>{"GET /more.json"});
}

TEST_F(MoreManagerTest, HugePicturesAreCheckedWithoutBeingHeldAndShownScaledDown) {
    // A hundred small files of huge pictures took gigabytes: every checked picture stayed decoded.
    auto list = games(12);
    servePictures(list);
    serve("files/" + list[4].picture + ".png", pngBytes(2048, 1024));
    // The server also has a 40x40 picture under this name. The 512x1024 expected below can come
    // only from the file on disk, which shows that the cached copy is used.
    writeBytes(local(list[5].picture + ".png"), pngBytes(1024, 2048)); // already cached
    load(catalogue(list));
    ASSERT_TRUE(more()->m_bReady);
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    for (const Game& game : list)
        EXPECT_EQ(cache->getTextureForKey(local(game.picture + ".png")), nullptr) << game.picture;

    // The page decodes what it shows, no larger than a promotion picture is drawn.
    const struct {
        int index;
        int width;
        int height;
    } shown[] = {{4, 1024, 512}, {5, 512, 1024}, {6, 40, 40}};
    for (const auto& picture : shown) {
        std::string file = local(list[static_cast<std::size_t>(picture.index)].picture + ".png");
        // The final check left nothing in the texture cache, so this call has to decode the file
        // before the texture can be looked up by its path.
        ASSERT_TRUE(promo::cacheShownPicture(file, "MORE")) << file;
        engine::Texture* texture = cache->getTextureForKey(file);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelsWide(), picture.width) << file;
        EXPECT_EQ(texture->getPixelsHigh(), picture.height) << file;
    }
    EXPECT_TRUE(logged("picture " + local(list[4].picture + ".png") + " of 2048x1024 is shown at 1024x512"));
}

TEST_F(MoreManagerTest, EntriesAreFilteredByCountryAndOwnId) {
    // Each added entry tries one rule: an allow list in upper case, a deny list, "all" in both
    // members, a country in each list, this app's own id in another case, a missing id and a
    // missing picture. The last three must never be accepted.
    std::vector<Game> list = games(3);
    list.push_back({"com.allow.krjp", "krjp", "KR|JP", "empty"});
    list.push_back({"com.deny.us", "denyus", "", "us|ca"});
    list.push_back({"com.all", "all", "all", "ALL"});
    list.push_back({"com.both", "both", "jp", "kr"});
    list.push_back({"Com.Quelvar.ME", "self"});
    list.push_back({"empty", "noid"});
    list.push_back({"com.nopicture", "empty"});
    servePictures(list);
    struct Case {
        std::string country;
        std::vector<std::string> ids;
    };
    // The three entries without country limits, accepted for each country, even for an empty one.
    const std::vector<std::string> open = {"com.other.game0", "com.other.game1", "com.other.game2"};
    // Appends to a copy of the open ids. The extra ids must be given in catalogue order, because
    // the comparison is by position.
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> ids = open;
        ids.insert(ids.end(), extra.begin(), extra.end());
        return ids;
    };
    // Codes are compared without regard to case: "kr" matches "KR|JP". "all" admits an entry
    // everywhere, and "ALL" as its deny value shuts nobody out. With an empty country the entries
    // that name a country in either list are left out, so of the added ones only com.all remains.
    const Case cases[] = {
        {"kr", with({"com.allow.krjp", "com.deny.us", "com.all"})},
        {"JP", with({"com.allow.krjp", "com.deny.us", "com.all", "com.both"})},
        {"us", with({"com.all"})},
        {"", with({"com.all"})},
    };
    for (const Case& c : cases) {
        load(catalogue(list), c.country);
        EXPECT_EQ(acceptedIds(), c.ids) << c.country;
        // At most 3 + 4 = 7 entries pass, so the catalogue cannot become ready whatever the
        // pictures do.
        EXPECT_FALSE(more()->m_bReady) << "fewer than twelve";
    }
    // The requests of all four loads are still recorded here, so the own entry's picture was not
    // fetched in any of them.
    EXPECT_TRUE(requestsWith("self.png").empty());
}

TEST_F(MoreManagerTest, CatalogueDenyingThisAppInOtherCaseIsNeverUsed) {
    auto list = games(12);
    servePictures(list);
    // The denied ids are separated by "|" and compared without regard to case, so the second one
    // matches "com.quelvar.me".
    load(catalogue(list, R"("DENY_APPID":"com.a|COM.quelvar.Me")"));
    EXPECT_FALSE(more()->m_bReady);
    EXPECT_TRUE(more()->m_aIconInfo.empty());
    EXPECT_EQ(pictureRequests(), 0u);
    // Asked twice because the first call after a load is the start-up draw and later ones answer
    // for the menu button. Both must refuse.
    EXPECT_FALSE(more()->isMoreViewOk());
    EXPECT_FALSE(more()->isMoreViewOk());
}

TEST_F(MoreManagerTest, StartUpDrawFollowsTheRate) {
    auto list = games(12);
    servePictures(list);
    struct Case {
        std::string head;
        int noAutoShow;
        bool firstCheck;
    };
    // Only certain outcomes are used, so chance cannot upset the test: 5000 acts like 100 and -3
    // like 0. The third case shows that noAutoShow suppresses the start-up showing even at a rate
    // of 100.
    const Case cases[] = {
        {R"("RATE":100)", 0, true},  {R"("RATE":0)", 0, false},  {R"("RATE":100)", 1, false},
        {R"("RATE":5000)", 0, true}, {R"("RATE":-3)", 0, false},
    };
    for (const Case& c : cases) {
        for (int run = 0; run < 5; ++run) {
            // Each run needs a fresh load, because the draw is made once per load. The order of
            // the two checks below matters: the first is the draw, and the second no longer
            // depends on the rate.
            load(catalogue(list, c.head), "kr", 1, c.noAutoShow);
            ASSERT_TRUE(more()->m_bReady);
            EXPECT_EQ(more()->isMoreViewOk(), c.firstCheck) << c.head << " noAutoShow " << c.noAutoShow;
            // The main menu's button opens the page whenever it is ready.
            EXPECT_TRUE(more()->isMoreViewOk());
        }
    }
    // Without a rate the chance is 10 in 100.
    load(catalogue(list));
    // The load before this one had a rate of -3, so 10 shows that the default is set again and no
    // old value is kept.
    EXPECT_EQ(more()->m_nRate, 10);
}

TEST_F(MoreManagerTest, DrawBeforeTheCatalogueIsReadyIsLostForThatLoad) {
    auto list = games(12);
    servePictures(list);
    serve("more.json", catalogue(list, R"("RATE":100)"));
    NativeMoreSet("AOS_PACKAGE", "png", "kr", "com.quelvar.me", m_server->url("/more.json"), 1, 0);
    // No frame has run since the request was sent, so no reply has been handled and the check must
    // answer false, even at a rate of 100.
    EXPECT_FALSE(more()->isMoreViewOk());
    ASSERT_TRUE(pumpUntil([&] { return more()->pendingRequests() == 0; }));
    EXPECT_TRUE(more()->m_bReady);
    EXPECT_TRUE(more()->isMoreViewOk());
}

TEST_F(MoreManagerTest, MoreThanTwelveEntriesShowARandomTwelveEachTime) {
    auto list = games(20);
    servePictures(list);
    load(catalogue(list));
    ASSERT_TRUE(more()->m_bReady);
    std::set<std::string> all;
    for (const Game& game : list)
        all.insert(game.id);
    // Holds the ordered id lists, while everShown holds the union of the ids. The first shows that
    // openings differ, the second that the difference is more than a new order of the same twelve.
    std::set<std::vector<std::string>> shown;
    std::set<std::string> everShown;
    for (int opening = 0; opening < 8; ++opening) {
        std::array<_IconInfo, 12> icons;
        _MoreEtcImgInfo pictures;
        more()->getIconlist(icons, pictures);
        std::vector<std::string> ids;
        std::set<std::string> distinct;
        for (const _IconInfo& icon : icons) {
            ids.push_back(icon.m_sPackage);
            distinct.insert(icon.m_sPackage);
            EXPECT_TRUE(all.count(icon.m_sPackage)) << icon.m_sPackage;
            // Picture and id must stay together after the draw: "com.other.game7" without its
            // first ten characters must give the file game7.png.
            EXPECT_EQ(icon.m_sImgPath, local(icon.m_sPackage.substr(10) + ".png"));
        }
        EXPECT_EQ(distinct.size(), 12u);
        shown.insert(ids);
        everShown.insert(distinct.begin(), distinct.end());
        EXPECT_EQ(pictures.m_sBgImg, local("bg_col.png"));
        EXPECT_EQ(pictures.m_sGotItImg, local("gotit.png"));
        EXPECT_EQ(pictures.m_sIconBackImg, local("iconback.png"));
        EXPECT_EQ(pictures.m_sMoreImg, local("more.png"));
        EXPECT_EQ(pictures.m_sStartImg, local("start.png"));
        EXPECT_EQ(pictures.m_sXImg, local("x.png"));
    }
    EXPECT_GT(shown.size(), 1u);
    // With an even draw, eight openings would all give the same twelve of 20 games with a chance
    // of (1/125970)^7, so a failure here is not bad luck.
    EXPECT_GT(everShown.size(), 12u);
}

TEST_F(MoreManagerTest, IconListIsUntouchedWhileNotReady) {
    auto list = games(11);
    servePictures(list);
    load(catalogue(list));
    std::array<_IconInfo, 12> icons;
    // Marks both outputs, so that a cleared or partly filled result would be noticed. Eleven games
    // are one short of ready.
    icons[0].m_sPackage = "kept";
    _MoreEtcImgInfo pictures;
    pictures.m_sBgImg = "kept";
    more()->getIconlist(icons, pictures);
    EXPECT_EQ(icons[0].m_sPackage, "kept");
    EXPECT_EQ(pictures.m_sBgImg, "kept");
}

TEST_F(MoreManagerTest, CorruptCachedPictureIsDeletedAndFetchedAgainInTheSameLoad) {
    auto list = games(12);
    servePictures(list);
    // Written before the load, so both files are taken for cached pictures: one icon and one page
    // picture.
    writeBytes(local("game5.png"), "<html>portal</html>");
    writeBytes(local("iconback.png"), "broken too");
    load(catalogue(list));
    EXPECT_TRUE(more()->m_bReady);
    // One request each shows that the replacement is fetched once, within the load that found the
    // bad file.
    EXPECT_EQ(requestsWith("game5.png").size(), 1u);
    EXPECT_EQ(requestsWith("iconback.png").size(), 1u);
    EXPECT_TRUE(logged("MORE: cached picture " + local("game5.png") + " does not decode, deleted"));

    // The server answers with a portal page too: nothing is kept and the catalogue is not ready.
    writeBytes(local("game5.png"), "<html>portal</html>");
    serve("files/game5.png", "<html>portal</html>");
    load(catalogue(list));
    EXPECT_FALSE(more()->m_bReady);
    EXPECT_FALSE(existsLocally("game5.png"));
    EXPECT_TRUE(logged("MORE: picture " + m_server->url("/files/game5.png") + " does not decode, not written"));
}

TEST_F(MoreManagerTest, PictureSpoiledBeforeTheFinalCheckIsDeletedThere) {
    auto list = games(12);
    servePictures(list);
    load(catalogue(list));
    ASSERT_TRUE(more()->m_bReady);
    // The load has already accepted this file, so the damage can be found only when the final
    // check reads it again.
    writeBytes(local("game5.png"), "spoiled");
    // Puts the ready flag and the entry states back by hand, so that package_install_check can be
    // run again on the same entries without a new load.
    more()->m_bReady = false;
    for (_IconInfo& info : more()->m_aIconInfo)
        info.m_nState = 1;
    more()->package_install_check();
    EXPECT_FALSE(more()->m_bReady);
    EXPECT_FALSE(existsLocally("game5.png"));
    EXPECT_TRUE(logged("MORE: icon " + local("game5.png") + " cannot be loaded, deleted"));
}

TEST_F(MoreManagerTest, WronglyTypedMembersReadAsMissingAndTheRestIsKept) {
    auto list = games(12);
    servePictures(list);
    struct Case {
        std::string head; // members put before the catalogue's own
        int rate;
        bool ready;
        std::string logLine;
    };
    // A fraction is cut off, 12.5 to 12, and a negative rate ends at 0. A text or an array is not
    // converted: the rate falls back to 10, not 50. The DENY_APPID object contains this app's id
    // but is ignored as a whole, so the catalogue still becomes ready.
    const Case cases[] = {
        {R"("RATE":12.5)", 12, true, ""},
        {R"("RATE":-3.7)", 0, true, ""},
        {R"("RATE":"50")", 10, true, R"(MORE: member "RATE" is not a number, read as missing)"},
        {R"("RATE":[50])", 10, true, R"(member "RATE" is not a number)"},
        {R"("DENY_APPID":{"id":"com.quelvar.me"})", 10, true, R"(member "DENY_APPID" is not a text)"},
    };
    for (const Case& c : cases) {
        load(catalogue(list, c.head));
        EXPECT_EQ(more()->m_nRate, c.rate) << c.head;
        EXPECT_EQ(more()->m_bReady, c.ready) << c.head;
        // An empty logLine means that the row expects no particular message.
        if (!c.logLine.empty()) {
            EXPECT_TRUE(logged(c.logLine)) << c.head;
        }
    }
    // A page picture of the wrong kind reads as "empty" and stops the catalogue.
    Json::Value root = catalogueRoot(list);
    root["X_IMG_URL"] = Json::Value(Json::arrayValue);
    load(write(root));
    EXPECT_FALSE(more()->m_bReady);
    EXPECT_TRUE(logged(R"(member "X_IMG_URL" is not a text)"));
    // Entries that are not objects, or whose id is not a text, are skipped; the rest count.
    root = catalogueRoot(list);
    // Appended behind the twelve games, whose indexes run from 0 to 11, so the log names it as
    // entry 12.
    root["PACKAGE"].append("x");
    Json::Value odd;
    // The id is an object, while the picture address is good, so it is the id alone that gets this
    // entry skipped.
    odd["AOS_PACKAGE"]["a"] = 1;
    odd["IMG_URL"] = m_server->url("/files/game0");
    root["PACKAGE"].append(odd);
    load(write(root));
    EXPECT_TRUE(more()->m_bReady);
    EXPECT_EQ(more()->m_aIconInfo.size(), 12u);
    EXPECT_TRUE(logged("MORE: entry 12 of the catalogue is not an object, skipped"));
    // PACKAGE of the wrong kind: no entries.
    root = catalogueRoot(list);
    root["PACKAGE"] = "everything";
    load(write(root));
    EXPECT_TRUE(more()->m_aIconInfo.empty());
    EXPECT_TRUE(logged(R"(member "PACKAGE" is not an array)"));
}

TEST_F(MoreManagerTest, InstalledGamesAreMarkedAfterTheCheck) {
    auto list = games(12);
    servePictures(list);
    // Reported in upper case to show that ids are matched without regard to case, although the
    // name is stored as it was given.
    NativeInstallPackage("COM.OTHER.GAME3");
    // A missing name adds nothing: the stored list below has two names after three reports.
    NativeInstallPackage(std::nullopt);
    more()->setPackagename("com.not.listed");
    load(catalogue(list));
    ASSERT_TRUE(more()->m_bReady);
    for (const _IconInfo& info : more()->m_aIconInfo)
        EXPECT_EQ(info.m_nState, info.m_sPackage == "com.other.game3" ? 1 : 0) << info.m_sPackage;
    EXPECT_EQ(more()->m_aInstallPackage, (std::vector<std::string>{"COM.OTHER.GAME3", "com.not.listed"}));
    // A name reported now counts from the next load on.
    NativeInstallPackage("com.other.game7");
    // The states are worked out during a load, so the new name has no effect until the next one.
    // Names reported earlier are kept, which is why game3 is still marked afterwards.
    EXPECT_EQ(more()->m_aIconInfo[7].m_nState, 0);
    load(catalogue(list));
    EXPECT_EQ(more()->m_aIconInfo[7].m_nState, 1);
    EXPECT_EQ(more()->m_aIconInfo[3].m_nState, 1);
}

TEST_F(MoreManagerTest, FailedDownloadsLeaveTheCatalogueNotReadyAndNoFiles) {
    // The small pictures and the catalogue fit into 4096 bytes, while the 5000 bytes of the last
    // address do not.
    engine::HttpClient::getInstance()->setMaxBodySize(4096);
    auto list = games(12);
    servePictures(list);
    const std::string brokenUrls[] = {"/files/missing", "/hang/h", "/truncated/t", "/big/b"};
    for (const std::string& url : brokenUrls) {
        std::string text = catalogue(list);
        // Search text and replacement both end with the closing quote, so the whole address is
        // exchanged and the JSON text stays valid.
        const std::string game0 = m_server->url("/files/game0\"");
        text.replace(text.find(game0), game0.size(),
                     m_server->url(url) + (url == "/big/b" ? "?bytes=5000" : "") + "\"");
        load(text);
        EXPECT_FALSE(more()->m_bReady) << url;
        // Twelve icons less the broken one. In later rounds the other eleven come from disk and
        // still count.
        EXPECT_EQ(more()->m_nIconReadyNum, 11) << url;
    }
    // Eleven icons and six page pictures, 17 names in all. Comparing the whole set also shows that
    // no partial file of a failed download was left and that bg_row was not fetched.
    std::set<std::string> expected;
    for (const Game& game : list)
        if (game.picture != "game0")
            expected.insert(game.picture + ".png");
    for (const char* name : {"bg_col", "gotit", "iconback", "more", "start", "x"})
        expected.insert(std::string(name) + ".png");
    EXPECT_EQ(localFiles(), expected);
    EXPECT_TRUE(logged("MORE: picture"));
}

TEST_F(MoreManagerTest, FailedCatalogueRequestsLeaveItNotReady) {
    engine::HttpClient::getInstance()->setMaxBodySize(4096);
    // Four ways to fail: nothing served at the path, a reply that hangs, one cut short, and one of
    // 5000 bytes against the limit of 4096. In each case the pending count must return to zero, or
    // the wait itself fails.
    for (const char* path : {"/nothing.json", "/hang/more.json", "/truncated/more.json", "/big?bytes=5000"}) {
        NativeMoreSet("AOS_PACKAGE", "png", "kr", "com.quelvar.me", m_server->url(path), 1, 0);
        ASSERT_TRUE(pumpUntil([&] { return more()->pendingRequests() == 0; }));
        EXPECT_FALSE(more()->m_bReady) << path;
        EXPECT_FALSE(more()->isMoreViewOk()) << path;
    }
    EXPECT_TRUE(logged("MORE: catalogue"));
}

TEST_F(MoreManagerTest, MissingOrEmptyPagePictureStopsTheCatalogue) {
    auto list = games(12);
    servePictures(list);
    // The second key is the background for the column screen, which is what load asks for by
    // default. The value is in upper case to show that "empty" is recognised in any case.
    for (const char* key : {"START_IMG_URL", "BG_IMG_URL_COL"}) {
        Json::Value root = catalogueRoot(list);
        root[key] = "EMPTY";
        load(write(root));
        EXPECT_FALSE(more()->m_bReady) << key;
        // The entries themselves are good, so an empty list shows that a missing page picture
        // stops the catalogue as a whole.
        EXPECT_TRUE(more()->m_aIconInfo.empty()) << key;
    }
}

TEST_F(MoreManagerTest, BadIconFileNamesSkipTheirEntries) {
    auto list = games(12);
    servePictures(list);
    Json::Value root = catalogueRoot(list);
    // The first name would lead out of the picture folder through its backslashes, the second
    // contains a control character. The escape \x01 ends before the n, which is not a hexadecimal
    // digit.
    for (const char* url : {"http://127.0.0.1:1/a\\..\\..\\evil", "http://127.0.0.1:1/ctl\x01name"}) {
        Json::Value entry;
        // The size before the append gives each entry its own id, com.bad.12 and com.bad.13.
        entry["AOS_PACKAGE"] = std::string("com.bad.") + std::to_string(root["PACKAGE"].size());
        entry["IMG_URL"] = url;
        root["PACKAGE"].append(entry);
    }
    load(write(root));
    EXPECT_EQ(more()->m_aIconInfo.size(), 12u);
    EXPECT_TRUE(more()->m_bReady);
    EXPECT_TRUE(logged("has no plain file name, entry skipped"));

    // A host whose extension would make every name a folder gets no page at all.
    more()->connect_cdn(eOS_Android, eImgType_Png, eScreen_Col, "com.quelvar.me", "kr", m_server->url("/more.json"),
                        false);
    // Changed after connect_cdn and before the first pump, so the extension is in place when the
    // reply is handled and file names are built.
    more()->m_sImgExt = "/";
    ASSERT_TRUE(pumpUntil([&] { return more()->pendingRequests() == 0; }));
    EXPECT_FALSE(more()->m_bReady);
}

TEST_F(MoreManagerTest, InvalidOrHostileCataloguesChangeNothing) {
    auto list = games(12);
    servePictures(list);
    // The rate of 100 differs from the default of 10, so a catalogue that was wrongly taken over
    // would show in m_nRate as well.
    load(catalogue(list, R"("RATE":100)"));
    ASSERT_TRUE(more()->m_bReady);
    const std::vector<_IconInfo> before = more()->m_aIconInfo;
    // 100000 open brackets test the nesting depth: the parser must refuse them and not use up the
    // stack. The last text below is valid JSON of 14 bytes followed by 2 MiB of line breaks, so it
    // is turned down for its size and not for its syntax.
    const std::string deep = std::string(100000, '[');
    const std::string texts[] = {
        "",
        "{",
        "null",
        "[{\"PACKAGE\":[]}]",
        deep,
        "{\"PACKAGE\":" + deep + "}",
        "{\"PACKAGE\":[]}" + std::string(2 * 1024 * 1024, '\n'),
    };
    for (const std::string& text : texts) {
        more()->setMoreJson(text);
        // The message shows the first 50 characters only, since some of the texts are very long.
        EXPECT_TRUE(more()->m_bReady) << text.substr(0, 50);
        EXPECT_EQ(more()->m_nRate, 100) << text.substr(0, 50);
        ASSERT_EQ(more()->m_aIconInfo.size(), before.size()) << text.substr(0, 50);
        EXPECT_EQ(more()->m_aIconInfo[0].m_sPackage, before[0].m_sPackage);
    }
    EXPECT_EQ(more()->pendingRequests(), 0);
    // A catalogue cut at a NUL byte is read up to it.
    serve("nul.json", catalogue(list, R"("RATE":0)") + std::string(1, '\0') + "garbage");
    NativeMoreSet("AOS_PACKAGE", "png", "kr", "com.quelvar.me", m_server->url("/nul.json"), 1, 0);
    ASSERT_TRUE(pumpUntil([&] { return more()->pendingRequests() == 0; }));
    EXPECT_TRUE(more()->m_bReady);
    // The rate was 100 before, so 0 shows that the part in front of the NUL byte was read and
    // used.
    EXPECT_EQ(more()->m_nRate, 0);
}

TEST_F(MoreManagerTest, NativeMoreSetChecksItsKeys) {
    auto list = games(12);
    servePictures(list);
    serve("more.json", catalogue(list));
    struct Case {
        JavaText osKey, imgType, country, myPackage, url;
        bool sent;
    };
    const std::string url = m_server->url("/more.json");
    // The first six rows must send nothing: the key is compared with its case, "gif" is not an
    // accepted type, and key, type, package and address must be present. A missing country is
    // allowed.
    const Case cases[] = {
        {"aos_package", "png", "kr", "com.me", url, false},
        {"AOS_PACKAGE", "gif", "kr", "com.me", url, false},
        {std::nullopt, "png", "kr", "com.me", url, false},
        {"AOS_PACKAGE", std::nullopt, "kr", "com.me", url, false},
        {"AOS_PACKAGE", "png", "kr", std::nullopt, url, false},
        {"AOS_PACKAGE", "png", "kr", "com.me", std::nullopt, false},
        {"AOS_PACKAGE", "webp", std::nullopt, "com.me", url, true},
        {"iOS_APPID", "png", "kr", "id42", url, true},
    };
    for (const Case& c : cases) {
        m_server->clearRequests();
        NativeMoreSet(c.osKey, c.imgType, c.country, c.myPackage, c.url, 0, 0);
        // When the call is refused nothing is pending, so the wait ends at once.
        ASSERT_TRUE(pumpUntil([&] { return more()->pendingRequests() == 0; }));
        EXPECT_EQ(!requestsWith("/more.json").empty(), c.sent)
            << c.osKey.value_or("-") << " " << c.imgType.value_or("-");
    }
    // These values come from the last row, the final call that was accepted: an iOS key, png, and
    // screen 0 for the row layout.
    EXPECT_EQ(more()->m_tOS, eOS_iOS);
    EXPECT_EQ(more()->m_sImgExt, ".png");
    EXPECT_EQ(more()->m_tScreen, eScreen_Row);
    EXPECT_EQ(more()->m_sMyPackage, "id42");
    // The Android catalogue has no iOS ids: nothing is accepted.
    EXPECT_TRUE(more()->m_aIconInfo.empty());
}

TEST_F(MoreManagerTest, RepliesOfAnEarlierLoadAreIgnored) {
    auto list = games(12);
    servePictures(list);
    serve("more.json", catalogue(list));
    NativeMoreSet("AOS_PACKAGE", "png", "kr", "com.quelvar.me", m_server->url("/more.json"), 1, 0);
    // Starts a second load before the reply to the first has been handled. Its own reply hangs, so
    // any entry that turned up could only come from the first load.
    NativeMoreSet("AOS_PACKAGE", "png", "kr", "com.quelvar.me", m_server->url("/hang/more.json"), 1, 0);
    ASSERT_TRUE(pumpUntil([&] { return requestsWith("/more.json").size() == 2; }));
    // Waits a fixed number of frames, because the pending count cannot serve as the signal while
    // the second request hangs. The frames give the first reply time to arrive and be dropped.
    for (int frame = 0; frame < 30; ++frame)
        engine::Director::getInstance()->runFrame();
    EXPECT_TRUE(more()->m_aIconInfo.empty());
    EXPECT_FALSE(more()->m_bReady);
}

} // namespace
