// The interface family lists every file the game loads by name, and a pack made
// from it passes its own checks.
#include "tools/assetgen/Generator.h"
#include "tools/assetgen/ui/FlagArt.h"

#include "tests/tools/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

namespace {

// Compares the list that addUiFiles builds with the names the game asks for, then makes the listed
// files for real. This helper reduces the list to a set of paths, and the name and flag tests look
// their expected names up in it, so a missing name fails while an extra one goes unnoticed. A set
// hides repeats, so the uniqueness test walks the list itself. The last test uses the entries'
// make and verify functions on a scratch folder, in two passes spread over threads.
std::set<std::string> uiPaths() {
    std::vector<assetgen::OutputFile> files;
    // A default configuration is enough here, because only the paths are read and no make function
    // is called.
    assetgen::addUiFiles(files, assetgen::GenConfig{});
    std::set<std::string> paths;
    for (const auto& f : files)
        paths.insert(f.path);
    return paths;
}

// Names the game loads literally.
const char* const kFixedNames[] = {
    "effect/effect_plist_classicbar.plist",
    "effect/effect_plist_firecracker.plist",
    "effect/effect_plist_firecrackerbg.plist",
    "effect/effect_plist_hint.plist",
    "effect/effect_plist_imgselect.plist",
    "effect/effect_plist_timestart.plist",
    "flag/zz.webp",
    "game/game_btn_hint.webp",
    "game/game_btn_pause.webp",
    "game/game_effect_waring.webp",
    "game/game_img_clearbar.webp",
    "game/game_img_cover.webp",
    "game/game_img_cursor1p.webp",
    "game/game_img_cursor2p.webp",
    "game/game_img_forgetfree.webp",
    "game/game_img_forgetitem.webp",
    "game/game_img_gauge0.webp",
    "game/game_img_gauge1.webp",
    "game/game_img_infopanel.webp",
    "game/game_img_loading.webp",
    "game/game_img_mark_0.webp",
    "game/game_img_mark_1.webp",
    "game/game_img_mark_2.webp",
    "game/game_img_mark_missed.webp",
    "game/game_img_mastercover.webp",
    "game/game_img_multilock0.webp",
    "game/game_img_multilock1.webp",
    "game/game_text_go.webp",
    "game/game_text_master.webp",
    "game/game_text_ready.webp",
    "game/game_text_round.webp",
    "game/game_text_timeover.webp",
    "game/game_text_top.webp",
    "game/game_text_twoplay0.webp",
    "game/game_text_twoplay1.webp",
    "game/multi_img_gauge0.webp",
    "game/multi_img_gauge1.webp",
    "game/multi_img_gaugebg.webp",
    "game/multi_img_goal.webp",
    "game/multi_img_navi0.webp",
    "game/multi_img_navi1.webp",
    "game/multi_img_navibg.webp",
    "game/option_btn_continue.webp",
    "game/option_btn_menu.webp",
    "game/option_btn_retry.webp",
    "global/cross_close.webp",
    "global/global_btn_back.webp",
    "global/global_btn_close.webp",
    "global/global_img_mainbg.webp",
    "global/global_popup_bg.webp",
    "global/global_text_colon.webp",
    "global/global_text_comma.webp",
    "global/global_text_num.webp",
    "global/global_text_percent.webp",
    "global/master_bg_masterbg.webp",
    "intro/agree_k.xml",
    "intro/intro_img_ci.png",
    "intro/notice_check_00.webp",
    "intro/notice_check_01.webp",
    "mainmenu/mainmenu_btn_achieve.webp",
    "mainmenu/mainmenu_btn_classic.webp",
    "mainmenu/mainmenu_btn_control.webp",
    "mainmenu/mainmenu_btn_facebook.webp",
    "mainmenu/mainmenu_btn_get.webp",
    "mainmenu/mainmenu_btn_leader.webp",
    "mainmenu/mainmenu_btn_multi.webp",
    "mainmenu/mainmenu_btn_option.webp",
    "mainmenu/mainmenu_btn_review.webp",
    "mainmenu/mainmenu_btn_share.webp",
    "mainmenu/mainmenu_btn_time.webp",
    "mainmenu/mainmenu_btn_twoplay.webp",
    "mainmenu/mainmenu_img_hint.webp",
    "mainmenu/mainmenu_img_hintring.webp",
    "mainmenu/mainmenu_text_everyday.webp",
    "mainmenu/mainmenu_ui_bottom.webp",
    "mainmenu/mainmeu_btn_youtube_720x1280.webp",
    "mainmenu/option_btn_facebook.webp",
    "mainmenu/option_btn_pushoff.webp",
    "mainmenu/option_btn_pushon.webp",
    "mainmenu/option_btn_review.webp",
    "mainmenu/option_btn_soundoff.webp",
    "mainmenu/option_btn_soundon.webp",
    "mainmenu/slidebar_btn_achieve.webp",
    "mainmenu/slidebar_btn_friends.webp",
    "mainmenu/slidebar_btn_invite.webp",
    "mainmenu/slidebar_btn_leader.webp",
    "mainmenu/slidebar_btn_multi.webp",
    "mainmenu/slidebar_btn_sign.webp",
    "mainmenu/slidebar_btn_signout.webp",
    "mainmenu/slidebar_text_signin.webp",
    "mainmenu/slidebar_text_signout.webp",
    "more/ani/moregame.png",
    "more/more_720x1280.webp",
    "more/more_btn_moregame.webp",
    "result/game_btn_masterpause.webp",
    "result/result_btn_close.webp",
    "result/result_btn_mastermenu.webp",
    "result/result_btn_masternext.webp",
    "result/result_btn_menu.webp",
    "result/result_btn_next.webp",
    "result/result_btn_ok.webp",
    "result/result_btn_retry.webp",
    "result/result_btn_share.webp",
    "result/result_img_1p.webp",
    "result/result_img_2p.webp",
    "result/result_img_blackbg.webp",
    "result/result_img_bluebg.webp",
    "result/result_img_bounspoint.webp",
    "result/result_img_crown.webp",
    "result/result_img_gauge0.webp",
    "result/result_img_gauge1.webp",
    "result/result_img_leader.webp",
    "result/result_img_masterbg0.webp",
    "result/result_img_masterbg1.webp",
    "result/result_img_plusone.webp",
    "result/result_text_allclear.webp",
    "result/result_text_clear.webp",
    "result/result_text_draw.webp",
    "result/result_text_fail.webp",
    "result/result_text_lose.webp",
    "result/result_text_new.webp",
    "result/result_text_result.webp",
    "result/result_text_top.webp",
    "result/result_text_win.webp",
    "selecttheme/selecttheme_img_gauge.webp",
    "selecttheme/selecttheme_img_gaugebg.webp",
    "selecttheme/selecttheme_img_new.png",
    "selecttheme/selecttheme_text_allclear.webp",
    "selecttheme/selecttheme_text_master.webp",
    "selecttheme/selecttheme_text_selecttheme.webp",
    "sound/17.wav",
};

// Names the game forms with a number: (pattern prefix, suffix, first, last).
struct NumberedName {
    // The number is put between prefix and suffix without padding.
    const char* prefix;
    const char* suffix;
    // Both ends are included: 0 and 7 under "result/result_img_icon" stand for eight names, from
    // result_img_icon0.webp to result_img_icon7.webp.
    int first, last;
};
const NumberedName kNumbered[] = {
    {"result/result_img_icon", ".webp", 0, 7},
    {"selecttheme/selecttheme_img_theme", ".webp", 0, 7},
    {"selecttheme/selecttheme_img_mastertheme", ".webp", 0, 7},
    {"mainmenu/mainmenu_img_titleeffect", ".webp", 0, 4},
    {"global/global_btn_yes_", ".webp", 0, 2},
    {"global/global_btn_no_", ".webp", 0, 2},
    {"global/global_btn_ok_", ".webp", 0, 2},
    {"mainmenu/mainmenu_text_title_", ".webp", 0, 2},
    {"mainmenu/slidebar_text_multi_", ".webp", 0, 2},
    {"mainmenu/slidebar_text_achieve_", ".webp", 0, 2},
    {"mainmenu/slidebar_text_leader_", ".webp", 0, 2},
    {"mainmenu/slidebar_text_friends_", ".webp", 0, 2},
    {"mainmenu/slidebar_text_invite_", ".webp", 0, 2},
    {"mainmenu/option_btn_missedon_", ".webp", 0, 2},
    {"mainmenu/option_btn_missedoff_", ".webp", 0, 2},
};

TEST(UiRequiredFiles, ListsEveryNameTheGameLoads) {
    const std::set<std::string> paths = uiPaths();
    // These checks are EXPECTs, so one run reports each missing name instead of stopping at the
    // first.
    for (const char* name : kFixedNames)
        EXPECT_TRUE(paths.count(name)) << name;
    for (const auto& n : kNumbered)
        for (int i = n.first; i <= n.last; ++i) {
            // The sum starts with a plain pointer, but std::to_string gives a std::string, so each
            // + joins text.
            const std::string name = n.prefix + std::to_string(i) + n.suffix;
            EXPECT_TRUE(paths.count(name)) << name;
        }
    // Sound numbers are padded to two digits, unlike the numbered images: 1 gives sound/01.ogg and
    // 12 gives sound/12.ogg. 17 is skipped because that sound is a .wav, listed in kFixedNames.
    for (int i = 1; i <= 20; ++i) {
        if (i == 17)
            continue;
        const std::string name = std::string("sound/") + (i < 10 ? "0" : "") + std::to_string(i) + ".ogg";
        EXPECT_TRUE(paths.count(name)) << name;
    }
}

// Checks the code list first, then that the family holds a flag path for each code, and last that
// the common countries have a design of their own. A code added to the list therefore needs its
// flag file in addUiFiles as well.
TEST(UiRequiredFiles, HasAFlagForEveryCountryCode) {
    const auto& codes = assetgen::ui::isoCountryCodes();
    EXPECT_EQ(codes.size(), 249u);
    // A set drops repeats, so a smaller set than list means that some code is given twice.
    EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()).size(), codes.size());
    const std::set<std::string> paths = uiPaths();
    for (const auto& code : codes) {
        // An ASSERT, since the next check reads code[0] and code[1] and a shorter code would be
        // read past its text.
        ASSERT_EQ(code.size(), 2u);
        // std::islower is undefined for negative values, which a plain char can hold, hence the
        // casts.
        EXPECT_TRUE(std::islower(static_cast<unsigned char>(code[0])) &&
                    std::islower(static_cast<unsigned char>(code[1])))
            << code;
        // The path is built from the code as it stands, so "kr" must give exactly flag/kr.webp;
        // this is why the codes have to be lower case.
        EXPECT_TRUE(paths.count("flag/" + code + ".webp")) << code;
    }
    // The most common countries have their real design, not the lettered stand-in.
    for (const char* code : {"us", "gb", "kr", "jp", "cn", "de", "fr", "it", "es", "ca", "br", "mx", "in", "ru",
                             "au", "id", "tr", "sa", "nl", "se", "ch", "pl", "be", "at", "no", "dk", "fi", "ie",
                             "pt", "gr", "ar", "cl", "co", "za", "eg", "th", "vn", "my", "ph", "sg", "tw", "hk"})
        EXPECT_TRUE(assetgen::ui::hasFlagDesign(code)) << code;
}

