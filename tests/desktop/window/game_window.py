#!/usr/bin/env python3
"""diffaro in a real window: the intro gives way to the main menu with its
first-start daily bonus; pressing GET closes it, and the screenshots show the
dimmed popup and then the bright menu with its four mode buttons."""
import argparse
import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The checks all end-to-end scripts share live one folder up.
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import window_png  # noqa: E402
from e2e_checks import Checks  # noqa: E402
from window_run import run  # noqa: E402

DESIGN = (1280, 720)
GET = "mainmenu/mainmenu_btn_get.webp"
# The left ends of the mode buttons (design coordinates, y up), clear of icons
# and captions, with a test of the button's colour.
MODES = {
    "Classic": ((610, 430, 20, 30), lambda r, g, b: r > 200 and 100 < g < 190 and b < 90),
    "Time attack": ((925, 430, 20, 30), lambda r, g, b: g > r + 80 and g > b + 50),
    "Two-player": ((610, 250, 20, 30), lambda r, g, b: r > 200 and b > g + 20),
    "Multiplay": ((925, 250, 20, 30), lambda r, g, b: b > 190 and b > r + 60),
}


def brightness(pixels):
    return sum(window_png.mean(pixels))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--assets", required=True)
    options = parser.parse_args()
    checks = Checks()
    with tempfile.TemporaryDirectory(prefix="window-game-") as work:
        bonus, menu = os.path.join(work, "bonus.png"), os.path.join(work, "menu.png")
        script = "\n".join([
            "scene", "wait 4", "scene", "state", "buttons", f"screenshot {bonus}",
            f"press {GET}", "wait 1", "scene", "state", "buttons", f"screenshot {menu}",
            "quit",
            "no-such-command",  # never reached: quit ends the run
        ]) + "\n"
        command = [options.exe, "--assets", options.assets, "--data-dir", os.path.join(work, "data") + "/",
                   "--lang", "0", "--country", "us", "--seed", "5", "--verbose"]
        code, out, err = run(command, script, work)
        checks.true(code == 0, f"exit code {code} (stderr: {err[-2000:]})")
        # The window says which renderer it chose and why; a forced one is the one chosen.
        chosen = [line for line in err.splitlines() if "WINDOW: drawing with" in line]
        checks.true(len(chosen) == 1, f"renderer lines: {chosen}")
        forced = os.environ.get("DIFFARO_RENDERER")
        if forced == "software":
            checks.true(all("our rasteriser" in line for line in chosen), f"software forced, yet {chosen}")
        elif forced == "accelerated":
            # Without any accelerated renderer the window still comes up, on ours, and says so.
            checks.true(all("SDL's" in line or "no accelerated renderer" in err for line in chosen),
                        f"accelerated forced, yet {chosen}")

        scenes = [line.split(" ", 1)[1] for line in out if line.startswith("scene ")]
        checks.true(scenes == ["IntroScene", "MainMenuScene", "MainMenuScene"], f"scenes seen: {scenes}")
        states = [json.loads(line) for line in out if line.startswith("{")]
        checks.true(len(states) == 2 and all(s["kind"] == 1 for s in states), f"state lines: {states}")
        # The button lines of each `buttons`, split by the state line printed before them.
        lists, current = [], None
        for line in out:
            if line.startswith("{"):
                current = []
                lists.append(current)
            elif line.startswith("button ") and current is not None:
                current.append(line.split()[2])
        if checks.true(len(lists) == 2, "two button lists"):
            checks.true(GET in lists[0], "no GET button on the first start")
            checks.true(GET not in lists[1], "the GET button is still there after pressing it")
            checks.true("mainmenu/mainmenu_btn_classic.webp" in lists[1], "no Classic button on the menu")

        shots = {}
        for name, path in (("bonus", bonus), ("menu", menu)):
            if not checks.true(os.path.exists(path), f"no screenshot {name}"):
                continue
            try:
                image = window_png.read(path)
            except window_png.PngError as e:
                checks.true(False, f"{name}: {e}")
                continue
            if checks.true((image.width, image.height) == DESIGN,
                           f"{name}: size {image.width}x{image.height}, not the design size"):
                shots[name] = image
        if "menu" in shots:
            image = shots["menu"]
            for mode, (box, looks_right) in MODES.items():
                colour = window_png.mean(image.region(*box))
                checks.true(looks_right(*colour), f"menu: the {mode} button is {colour}")
            checks.true(window_png.distinct_colours(image.region(0, 0, 1280, 720), 7) > 2000, "menu: too few colours")
        if len(shots) == 2:
            # The bonus popup dims everything behind it; its glow lies over Classic.
            for mode, (box, _) in MODES.items():
                if mode == "Classic":
                    continue
                dim, lit = brightness(shots["bonus"].region(*box)), brightness(shots["menu"].region(*box))
                checks.true(lit > dim * 1.4, f"the {mode} button is not dimmed under the bonus ({dim:.0f} vs {lit:.0f})")
    return checks.report("window_diffaro_menu")


if __name__ == "__main__":
    sys.exit(main())
