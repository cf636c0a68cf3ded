// The sample promotion content. Picture URLs point at a local server on
// port 8765 serving the pack's "promo/" folder; the lists name them without
// extension, as the managers add it.
#include "tools/assetgen/promo/PromoFamily.h"

#include "tools/assetgen/common/FileUtil.h"
#include "tools/assetgen/common/ImageIo.h"
#include "tools/assetgen/promo/PromoArt.h"

#include <functional>
#include <string>

namespace assetgen {

namespace {

// The readme text below spells out the same address and port by hand, so change them together.
const char* const kBaseUrl = "http://127.0.0.1:8765";
// The readme also states this count. The app's own catalogue entry borrows icon_01, so at least
// one game is needed.
constexpr int kGameCount = 14;
// Games 1 to 3 get a banner and appear in both the cross list and the notification list. The app's
// own cross entry borrows cross_01, so this must stay at least 1.
constexpr int kCrossCount = 3;

std::string gameTitle(int game) {
    return "Game " + twoDigits(game);
}
std::string gamePackage(int game) {
    return "com.quelvar.sample" + twoDigits(game);
}
// The stem must equal one passed to pictureFile, which stores it under promo/img/. No check
// compares the two, so a misspelt stem would only show up as a picture that cannot be fetched.
std::string imageUrl(const std::string& stem) {
    return std::string(kBaseUrl) + "/img/" + stem;
}

// The JSON is joined by hand with no escaping, so the values put in must hold no quotes or
// backslashes. Every game entry ends in a comma because the app's entry always follows and closes
// the array.
std::string crossList() {
    std::string text = "{\n  \"DENY_APPID\": \"empty\",\n  \"START_PLAY_COUNT\": 0,\n  \"EXEC_PLAY_COUNT\": 0,\n"
                       "  \"PACKAGE\": [\n";
    for (int game = 1; game <= kCrossCount; ++game) {
        text += "    {\"ALLOW_CONTRY_CODE\": \"all\", \"DENY_CONTRY_CODE\": \"empty\", \"IMG_URL_COL\": \"" +
                imageUrl("cross_" + twoDigits(game)) + "\", \"AOS_PACKAGE\": \"" + gamePackage(game) + "\"},\n";
    }
    // The app itself: never shown.
    text += "    {\"ALLOW_CONTRY_CODE\": \"all\", \"DENY_CONTRY_CODE\": \"empty\", \"IMG_URL_COL\": \"" +
            imageUrl("cross_01") + "\", \"AOS_PACKAGE\": \"com.quelvar.diffaro\"}\n  ]\n}\n";
    return text;
}

std::string notificationList() {
    std::string text = "{\n  \"notilist\": [\n";
    // No fixed entry follows here, so the last game must leave out its comma: games 1 and 2 get
    // one, game 3 does not.
    for (int game = 1; game <= kCrossCount; ++game)
        text += std::string("    {\"url\": \"") + imageUrl("cross_" + twoDigits(game)) + "\", \"id\": \"" +
                gamePackage(game) + "\"}" + (game < kCrossCount ? ",\n" : "\n");
    return text + "  ]\n}\n";
}

std::string catalogue() {
    std::string text = "{\n  \"DENY_APPID\": \"empty\",\n  \"RATE\": 100,\n";
    // Pairs each key with a picture stem; the seven stems are those of the single pictures added
    // at the end of addPromoFiles. Every line can end in a comma because PACKAGE follows.
    for (auto [key, stem] : {std::pair{"BG_IMG_URL_ROW", "more_bg_row"}, std::pair{"BG_IMG_URL_COL", "more_bg_col"},
                             std::pair{"GOTIT_IMG_URL", "more_gotit"}, std::pair{"ICONBACK_IMG_URL", "more_iconback"},
                             std::pair{"MORE_IMG_URL", "more_more"}, std::pair{"START_IMG_URL", "more_start"},
                             std::pair{"X_IMG_URL", "more_x"}})
        text += std::string("  \"") + key + "\": \"" + imageUrl(stem) + "\",\n";
    text += "  \"PACKAGE\": [\n";
    for (int game = 1; game <= kGameCount; ++game) {
        // Game 02 is offered in Korea and Japan only, game 03 everywhere but the US.
        std::string allow = game == 2 ? "KR|JP" : "all";
        std::string deny = game == 3 ? "US" : "empty";
        // The country limits of games 02 and 03 go only into the AOS_ keys; the IOS_ keys allow
        // all for every game. The iOS_APPID is a made-up number, 100007 for game 7.
        text += "    {\"AOS_ALLOW_CONTRY_CODE\": \"" + allow + "\", \"AOS_DENY_CONTRY_CODE\": \"" + deny +
                "\", \"IOS_ALLOW_CONTRY_CODE\": \"all\", \"IOS_DENY_CONTRY_CODE\": \"empty\", \"AOS_PACKAGE\": \"" +
                gamePackage(game) + "\", \"iOS_APPID\": \"" + std::to_string(100000 + game) + "\", \"IMG_URL\": \"" +
                imageUrl("icon_" + twoDigits(game)) + "\"},\n";
    }
    // The app's own entry comes last, without a comma, and has neither IOS_ country keys nor an
    // iOS_APPID.
    text += "    {\"AOS_ALLOW_CONTRY_CODE\": \"all\", \"AOS_DENY_CONTRY_CODE\": \"empty\", \"AOS_PACKAGE\": "
            "\"com.quelvar.diffaro\", \"IMG_URL\": \"" +
            imageUrl("icon_01") + "\"}\n  ]\n}\n";
    return text;
}

const char* const kReadme =
    "Sample promotion content for Diffaro.\n"
    "\n"
    "Serve this folder on port 8765, for example\n"
    "    python3 -m http.server 8765 --bind 127.0.0.1 --directory build/assets/promo\n"
    "then start the game with\n"
    "    --cross-url http://127.0.0.1:8765/cross.json --more-url http://127.0.0.1:8765/more.json\n"
    "\n"
    "cross.json        cross-promotion list: os key AOS_PACKAGE, size key IMG_URL_COL, extension webp\n"
    "QuelExtNotify/ExtNotify.aspx  notification list (kind 1, notification server http://127.0.0.1:8765)\n"
    "more.json         more-games catalogue: 14 games and one entry for the app itself, RATE 100\n"
    "img/              every picture the lists name, as .webp\n";

// Makes an entry whose content is fixed now but written only when make runs. The lambdas hold
// their own copies of the strings, since they outlive this call. mustContain has to occur in text,
// or even a correctly written file would fail verify.
OutputFile textFile(const std::string& path, std::string text, const std::string& mustContain) {
    OutputFile file;
    file.path = path;
    file.make = [text](const std::string& fullPath) { return writeFileAtomic(fullPath, text); };
    file.verify = [text, mustContain](const std::string& fullPath) -> std::string {
        std::vector<std::uint8_t> bytes;
        if (!readFile(fullPath, bytes))
            return "cannot read";
        std::string found(bytes.begin(), bytes.end());
        // Looked for before the full comparison, so a file that lacks its main key gets the more
        // telling message. An empty result means the file is sound.
        if (found.find(mustContain) == std::string::npos)
            return "does not contain " + mustContain;
        if (found != text)
            return "differs from the sample";
        return "";
    };
    return file;
}

// Nothing is drawn until make runs. draw is not told the width and height, so they must repeat the
// size set in PromoArt.cpp; a tile changed there from 300 x 110 would fail verify until the
// numbers here follow.
OutputFile pictureFile(const std::string& stem, std::function<cairo_surface_t*()> draw, int width, int height) {
    OutputFile file;
    file.path = "promo/img/" + stem + ".webp";
    file.version = 2; // 2: tiles and frames that fill the page's columns
    file.make = [draw](const std::string& fullPath) {
        cairo_surface_t* surface = draw();
        bool ok = writeWebp(surface, 90, fullPath);
        // The surface belongs to this lambda and is released whether or not the write succeeded.
        cairo_surface_destroy(surface);
        return ok;
    };
    file.verify = [width, height](const std::string& fullPath) -> std::string {
        RgbaImage image;
        if (!readWebp(fullPath, image))
            return "cannot decode";
        // Only decoding and size are checked, not what the picture shows, so a file with outdated
        // artwork of the same size still passes.
        if (image.width != width || image.height != height)
            return "size " + std::to_string(image.width) + "x" + std::to_string(image.height) + ", expected " +
                   std::to_string(width) + "x" + std::to_string(height);
        return "";
    };
    return file;
}

} // namespace

// The list texts are built during this call, the pictures later by their make functions. Stems
// here and in the lists must stay in step.
void addPromoFiles(std::vector<OutputFile>& files, const GenConfig&) {
    files.push_back(textFile("promo/cross.json", crossList(), "\"PACKAGE\""));
    files.push_back(textFile("promo/QuelExtNotify/ExtNotify.aspx", notificationList(), "\"notilist\""));
    files.push_back(textFile("promo/more.json", catalogue(), "\"PACKAGE\""));
    files.push_back(textFile("promo/README.txt", kReadme, "8765"));
    // game is captured by value because the loop is long over when the picture is drawn.
    for (int game = 1; game <= kCrossCount; ++game)
        files.push_back(pictureFile(
            "cross_" + twoDigits(game), [game] { return promo::drawCrossBanner(game, gameTitle(game)); }, 600, 360));
    for (int game = 1; game <= kGameCount; ++game)
        files.push_back(pictureFile(
            "icon_" + twoDigits(game), [game] { return promo::drawGameIcon(game, gameTitle(game)); }, 300, 110));
    // From here on come the seven pictures that the catalogue names by key rather than by game.
    files.push_back(pictureFile(
        "more_bg_row", [] { return promo::drawPageBackground(true); }, 1280, 720));
    files.push_back(pictureFile(
        "more_bg_col", [] { return promo::drawPageBackground(false); }, 1280, 720));
    files.push_back(pictureFile(
        "more_gotit", [] { return promo::drawGotItMark(); }, 90, 30));
    files.push_back(pictureFile(
        "more_iconback", [] { return promo::drawIconFrame(); }, 320, 124));
    // The size stands twice, once for drawing and once for verify; both must change together.
    files.push_back(pictureFile(
        "more_more", [] { return promo::drawTextButton("MORE", 200, 70, 0.55); }, 200, 70));
    files.push_back(pictureFile(
        "more_start", [] { return promo::drawTextButton("START", 220, 80, 0.1); }, 220, 80));
    files.push_back(pictureFile(
        "more_x", [] { return promo::drawCloseButton(); }, 80, 80));
}

} // namespace assetgen