// Walks the list itself instead of uiPaths(), whose set would already have merged two entries with
// the same path.
TEST(UiRequiredFiles, EveryFileHasAMakerAndAUniquePath) {
    std::vector<assetgen::OutputFile> files;
    assetgen::addUiFiles(files, assetgen::GenConfig{});
    std::set<std::string> seen;
    for (const auto& f : files) {
        // insert gives false in second when the path was already there. Two entries with one path
        // would write the same file, and in the pack test two threads could do so at once.
        EXPECT_TRUE(seen.insert(f.path).second) << "duplicate " << f.path;
        // Both functions must be set, because the pack test calls them without looking.
        EXPECT_TRUE(static_cast<bool>(f.make)) << f.path;
        EXPECT_TRUE(static_cast<bool>(f.verify)) << f.path;
        // The text may not stand anywhere in the path, not just at its start.
        EXPECT_EQ(f.path.find("picture/"), std::string::npos) << f.path;
    }
}

// Makes the whole family into a fresh folder and checks it: every file is
// written, decodes and meets its own rules.
TEST(UiRequiredFiles, AMadePackPassesItsChecks) {
    // Declared before the things that use the folder: dir is a reference into this object, and its
    // destructor removes the made files.
    const ScratchDir scratch("diffaro_ui_pack");
    const std::filesystem::path& dir = scratch.path();
    std::vector<assetgen::OutputFile> files;
    // The configuration names the same folder that is joined with each path below.
    assetgen::addUiFiles(files, assetgen::GenConfig{dir.string(), 1});
    // One slot per file, sized before a thread starts and never resized. Each index belongs to a
    // single worker, so the threads write to different strings and need no lock. An empty slot
    // means no problem.
    std::vector<std::string> problems(files.size());
    // Like the tool: make everything, then check everything (an effect's check
    // reads its texture, which is a file of its own).
    const unsigned count = std::max(2u, std::thread::hardware_concurrency() / 2);
    // The first round makes, the second verifies. The joins at the end of a round keep the two
    // apart, so no check can run before the last file is written.
    for (const bool making : {true, false}) {
        std::vector<std::thread> workers;
        // hardware_concurrency may return 0 when the number is unknown; the lower limit of 2 still
        // gives workers then. With 8 reported, 4 threads run.
        for (unsigned w = 0; w < count; ++w) {
            // w is copied because the loop goes on changing it while the thread runs. The rest is
            // taken by reference and outlives the threads, as they are joined within the same
            // round.
            workers.emplace_back([&, w] {
                // Worker w takes each count-th file: with 4 workers, worker 1 takes 1, 5, 9 and so
                // on. No index is taken twice or left out.
                for (std::size_t i = w; i < files.size(); i += count) {
                    const std::string full = (dir / files[i].path).string();
                    if (making && !files[i].make(full))
                        problems[i] = files[i].path + ": make failed";
                    // A file that could not be made keeps its "make failed" message and is not
                    // verified, so the first cause is what gets reported.
                    if (!making && problems[i].empty())
                        problems[i] = files[i].verify(full);
                }
            });
        }
        // Needed before the vector goes out of scope: destroying a thread that is still joinable
        // ends the program.
        for (auto& t : workers)
            t.join();
    }
    // The workers only fill their slots; the results are checked here on the test's own thread, in
    // list order, with one failure for each bad file.
    for (const auto& p : problems)
        EXPECT_EQ(p, "");
}

} // namespace
