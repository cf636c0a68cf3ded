// assetgen: builds, checks and previews the game's content pack.
#include "tools/assetgen/Generator.h"
#include "tools/assetgen/PackRunner.h"
#include "tools/assetgen/pictures/ContactSheet.h"
#include "tools/assetgen/pictures/PictureFamily.h"
#include "tools/assetgen/promo/PromoFamily.h"
#include "tools/assetgen/ui/UiSheet.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Turns the command line into one of two runs: building a pack, optionally followed by preview
// sheets, or verifying an existing one. Arguments are checked in full before any file work, and a
// bad one ends with exit code 2; a failed build, check or sheet gives 1. Both runs gather the same
// list of output files through collect and hand it to a PackRunner. Sheets come last because they
// are drawn from the pack folder that the build has just filled.
void usage() {
    std::fprintf(stderr,
                 "usage: assetgen --out DIR [--seed N] [--jobs N] [--force]\n"
                 "       assetgen --verify DIR [--jobs N]\n"
                 "       --only PREFIX limits either to files whose path starts with PREFIX\n"
                 "       assetgen --contact-sheet FILE --out DIR [--vision deutan|protan|tritan|lightness]\n"
                 "                (builds DIR when needed, then draws, as that vision sees it)\n"
                 "       assetgen --ui-sheet FILE --out DIR   (interface images, pages FILE, FILE-2, FILE-3)\n"
                 "       assetgen --ui-sheet FILE --lang N --out DIR   (every image with words of language 0..15)\n");
}

// Every family appends its files first and the prefix filter runs afterwards, so the families know
// nothing of --only. The match is on plain text, not on folders: the prefix "ab" keeps both "ab/1"
// and "abc". weakest is passed on to the picture family and stays null for a build.
std::vector<assetgen::OutputFile> collect(const assetgen::GenConfig& config, const std::string& only,
                                          assetgen::pictures::WeakestPatches* weakest = nullptr) {
    std::vector<assetgen::OutputFile> files;
    assetgen::addPictureFiles(files, config, weakest);
    assetgen::addUiFiles(files, config);
    assetgen::addPromoFiles(files, config);
    if (!only.empty())
        std::erase_if(files, [&](const assetgen::OutputFile& f) { return f.path.rfind(only, 0) != 0; });
    return files;
}

} // namespace

int main(int argc, char** argv) {
    std::string outDir, verifyDir, sheetFile, uiSheetFile;
    assetgen::GenConfig config;
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    bool force = false;
    std::string only;       // path prefix: make or check only those files
    std::string visionArg;  // of the contact sheet
    int sheetLanguage = -1; // of the interface sheet: one language's word images
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but stands last fails its test below and falls through to
        // the final else, which reports it as incomplete. Each branch that takes a value advances
        // i past it.
        const bool hasValue = i + 1 < argc;
        if (arg == "--out" && hasValue)
            outDir = argv[++i];
        else if (arg == "--verify" && hasValue)
            verifyDir = argv[++i];
        else if (arg == "--contact-sheet" && hasValue)
            sheetFile = argv[++i];
        else if (arg == "--ui-sheet" && hasValue)
            uiSheetFile = argv[++i];
        else if (arg == "--seed" && hasValue)
            config.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--jobs" && hasValue)
            jobs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--only" && hasValue)
            only = argv[++i];
        else if (arg == "--vision" && hasValue)
            visionArg = argv[++i];
        else if (arg == "--lang" && hasValue) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            // strtol stops at the first character it can't use, so "7x" leaves end on the x and is
            // refused, as are -1 and 16.
            if (*end != '\0' || n < 0 || n > 15) {
                std::fprintf(stderr, "assetgen: --lang takes a language index 0..15, not '%s'\n", argv[i]);
                return 2;
            }
            sheetLanguage = static_cast<int>(n);
        } else if (arg == "--force")
            force = true;
        else {
            std::fprintf(stderr, "assetgen: unknown or incomplete argument '%s'\n", arg.c_str());
            usage();
            return 2;
        }
    }
    // The name is checked even when no contact sheet was asked for, and before the build, so a
    // typing error doesn't cost a whole run.
    auto vision = assetgen::pictures::Vision::Normal;
    if (!visionArg.empty() && !assetgen::pictures::parseVision(visionArg, vision)) {
        std::fprintf(stderr, "assetgen: unknown vision '%s' (protan, deutan, tritan, lightness)\n", visionArg.c_str());
        return 2;
    }
    // sheetLanguage stays -1 unless --lang was given, so 0 counts as a real choice here.
    if (sheetLanguage >= 0 && uiSheetFile.empty()) {
        std::fprintf(stderr, "assetgen: --lang belongs to --ui-sheet\n");
        return 2;
    }
    // Exactly one of --out and --verify must be present: the two tests are equal when both are
    // missing and also when both are given.
    if (outDir.empty() == verifyDir.empty()) {
        usage();
        return 2;
    }

    const auto start = std::chrono::steady_clock::now();
    if (!verifyDir.empty()) {
        config.outDir = verifyDir;
        // Declared ahead of the runner because collect receives its address; its lines are read
        // only after verify has run.
        assetgen::pictures::WeakestPatches weakest;
        assetgen::PackRunner runner(config, collect(config, only, &weakest));
        const auto problems = runner.verify(jobs);
        for (const auto& line : problems)
            std::printf("%s\n", line.c_str());
        for (const auto& line : weakest.lines())
            std::printf("assetgen: %s\n", line.c_str());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("assetgen: verified %zu files in %.1f s: %zu problem(s)\n", runner.fileCount(), seconds,
                    problems.size());
        // The verify run ends here, so the sheet options have an effect only together with --out.
        return problems.empty() ? 0 : 1;
    }

    config.outDir = outDir;
    assetgen::PackRunner runner(config, collect(config, only));
    // The result is kept, not acted on at once, so that the summary line is printed for a failed
    // build too.
    const bool built = runner.build(jobs, force);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Counts what lies on disk under the root, companions and files of earlier runs included, so
    // this number can differ from the runner's file count, which --only also reduces.
    std::uint64_t bytes = 0, count = 0;
    assetgen::PackRunner::measurePack(outDir, bytes, count);
    std::printf("assetgen: made %d of %zu files in %.1f s on %d threads; pack %llu files, %.1f MB\n",
                runner.madeCount(), runner.fileCount(), seconds, jobs, static_cast<unsigned long long>(count),
                static_cast<double>(bytes) / (1024.0 * 1024.0));
    // Without a complete build the sheets are not attempted, as the images they show might be
    // absent.
    if (!built)
        return 1;
    if (!sheetFile.empty() && !assetgen::writePictureContactSheet(outDir, sheetFile, vision))
        return 1;
    // A chosen language replaces the general interface sheet, so this returns straight away with
    // that sheet's own result.
    if (!uiSheetFile.empty() && sheetLanguage >= 0)
        return assetgen::writeUiLanguageSheet(outDir, uiSheetFile, sheetLanguage) ? 0 : 1;
    // Here an empty result, not false, is the sign of failure.
    if (!uiSheetFile.empty() && assetgen::writeUiSheet(outDir, uiSheetFile).empty())
        return 1;
    return 0;
}
