#!/usr/bin/env python3
"""End-to-end: the game hosted by a real Java VM (diffaro-jvm, -Xcheck:jni), headless,
driven line by line. One Korean player's session: the terms, the promotion lists set
from Java against a loopback server, sign-in with the cloud copy taken over, a
Classic clear with its achievement, a Time attack record, the more-games page, the
push option, and a Multi match whose opponent messages come from a Java thread.
Then java-calls.jsonl is read back: every outbound call with its exact arguments."""
import argparse
import json
import os
import plistlib
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from e2e_promo import App, parse_buttons, pictures_in, run_served  # noqa: E402

# The sample content for country kr: three cross banners, six page pictures, all fourteen icons.
PICTURES = 3 + 6 + 14
ENEMY = "김민준 สมชาย 🎮"
SAVED = "SavedGame_GameInfo"


def state(app):
    _, lines = app.do("state")
    return json.loads([line for line in lines if line.startswith("{")][-1])


def cloud_copy(path):
    """Records of another device: 39 animal stages, a Time record of 2, 25 Multi points."""
    records = {f"{i}": "0" for i in range(0)}
    records.update({"eSaveKind_Classic_AnimalClear": "39", "eSaveKind_Time_RightNum": "2",
                    "eSaveKind_MultiPoint": "25"})
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        plistlib.dump(records, f)


def press_when_shown(app, image, seconds=20):
    """Runs virtual time until a button of image shows (animations end), then presses it."""
    for _ in range(int(seconds / 0.5)):
        _, lines = app.do("buttons")
        if image in [shown for _, shown, _, _ in parse_buttons(lines)]:
            return app.do("press " + image, "wait 1")[0]
        app.do("wait 0.5")
    return app.do("press " + image)[0]


def clear_menu_popups(app):
    """Accepts the daily bonus and the first promotion, closes the other promotions."""
    accepted = False
    for _ in range(6):
        _, lines = app.do("buttons")
        buttons = parse_buttons(lines)
        images = [image for _, image, _, _ in buttons]
        pictures = [image for value, image, _, _ in buttons if value == 20]
        if pictures and not accepted:
            app.do("press " + pictures[0], "wait 0.5")
            accepted = True
        elif "global/cross_close.webp" in images:
            app.do("press global/cross_close.webp", "wait 0.5")
        elif "mainmenu/mainmenu_btn_get.webp" in images:
            app.do("press mainmenu/mainmenu_btn_get.webp", "wait 0.5")
        else:
            return


def session(exe, assets, work, server, checks):
    data = os.path.join(work, "data")
    cloud_copy(os.path.join(data, "cloud", SAVED))
    app = App(exe, assets, data, work, os.path.join(work, "jvm.log"), "--lang", "1", "--country", "kr",
              "--cross-url", server.origin + "/cross.json", "--more-url", server.origin + "/more.json",
              "--opponent", os.path.join(HERE, "scenarios", "jvm_opponent.txt"))
    try:
        scene, _ = app.do()
        checks.equal(scene, "AgreeLayer", "a first Korean start shows the terms")
        checks.true(app.pump_until(lambda: len(pictures_in(data)) == PICTURES),
                    f"promotion pictures cached: {pictures_in(data)}")
        scene, _ = app.do("press intro/notice_check_00.webp", "tap 640 381.6", "wait 0.5", "wait 3.2")
        checks.equal(scene, "MainMenuScene", "terms agreed, intro, main menu")
        clear_menu_popups(app)

        # Sign-in from the side bar: 'g' then 'v' come from the Java service thread.
        app.do("press mainmenu/mainmenu_btn_control.webp", "wait 1", "press mainmenu/slidebar_btn_sign.webp")
        checks.true(app.pump_until(lambda: state(app)["themeClear"][0] == 39), "the cloud copy taken over")
        taken = state(app)
        checks.equal((taken["timeRecord"], taken["multiPoint"]), (2, 25), "records of the cloud copy")
        app.do("key back", "wait 1")

        # Classic: the 40th animal stage unlocks the theme's achievement.
        app.do("press mainmenu/mainmenu_btn_classic.webp", "wait 0.5", "tap 180 470", "wait 3.5")
        app.do("solve", "wait 3")
        checks.equal(state(app)["themeClear"][0], 40, "Classic clear saved")
        # The all-clear ends with the review request over the result.
        press_when_shown(app, "global/global_btn_close.webp")
        press_when_shown(app, "result/result_btn_menu.webp")

        # Time attack: seven finds beat the record of 2.
        app.do("press mainmenu/mainmenu_btn_time.webp", "wait 4", "solve", "wait 4", "solve 2", "wait 200")
        checks.equal(state(app)["timeRecord"], 7, "Time attack record")
        scene = press_when_shown(app, "result/result_btn_menu.webp")
        checks.equal(scene, "MainMenuScene", "back on the main menu")

        # The more-games page from the catalogue Java set: an icon opens its store page.
        scene, _ = app.do("press more/more_btn_moregame.webp", "wait 0.2")
        checks.equal(scene, "MoreScene", "the more-games page")
        if scene == "MoreScene":
            _, lines = app.do("buttons")
            icons = [(x, y) for _, _, x, y in parse_buttons(lines) if 100 < y < 650]
            if icons:
                app.do(f"tap {icons[0][0]} {icons[0][1]}", "wait 0.1")
            app.do("key back", "wait 0.5")

        # Push off and on again in the options: the Korean consent notices.
        app.do("press mainmenu/mainmenu_btn_option.webp", "wait 1", "press mainmenu/option_btn_pushon.webp",
               "wait 0.3", "press mainmenu/option_btn_pushoff.webp", "wait 0.3", "key back", "wait 1")

        # Multi: the opponent's side answers from the Java service thread.
        app.do("press mainmenu/mainmenu_btn_multi.webp")
        checks.true(app.pump_until(lambda: state(app).get("enemyName") == ENEMY), "the opponent's name arrived")
        checks.true(app.pump_until(lambda: state(app)["order"] == 2), "the match started ('s')")
        for picture in range(4):
            app.do("solve", "wait 0.2")
            if picture == 0:
                checks.true(app.pump_until(lambda: state(app)["enemyScore"] == 3), "the opponent's finds ('p')")
            app.do("wait 4")
        final = state(app)
        checks.equal((final["order"], final["myScore"], final.get("enemyName")), (7, 20, ENEMY),
                     "the match won, the name intact on the score display")
        checks.true(final["multiPoint"] > 25, f"Multi points added: {final['multiPoint']}")
        # The rematch request ('r') answers the submitted points: its toast goes out through Java.
        app.pump_until(lambda: "JAVA: toast" in app.stderr().split("request 74", 1)[-1], seconds=10)
        press_when_shown(app, "result/result_btn_menu.webp")
    finally:
        code = app.finish()
    log = app.stderr()
    checks.equal(code, 0, "exit code (stderr: " + log[-2000:] + ")")
    warnings = [line for line in log.splitlines() if "WARNING" in line or "FATAL ERROR in native method" in line]
    checks.equal(warnings, [], "no JNI warning from -Xcheck:jni")
    return data, final if "final" in locals() else {}


