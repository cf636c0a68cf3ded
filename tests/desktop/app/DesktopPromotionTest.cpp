// What the desktop app reports at start for --cross-url and --more-url must
// read the pack's sample lists as served: every promotion and the whole
// more-games catalogue are taken, pictures included.
#include "desktop/app/DesktopApp.h"

#include "game/promo/CrossManager.h"
#include "game/promo/MoreManager.h"
#include "tests/support/PromoFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

class DesktopPromotionTest : public PromoFixture {
protected:
    // A player in the US, as the host and the command line both report it.
    DesktopOptions optionsInTheUs() {
        host().setStringResult("cross_getCountry", "us");
        DesktopOptions options;
        options.country = "us";
        return options;
    }

    // The pack's promo folder, its lists pointed at this test's server.
    bool serveSample() {
        fs::path promo = fs::path(assetsDir()) / "promo";
        if (!fs::exists(promo / "cross.json"))
            return false;
        fs::copy(promo / "img", fs::path(m_served) / "img");
        fs::create_directories(fs::path(m_served) / "QuelExtNotify");
        for (const char* name : {"cross.json", "more.json", "QuelExtNotify/ExtNotify.aspx"}) {
            std::ifstream in(promo / name, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string sampleOrigin = "http://127.0.0.1:8765";
            for (std::size_t at; (at = text.find(sampleOrigin)) != std::string::npos;)
                text.replace(at, sampleOrigin.size(), m_server->origin());
            std::ofstream(fs::path(m_served) / name, std::ios::binary) << text;
        }
        return true;
    }
};

TEST_F(DesktopPromotionTest, SampleListsAreTakenWhole) {
    if (!requireAssets())
        return;
    ASSERT_TRUE(serveSample()) << "no sample promotion content in the pack";
    DesktopOptions options = optionsInTheUs();
    options.crossUrl = m_server->url("/cross.json");
    options.moreUrl = m_server->url("/more.json");
    CrossManager* cross = CrossManager::getInstance();
    DesktopApp::reportPromotions(options);
    MoreManager* more = MoreManager::getInstance();
    ASSERT_TRUE(pumpUntil([&] { return cross->pendingRequests() == 0 && more->pendingRequests() == 0; }));

    // Three promotions besides the app's own entry, each picture cached.
    ASSERT_EQ(cross->getCrossCnt(), 3);
    EXPECT_TRUE(cross->getCrossOn());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cross->getCrossPackage(i), "com.quelvar.sample0" + std::to_string(i + 1));
        EXPECT_TRUE(fs::exists(cross->getCrossPicturePath(i))) << cross->getCrossUrl(i);
    }
    EXPECT_TRUE(more->m_bReady) << "all twelve games for the US and the column page's pictures";
    EXPECT_EQ(more->m_tScreen, eScreen_Col);
    EXPECT_EQ(more->m_aIconInfo.size(), 12u);
}

TEST_F(DesktopPromotionTest, NotificationHostAsksForTheNotificationList) {
    if (!requireAssets())
        return;
    ASSERT_TRUE(serveSample()) << "no sample promotion content in the pack";
    DesktopOptions options = optionsInTheUs();
    options.notiHost = m_server->origin();
    CrossManager* cross = CrossManager::getInstance();
    DesktopApp::reportPromotions(options);
    ASSERT_TRUE(pumpUntil([&] { return cross->pendingRequests() == 0; }));
    EXPECT_EQ(m_server->requests().at(0),
              "POST /QuelExtNotify/ExtNotify.aspx?os=aos&id=com.quelvar.diffaro&country=us&screen=col");
    EXPECT_FALSE(cross->m_bCrossPush);
    ASSERT_EQ(cross->getCrossCnt(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(fs::exists(cross->getCrossPicturePath(i))) << cross->getCrossUrl(i);
}

} // namespace
