#!/usr/bin/env python3
"""End-to-end: a new Korean-speaking player's first session in the built
diffaro, headless, with a fresh data directory; then the files it wrote are
read back with plistlib and json."""
import argparse
import json
import os
import plistlib
import subprocess
import sys
import tempfile

from e2e_checks import Checks

HERE = os.path.dirname(os.path.abspath(__file__))


def run(exe, assets, data, script, *extra):
    command = [exe, "--headless", "--script", "-", "--assets", assets, "--data-dir", data, "--seed", "7"] + list(extra)
    done = subprocess.run(command, input=script, capture_output=True, text=True, timeout=600)
    return done.returncode, done.stdout.splitlines(), done.stderr


def plist(path):
    with open(path, "rb") as f:
        return plistlib.load(f)


def new_player(exe, assets, work, checks):
    shots = os.path.join(work, "shots")
    os.makedirs(shots)
    data = os.path.join(work, "data")
    with open(os.path.join(HERE, "scenarios", "new_player.txt"), encoding="utf-8") as f:
        script = f.read().replace("${SHOTS}", shots)
    # --verbose: the host's requests are checked on standard error below.
    code, out, err = run(exe, assets, data, script, "--lang", "1", "--country", "kr", "--verbose")
    checks.equal(code, 0, "exit code (stderr: " + err[-2000:] + ")")

    scenes = [line.split(" ", 1)[1] for line in out if line.startswith("scene ")]
    checks.equal(scenes, ["AgreeLayer", "IntroScene", "MainMenuScene", "SelectThemeScene", "DifferenceGame",
                          "MainMenuScene", "MainMenuScene", "MainMenuScene"], "scenes seen")
    states = [json.loads(line) for line in out if line.startswith("{")]
    checks.equal(len(states), 9, "state lines")
    if len(states) == 9:
        menu, classic_play, first_clear, second_clear, two_result, paused, still_paused, resumed, time_over = (
            states)
        checks.equal((menu["kind"], menu["agree"], menu["items"]), (1, True, 5), "main menu after the daily bonus")
        checks.equal("remainTime" in menu, False, "no remaining time outside a game")
        checks.equal((classic_play["kind"], classic_play["order"], classic_play["theme"]), (3, 2, 0), "Classic plays")
        checks.equal(first_clear["order"], 7, "Classic result after five finds")
        checks.equal(first_clear["themeClear"][0], 1, "first animal stage cleared")
        checks.equal(second_clear["themeClear"][0], 2, "second animal stage cleared")
        checks.equal((two_result["kind"], two_result["order"]), (4, 7), "Two-player result")
        checks.equal((paused["kind"], paused["order"]), (5, 4), "Time attack paused")
        checks.equal(still_paused["remainTime"], paused["remainTime"], "the gauge stands still while paused")
        checks.equal(resumed["order"], 2, "Time attack resumed")
        checks.equal((time_over["order"], time_over["remainTime"], time_over["timeRecord"]), (7, 0, 7),
                     "Time attack over with seven pictures' finds")

    etc = plist(os.path.join(data, "etcGameData.txt"))
    checks.equal(etc.get("eSaveKind_Agree"), "1", "agreement saved")
    checks.equal(etc.get("eSaveKind_SoundOption"), "0", "sound switched off in the options")
    checks.equal(etc.get("eSaveKind_ItemNum"), "5", "items after the daily bonus")
    checks.equal(len(etc.get("eSaveKind_SaveDay", "")), 6, "the bonus day saved as YYMMDD")
    saved = plist(os.path.join(data, "SavedGameData.txt"))
    checks.equal(saved.get("eSaveKind_Classic_AnimalClear"), "2", "Classic progress saved")
    checks.equal(saved.get("eSaveKind_Time_RightNum"), "7", "Time record saved")
    stages = plist(os.path.join(data, "StageInfo.plist"))
    for theme in range(8):
        order = sorted(int(stages.get(f"m_aStageInfo[{theme}][{i}]", "0")) for i in range(40))
        checks.equal(order, list(range(1, 41)), f"picture order of theme {theme}")

    host = os.path.join(data, "host")
    games = plist(os.path.join(host, "games.plist"))
    checks.equal(games.get("achievements"), [9], "the first two-player game's achievement")
    checks.equal(games.get("leaderboards"), {"TimeRightNum": 7}, "the time record on its leaderboard")
    checks.equal(games.get("topics"), ["notion_ko"], "push topic of the language")
    with open(os.path.join(host, "cloud", "SavedGame_GameInfo"), "rb") as f:
        checks.equal(plistlib.load(f).get("eSaveKind_Time_RightNum"), "7", "records uploaded to the cloud copy")
    with open(os.path.join(host, "analytics.jsonl"), encoding="utf-8") as f:
        analytics = [json.loads(line) for line in f]
    screens = [entry["screen"] for entry in analytics if "screen" in entry]
    for screen in ("MAINMENU", "CLASSIC_MODE", "TWOPLAY_MODE", "TIME_MODE"):
        checks.equal(screen in screens, True, "analytics screen " + screen)
    labels = [entry.get("label") for entry in analytics]
    for label in ("GOOGLEGAME", "MAIN_ACHIEVEMENTS", "MAIN_LEADERBOARDS"):
        checks.equal(label in labels, True, "analytics event " + label)
    checks.equal("HOST: request 40" in err, True, "sign-in requested from the side bar")
    checks.equal(err.count("HOSTVIEW: Achievements closed") + err.count("HOSTVIEW: Leaderboards closed"), 2,
                 "both lists closed (tap, back key)")
    checks.equal("GameExitLayer: quitting" in err, True, "quit through the quit dialog")

    for name in ("intro", "mainmenu-bonus", "selecttheme", "classic", "classic-result", "twoplay", "twoplay-result",
                 "pause", "time-result", "options", "sidebar", "achievements", "leaderboards", "quit-dialog"):
        path = os.path.join(shots, name + ".png")
        checks.equal(os.path.isfile(path) and os.path.getsize(path) > 1000, True, "screenshot " + name)

    # The next start goes straight to the intro: the agreement is kept.
    code, out, err = run(exe, assets, data, "scene\nstate\n", "--lang", "1")
    checks.equal((code, out[:1]), (0, ["scene IntroScene"]), "second start")


