#!/usr/bin/env python3
"""The engine demo in a real window: screenshots at the start and a toggle tap apart show
the demo's background, list, buttons, greetings in six scripts and the
fountain, and the tap stops the fountain."""
import argparse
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
BACKGROUND = (28, 32, 48)
STRIPES = {"first line": ((1190, 505, 20, 30), (40, 46, 68)), "second line": ((1190, 465, 20, 30), (50, 58, 84))}
# Where the demo puts things, in design coordinates (y up): left, bottom, width, height.
FOUNTAIN = (590, 120, 100, 100)  # above the emitter at (640, 110), below the menu
TITLE = (440, 630, 400, 60)
STATUS = (400, 25, 480, 30)
BUTTON_BODY = (528, 440, 20, 20)  # left end of "Restart", clear of its caption
GREETINGS = ["Hello", "Korean", "Japanese", "Chinese", "Thai", "Hindi"]  # at x = 240 + 160 i, y = 600


def near(colour, expected, tolerance=3):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def bright(p):
    return sum(p) > 450


def yellow(p):
    return p[0] > 170 and p[1] > 140 and p[0] - p[2] > 60


def check_frame(image, name, checks):
    checks.true((image.width, image.height) == DESIGN, f"{name}: size {image.width}x{image.height}, not the design size")
    if (image.width, image.height) != DESIGN:
        return
    corner = image.region(0, 0, 40, 40)
    checks.true(all(near(p, BACKGROUND) for p in corner), f"{name}: corner is {window_png.mean(corner)}, not the background")
    for line, (box, colour) in STRIPES.items():
        pixels = image.region(*box)
        checks.true(all(near(p, colour) for p in pixels), f"{name}: list {line} is {window_png.mean(pixels)}, not {colour}")
    body = window_png.mean(image.region(*BUTTON_BODY))
    checks.true(body[2] > body[0] + 80 and body[2] > 100, f"{name}: button body {body} is not blue")
    title = image.region(*TITLE)
    checks.true(window_png.count(title, bright) > 1500, f"{name}: the title has too little ink")
    for i, script in enumerate(GREETINGS):
        ink = window_png.count(image.region(240 + 160 * i - 70, 580, 140, 45), yellow)
        checks.true(ink > 80, f"{name}: the {script} greeting has {ink} yellow pixels")
    checks.true(window_png.distinct_colours(image.region(0, 0, 1280, 720), 7) > 500, f"{name}: too few colours")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    options = parser.parse_args()
    checks = Checks()
    with tempfile.TemporaryDirectory(prefix="window-demo-") as work:
        first = os.path.join(work, "first.png")
        running, stopped = os.path.join(work, "running.png"), os.path.join(work, "stopped.png")
        # A screenshot as the first line shows the scene, as headless. The toggle is the middle
        # of three buttons centred on (640, 360); every particle lives at most 2 s, so 2.5 s
        # after the tap the fountain is empty.
        script = (f"screenshot {first}\nwait 1\nscreenshot {running}\ntap 640 360\nwait 2.5\n"
                  f"screenshot {stopped}\n")
        code, _, err = run([options.exe], script, work)
        checks.true(code == 0, f"exit code {code} (stderr: {err[-2000:]})")
        checks.true("DEMO: pressed Particles off" in err, "the tap did not reach the toggle")
        shots = {}
        for name, path in (("first", first), ("running", running), ("stopped", stopped)):
            if not checks.true(os.path.exists(path), f"no screenshot {name}"):
                continue
            try:
                shots[name] = window_png.read(path)
            except window_png.PngError as e:
                checks.true(False, f"{name}: {e}")
                continue
            check_frame(shots[name], name, checks)
        if "running" in shots and "stopped" in shots and (shots["running"].width, shots["running"].height) == DESIGN:
            lit = window_png.count(shots["running"].region(*FOUNTAIN), bright)
            checks.true(lit > 300, f"running: the fountain has {lit} bright pixels")
            left = [p for p in shots["stopped"].region(*FOUNTAIN) if not near(p, BACKGROUND, 6)]
            checks.true(len(left) == 0, f"stopped: {len(left)} fountain pixels remain after the toggle")
            checks.true(shots["running"].region(*STATUS) != shots["stopped"].region(*STATUS),
                        "the status line did not change after the tap")
    return checks.report("window_engine_demo")


if __name__ == "__main__":
    sys.exit(main())