def check_calls(data, final, checks):
    with open(os.path.join(data, "java-calls.jsonl"), encoding="utf-8") as f:
        calls = [json.loads(line) for line in f]
    seen = [(c["class"].rsplit("/", 1)[1], c["method"], c["arguments"]) for c in calls]

    def has(klass, method, arguments):
        checks.true((klass, method, arguments) in seen, f"{klass}.{method} {arguments} in java-calls.jsonl")

    saved = os.path.join(data, "SavedGameData.txt")
    has("NetworkJNI", "doJniMessage", [122, 0, 0])
    has("NetworkJNI", "doJniMessage", [40, 0, 0])
    has("NetworkJNI", "doJniMessage", [65, 1, 0])
    has("JniMethods", "plusBtn_pos", [395.0, 0.0, 0.0, 52.0, 1.0, 1.0])
    has("NetworkJNI", "doSaveGame_LoadInfo", [0, SAVED, saved])
    has("NetworkJNI", "doSaveGame_SaveInfo", [0, SAVED, saved])
    has("NetworkJNI", "doJniMessage", [76, 0, 0])
    has("NetworkJNI", "doJniMessageInt", [73, 7, 0])
    has("NetworkJNI", "doJniMessage", [52, 0, 0])
    has("NetworkJNI", "doJniMessage", [53, 0, 0])
    for found in range(1, 21):
        has("NetworkJNI", "doJniMessage", [54, found, 0])
    points = final.get("multiPoint", -1)
    has("NetworkJNI", "doJniMessageInt", [74, points, 0])
    has("NetworkJNI", "doJniMessage", [76, 12, 0])
    has("NetworkJNI", "doJniMessageInt", [76, 15, points - 25])
    for screen in ("MAINMENU", "CLASSIC_MODE", "TIME_MODE", "MULTI_MODE"):
        has("NetworkJNI", "doAnalytics_ScreenName", [screen])
    has("NetworkJNI", "doAnalytics_Event", ["MAINMENU", "SELECT", "MAIN_MULTIPLAY"])
    checks.true(any(m == "doMsgToast" for _, m, _ in seen), "the rematch toast (doMsgToast)")
    checks.true(any(m == "doGameCall" and a[0].startswith("com.quelvar.sample") for _, m, a in seen),
                "an icon of the more-games page (doGameCall)")
    has("CrossManager", "cross_goMarketApp", [4, "com.quelvar.sample01"])
    has("CrossManager", "cross_getCountry", [])
    has("CrossManager", "cross_getLanguage", [])
    has("CrossManager", "cross_setSubscribeTopic", ["notion_ko"])
    has("CrossManager", "cross_setUnsubscribeTopic", ["notion_ko"])
    consents = [a[0] for k, m, a in seen if m == "cross_makeToast"]
    checks.true(any("푸시 수신동의가 처리되었습니다." in text for text in consents), f"consent notice on: {consents}")
    checks.true(any("푸시 수신거부가 처리되었습니다." in text for text in consents), f"consent notice off: {consents}")
    with open(os.path.join(data, "cloud", SAVED), "rb") as f:
        checks.equal(plistlib.load(f).get("eSaveKind_Time_RightNum"), "7", "the new record uploaded to the cloud copy")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True, help="the diffaro-jvm launcher")
    parser.add_argument("--assets", required=True)
    args = parser.parse_args()

    def play(work, served, server, checks):
        data, final = session(args.exe, args.assets, work, server, checks)
        check_calls(data, final, checks)

    return run_served(args, "diffaro-e2e-jvm-", 0, play)


if __name__ == "__main__":
    sys.exit(main())
