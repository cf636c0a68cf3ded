#!/usr/bin/env python3
"""What the display shows is what the game drew: the window presents only the
rectangles that changed, so after the bonus popup slides away and the menu
animates, the screen (read back from the X server with xwd) must match the
game's own screenshot of the same moment, but for the few small spots that
animate between the two."""
import argparse
import os
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The checks all end-to-end scripts share live one folder up.
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import window_png  # noqa: E402
from e2e_checks import Checks  # noqa: E402

DESIGN = (1280, 720)
GET = "mainmenu/mainmenu_btn_get.webp"
# The menu's stars and shine move between the screenshot and the read-back.
MOST_DIFFERING = 0.03


def read_xwd(data):
    """(width, height, rows of (r, g, b)) of a 24/32-bit ZPixmap dump."""
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    red_mask, green_mask, blue_mask = header[14], header[15], header[16]
    colours = header[19]
    if bits_per_pixel != 32:
        raise ValueError(f"{bits_per_pixel} bits per pixel")
    start = header_size + colours * 12
    order = "<" if byte_order == 0 else ">"

    def channel(value, mask):
        shift = (mask & -mask).bit_length() - 1
        return (value & mask) >> shift

    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * 4]
        words = struct.unpack(f"{order}{width}I", line)
        rows.append([(channel(w, red_mask), channel(w, green_mask), channel(w, blue_mask)) for w in words])
    return width, height, rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--xwd", required=True)
    options = parser.parse_args()
    checks = Checks()
    env = dict(os.environ)
    env["SDL_VIDEODRIVER"] = "x11"
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    with tempfile.TemporaryDirectory(prefix="window-screen-") as work:
        shot = os.path.join(work, "menu.png")
        script = os.path.join(work, "script.txt")
        with open(script, "w", encoding="utf-8") as f:
            f.write(f"wait 4\npress {GET}\nwait 1.5\nscreenshot {shot}\nscene\nwait 6\nquit\n")
        command = [options.exe, "--assets", options.assets, "--data-dir", os.path.join(work, "data") + "/",
                   "--lang", "0", "--country", "us", "--seed", "5", "--script", script]
        game = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                text=True, env=env)
        screen = None
        for line in game.stdout:
            if line.startswith("scene ") and screen is None:
                screen = subprocess.run([options.xwd, "-root", "-silent"], capture_output=True, timeout=20).stdout
        code = game.wait(timeout=60)
        err = game.stderr.read()
        checks.true(code == 0, f"exit code {code} (stderr: {err[-2000:]})")
        if not checks.true(screen and os.path.exists(shot), "no screenshot or no read-back of the screen"):
            return checks.report("window_diffaro_screen")
        drawn = window_png.read(shot)
        width, height, rows = read_xwd(screen)
        if checks.true((width, height) >= DESIGN and (drawn.width, drawn.height) == DESIGN,
                       f"screen {width}x{height}, screenshot {drawn.width}x{drawn.height}"):
            differing = 0
            for y in range(DESIGN[1]):
                for x in range(DESIGN[0]):
                    a, b = rows[y][x], drawn.pixel(x, y)[:3]
                    if max(abs(a[i] - b[i]) for i in range(3)) > 2:
                        differing += 1
            share = differing / (DESIGN[0] * DESIGN[1])
            print(f"window_diffaro_screen: {share:.4f} of the screen differs from the screenshot")
            checks.true(share <= MOST_DIFFERING, f"{share:.3f} of the screen is not what the game drew")
    return checks.report("window_diffaro_screen")


if __name__ == "__main__":
    sys.exit(main())