def failures_exit(exe, assets, work, checks):
    data = os.path.join(work, "refused")
    cases = [
        ("scene\nfly away\nscene\n", "unknown command: fly"),
        ("press mainmenu/no_such_button.webp\n", "no visible, enabled button"),
        ("solve\n", "solve: no board"),
        ("message gg 1\n", "message needs a letter"),
    ]
    for script, reason in cases:
        code, out, err = run(exe, assets, data, script, "--lang", "0")
        checks.equal(code != 0, True, "non-zero exit for " + script.strip())
        checks.equal(reason in err, True, f"reason {reason!r} on stderr (got {err[-300:]!r})")
    # The first start's daily bonus popup covers the main menu: pressing a button under it must fail.
    code, out, err = run(exe, assets, os.path.join(work, "covered"),
                         "wait 3.5\npress mainmenu/mainmenu_btn_classic.webp\nscene\n", "--lang", "0")
    checks.equal(code, 1, "press of a covered button exits 1")
    checks.equal("press mainmenu/mainmenu_btn_classic.webp: another node takes the touch at the button's centre"
                 in err, True, f"covered press explained (got {err[-300:]!r})")
    checks.equal(out, [], "the script stops at the covered press")
    code, out, _ = run(exe, assets, data, "scene\nquit\nscene\n", "--lang", "0")
    checks.equal((code, out), (0, ["scene IntroScene"]), "quit ends the run")
    done = subprocess.run([exe, "--help"], capture_output=True, text=True, timeout=60)
    checks.equal((done.returncode, "--data-dir DIR" in done.stdout), (0, True), "--help")
    done = subprocess.run([exe, "--lang", "99"], capture_output=True, text=True, timeout=60)
    checks.equal(done.returncode, 2, "a bad option exits 2")
    languages = ["English", "Korean", "Japanese", "Traditional Chinese", "Spanish", "Russian", "Portuguese", "German",
                 "French", "Simplified Chinese", "Italian", "Thai", "Indonesian", "Vietnamese", "Hindi", "Turkish"]
    done = subprocess.run([exe, "--help"], capture_output=True, text=True, timeout=60)
    checks.equal([f"{i} {name}" in done.stdout for i, name in enumerate(languages)], [True] * 16,
                 "--help names the 16 languages")

    # A folder that is no content pack is refused, saying what it lacks.
    empty = os.path.join(work, "not-a-pack")
    os.makedirs(empty)
    code, out, err = run(exe, empty, data, "scene\n")
    checks.equal((code, out), (1, []), "--assets of an empty folder exits 1 before the game")
    checks.equal("is not a content pack" in err and "intro/intro_img_ci.png" in err, True,
                 f"the missing files named (got {err[-300:]!r})")

    # A normal run prints warnings and errors only; --verbose adds the host's requests.
    code, _, err = run(exe, assets, os.path.join(work, "quiet"), "wait 4\n", "--lang", "0")
    chatter = [line for line in err.splitlines() if line.startswith(("[I]", "[D]")) or "ALSA lib" in line]
    checks.equal((code, chatter), (0, []), "a quiet run")
    code, _, err = run(exe, assets, os.path.join(work, "quiet"), "wait 4\n", "--lang", "0", "--verbose")
    checks.equal((code, "[D] HOST: request" in err), (0, True), "--verbose shows the host's requests at debug")

    # A display that cannot be opened: SDL would fall back to an invisible driver. Refused with
    # exit 2 and the display named, unless a driver was asked for by name.
    env = {k: v for k, v in os.environ.items() if k not in ("SDL_VIDEODRIVER", "WAYLAND_DISPLAY")}
    env["DISPLAY"] = ":555"
    done = subprocess.run([exe, "--assets", assets, "--data-dir", os.path.join(work, "nodisplay"), "--script", "-"],
                          input="wait 1\n", capture_output=True, text=True, timeout=60, env=env)
    checks.equal(done.returncode, 2, f"no such display exits 2 (stderr: {done.stderr[-500:]!r})")
    checks.equal(":555" in done.stderr, True, "the display that could not be opened is named")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--case", choices=["new_player", "failures"], required=True)
    args = parser.parse_args()
    if not os.path.isdir(args.assets):
        print(f"content pack missing at {args.assets}: build the 'assets' target", file=sys.stderr)
        return 1
    checks = Checks()
    with tempfile.TemporaryDirectory(prefix="diffaro-e2e-") as work:
        {"new_player": new_player, "failures": failures_exit}[args.case](args.exe, args.assets, work, checks)
    return checks.report()


if __name__ == "__main__":
    sys.exit(main())
