#!/usr/bin/env python3
"""End-to-end: the built diffaro, headless, fetching the sample promotion
list and more-games catalogue from scripts/promo-server on a free loopback port.

First start (fresh data directory, catalogue RATE 100): the pictures are
downloaded while the terms are shown, the more-games page follows the intro,
its back key leads to the main menu. Second start (RATE 0, everything cached):
the main menu shows the promotions one by one and nothing is downloaded again.
Third start: the notification list by POST (--noti-host), and a cached picture
that a captive portal spoiled is fetched again.
The app is driven line by line over standard input, so real time can pass
between frames while the downloads arrive."""
import argparse
import json
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import zlib

from e2e_checks import Checks

SAMPLE_ORIGIN = "http://127.0.0.1:8765"
APP_ID = "com.quelvar.diffaro"
# The sample catalogue for country "us": game 02 is offered in KR and JP only,
# game 03 everywhere but the US, and the app's own entry is never taken.
PAGE_PICTURES = ["more_bg_col.webp", "more_gotit.webp", "more_iconback.webp", "more_more.webp",
                 "more_start.webp", "more_x.webp"]
ICON_GAMES = [1] + list(range(4, 15))
ICONS = [f"icon_{game:02d}.webp" for game in ICON_GAMES]
CROSS = ["cross_01.webp", "cross_02.webp", "cross_03.webp"]
# Fill colours of the three sample banners (blue, deep blue, violet), read off
# the generated pictures; the lossy encoding moves them by a few levels.
BANNER_FILL = {1: (0, 111, 195), 2: (0, 33, 195), 3: (56, 0, 195)}
WIDTH, HEIGHT = 1280, 720


# ---------------------------------------------------------------- PNG reading
def read_png(path):
    """(width, height, rows) of an 8-bit RGB or RGBA PNG; rows of (r, g, b) tuples."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length = int.from_bytes(data[pos:pos + 4], "big")
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height = int.from_bytes(header[0:4], "big"), int.from_bytes(header[4:8], "big")
    depth, colour, interlace = header[8], header[9], header[12]
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: unsupported PNG (depth {depth}, colour {colour}, interlace {interlace})")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            up_left = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else up_left)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


class Shot:
    """A screenshot addressed in design coordinates (origin bottom-left)."""

    def __init__(self, path):
        self.width, self.height, self.rows = read_png(path)

    def at(self, x, y):
        px = min(self.width - 1, max(0, int(x * self.width / WIDTH)))
        py = min(self.height - 1, max(0, int((HEIGHT - y) * self.height / HEIGHT)))
        return self.rows[py][px]


def near(colour, expected, tolerance=30):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def is_sky(colour):
    # The page background: a blue gradient under faint white circles.
    r, g, b = colour
    return b >= 110 and b > r + 50 and b > g + 20


# ------------------------------------------------------------- loopback server
class PromoServer:
    """scripts/promo-server on 127.0.0.1, on a port of the system's choice,
    serving a folder; keeps the request lines it reports ("GET /path 200")."""

    def __init__(self, script, folder):
        self.lines = []
        self.lock = threading.Lock()
        self.proc = subprocess.Popen([sys.executable, script, "--port", "0", "--dir", folder],
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, bufsize=1)
        first = self.proc.stdout.readline().split()
        if len(first) != 2 or first[0] != "serving":
            self.proc.kill()
            raise RuntimeError(f"promo-server did not start: {first!r}")
        self.origin = first[1]
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            words = line.split()
            if len(words) == 3 and words[0] in ("GET", "POST", "HEAD"):
                with self.lock:
                    self.lines.append((words[0], words[1], int(words[2])))

    def settle(self, quiet=0.2, limit=5):
        """Waits until the server has reported nothing new for quiet seconds: a
        request's line follows its reply."""
        deadline = time.monotonic() + limit
        count = -1
        while time.monotonic() < deadline:
            with self.lock:
                now = len(self.lines)
            if now == count:
                return
            count = now
            time.sleep(quiet)

    def served(self):
        """Paths answered to GET."""
        with self.lock:
            return [path for method, path, _ in self.lines if method == "GET"]

    def posted(self):
        with self.lock:
            return [(path, status) for method, path, status in self.lines if method == "POST"]

    def forget(self):
        with self.lock:
            del self.lines[:]

    def close(self):
        self.proc.terminate()
        self.proc.wait(timeout=30)


def prepare_content(pack, folder, rate):
    """Copies the pack's sample promotion folder and sets the catalogue's RATE
    (the server points the lists' URLs at itself). The cross list gains one
    entry whose picture has no plain file name: it must be neither fetched nor written."""
    if os.path.exists(folder):
        shutil.rmtree(folder)
    shutil.copytree(os.path.join(pack, "promo"), folder)
    for name in ("cross.json", "more.json"):
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            content = json.load(f)
        if name == "more.json":
            content["RATE"] = rate
        else:
            content["PACKAGE"].append({"ALLOW_CONTRY_CODE": "all", "DENY_CONTRY_CODE": "empty",
                                       "IMG_URL_COL": SAMPLE_ORIGIN + "/img/cross_\u0001hostile",
                                       "AOS_PACKAGE": "com.quelvar.hostile"})
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            json.dump(content, f)
    return folder


# ----------------------------------------------------------------- the program
class App:
    """diffaro --headless reading its script line by line from a pipe. Korean, so
    that a fresh start waits on the terms; the country keeps the catalogue's
    filters in play."""

    def __init__(self, exe, assets, data, cwd, log, *extra):
        command = [exe, "--headless", "--script", "-", "--assets", assets, "--data-dir", data, "--seed", "7",
                   "--lang", "1", "--country", "us", "--verbose"] + list(extra)
        self.log_path = log
        self.log = open(log, "w", encoding="utf-8")
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.log,
                                     text=True, cwd=cwd, bufsize=1)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def stderr(self):
        if not self.log.closed:
            self.log.flush()
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def do(self, *commands):
        """Runs the commands, then "scene"; returns (scene name, the lines printed before it)."""
        self.proc.stdin.write("".join(c + "\n" for c in commands) + "scene\n")
        self.proc.stdin.flush()
        out = []
        while True:
            try:
                line = self.lines.get(timeout=120)
            except queue.Empty:
                line = None
            if line is None:
                raise RuntimeError(f"diffaro stopped during {commands!r}; stderr ends:\n{self.stderr()[-3000:]}")
            if line.startswith("scene "):
                return line[6:], out
            out.append(line)

    def pump_until(self, done, seconds=30):
        """Runs frames in small virtual steps while real time passes, until done() holds."""
        deadline = time.monotonic() + seconds
        while not done():
            if time.monotonic() > deadline:
                return False
            self.do("wait 0.05")
            time.sleep(0.05)
        return True

    def finish(self):
        try:
            self.proc.stdin.write("quit\n")
            self.proc.stdin.close()
        except BrokenPipeError:
            pass
        code = self.proc.wait(timeout=120)
        self.log.close()
        return code


def parse_buttons(lines):
    """[(value, image, x, y)] from the lines of "buttons"."""
    result = []
    for line in lines:
        words = line.split(" ")
        if words[0] == "button" and len(words) == 5:
            result.append((int(words[1]), words[2], float(words[3]), float(words[4])))
    return result


def strays(data):
    """Pictures below the top level, the hostile entry's name, and temporary files:
    the engine's "<name>.tmp-XXXXXX" and the downloads' ".promo-..."."""
    found = []
    for root, _, files in os.walk(data):
        for name in files:
            if ((root != data and name.endswith(".webp")) or "hostile" in name or ".tmp-" in name
                    or name.startswith(".")):
                found.append(os.path.relpath(os.path.join(root, name), data))
    return found


def pictures_in(data):
    return sorted(name for name in os.listdir(data) if name.endswith(".webp"))


# ------------------------------------------------------------------ the starts
def first_start(exe, assets, work, served, server, checks):
    """RATE 100, nothing cached: the more-games page follows the intro."""
    data, cwd, shots = (os.path.join(work, name) for name in ("data", "cwd", "shots"))
    for folder in (cwd, shots):
        os.makedirs(folder, exist_ok=True)
    app = App(exe, assets, data, cwd, os.path.join(work, "first.log"),
              "--cross-url", server.origin + "/cross.json", "--more-url", server.origin + "/more.json")
    try:
        scene, _ = app.do()
        checks.equal(scene, "AgreeLayer", "first scene of a fresh start")
        wanted = sorted(PAGE_PICTURES + ICONS + CROSS)
        arrived = app.pump_until(lambda: pictures_in(data) == wanted)
        checks.equal(pictures_in(data), wanted, "pictures cached while the terms are shown")
        if not arrived:
            return False

        # Terms: both boxes share one image, so the upper one is tapped by position.
        scene, _ = app.do("press intro/notice_check_00.webp", "tap 640 381.6", "wait 0.5")
        checks.equal(scene, "IntroScene", "after the terms")
        scene, _ = app.do("wait 3.2")
        checks.equal(scene, "MoreScene", "with RATE 100 the more-games page follows the intro")
        if scene != "MoreScene":
            return False

        page = os.path.join(shots, "more.png")
        _, lines = app.do("screenshot " + page, "buttons")
        buttons = parse_buttons(lines)
        # The column layout: 4 rows of 3 icons, each hanging from its 120-pixel frame's top.
        icons = sorted((round(x), round(y)) for _, _, x, y in buttons if 100 < y < 650)
        # Frames of 320 x 124 (lower-left corner on the grid), tiles of 300 x 110 hung from their top.
        expected_icons = sorted((round(WIDTH * (0.047 + 0.328 * c)) + 160,
                                 round(HEIGHT * (0.164 + 0.179 * r)) + 124 - 55)
                                for r in range(4) for c in range(3))
        close_enough = len(icons) == 12 and all(abs(a[0] - b[0]) <= 2 and abs(a[1] - b[1]) <= 2
                                                for a, b in zip(icons, expected_icons))
        checks.true(close_enough, f"twelve icons in a 4 x 3 grid: got {icons}")
        shot = Shot(page)
        # Gaps between the columns show the background; the icons and the close button cover it.
        for y in (150, 300, 450, 600):
            checks.true(is_sky(shot.at(430, y)), f"page background at 430,{y}: {shot.at(430, y)}")
        # Each tile's white emblem, 92 left of its centre (some tiles are themselves sky blue).
        for x, y in icons:
            checks.true(not is_sky(shot.at(x - 92, y)), f"icon drawn at {x - 92},{y}: {shot.at(x - 92, y)}")
        close_red = shot.at(WIDTH - 40, HEIGHT - 12)
        checks.true(near(close_red, (230, 64, 77), 40), f"close button at the top-right corner: {close_red}")

        # An icon opens its game's store page.
        x, y = icons[0]
        app.do(f"tap {x} {y}", "wait 0.1")
        log = app.stderr()
        opened = [package for package in (f"com.quelvar.sample{game:02d}" for game in ICON_GAMES)
                  if "HOST: store page " + package in log]
        checks.equal(len(opened), 1, "one store page opened by an icon")

        scene, _ = app.do("key back", "wait 0.5")
        checks.equal(scene, "MainMenuScene", "the page's back key leads to the main menu")
        _, lines = app.do("buttons")
        values = [value for value, _, _, _ in parse_buttons(lines)]
        # Opening the page switched the promotions off for this start.
        checks.equal(20 in values or 21 in values, False, "no promotion popup after the page")

        # The catalogue stays ready: the menu's corner button opens the page again, its close button leaves.
        app.do("press mainmenu/mainmenu_btn_get.webp", "wait 0.5")
        scene, _ = app.do("press more/more_btn_moregame.webp", "wait 0.2")
        checks.equal(scene, "MoreScene", "the main menu's more-games button opens the page")
        scene, _ = app.do(f"tap {WIDTH - 40} {HEIGHT - 40}", "wait 0.2")
        checks.equal(scene, "MainMenuScene", "the page's close button leads to the main menu")
    finally:
        code = app.finish()
    checks.equal(code, 0, "first start's exit code (stderr: " + app.stderr()[-2000:] + ")")
    server.settle()

    fetched = sorted(os.path.basename(path) for path in server.served() if path.startswith("/img/"))
    checks.equal(fetched, sorted(PAGE_PICTURES + ICONS + CROSS), "pictures fetched once each")
    checks.equal([path for path in server.served() if "hostile" in path or "%01" in path], [],
                 "no request for a picture without a plain name")
    # Cached files are plain names in the data directory, byte for byte what was served.
    for name in pictures_in(data):
        with open(os.path.join(data, name), "rb") as a, open(os.path.join(served, "img", name), "rb") as b:
            checks.true(a.read() == b.read(), f"{name} in the data directory equals the served file")
    checks.equal(strays(data), [], "no picture outside the data directory's top level, no temporary file left")
    checks.equal(os.listdir(cwd), [], "nothing written to the working directory")
    return True


def second_start(exe, assets, work, server, checks):
    """RATE 0, every picture cached: the main menu shows the three promotions in order."""
    data, cwd, shots = (os.path.join(work, name) for name in ("data", "cwd", "shots"))
    server.forget()
    app = App(exe, assets, data, cwd, os.path.join(work, "second.log"),
              "--cross-url", server.origin + "/cross.json", "--more-url", server.origin + "/more.json")
    try:
        scene, _ = app.do()
        checks.equal(scene, "IntroScene", "second start goes to the intro")
        # Both lists are answered before the intro's three seconds run; their replies
        # wait for the next frame.
        deadline = time.monotonic() + 30
        while not {"/cross.json", "/more.json"} <= set(server.served()) and time.monotonic() < deadline:
            time.sleep(0.05)
        time.sleep(0.5)
        scene, _ = app.do("wait 3.2")
        checks.equal(scene, "MainMenuScene", "with RATE 0 the intro leads to the main menu")
        if scene != "MainMenuScene":
            return

        colours = []
        for banner in (1, 2, 3):
            shot_path = os.path.join(shots, f"cross-{banner}.png")
            _, lines = app.do("screenshot " + shot_path, "buttons")
            buttons = parse_buttons(lines)
            pictures = [(image, x, y) for value, image, x, y in buttons if value == 20]
            closes = [image for value, image, _, _ in buttons if value == 21]
            checks.equal([image for image, _, _ in pictures], [os.path.join(data, CROSS[banner - 1])],
                         f"promotion {banner}'s picture, from the data directory")
            checks.equal(closes, ["global/cross_close.webp"], f"promotion {banner}'s close button")
            shot = Shot(shot_path)
            # The picture keeps its 600 x 360 size at the centre; below its text lies the plain fill.
            fill = shot.at(WIDTH / 2, HEIGHT / 2 - 150)
            checks.true(near(fill, BANNER_FILL[banner]), f"promotion {banner}'s fill colour: {fill}")
            colours.append(shot.at(100, 100))
            if banner == 2:
                # Touching the picture opens the promoted game's store page and shows the next one.
                app.do("press " + pictures[0][0] if pictures else "wait 0", "wait 0.1")
                checks.true("HOST: store page com.quelvar.sample02" in app.stderr(), "promotion 2 opens its store page")
            else:
                app.do("press global/cross_close.webp", "wait 0.1")

        # The hostile entry has no picture: it is skipped and the queue ends.
        after = os.path.join(shots, "cross-done.png")
        _, lines = app.do("screenshot " + after, "buttons")
        values = [value for value, _, _, _ in parse_buttons(lines)]
        checks.equal(20 in values or 21 in values, False, "no popup after the last promotion")
        plain = Shot(after).at(100, 100)
        for banner, dimmed in enumerate(colours, 1):
            checks.true(sum(dimmed) + 30 < sum(plain), f"the menu dimmed under promotion {banner}: {dimmed} vs {plain}")

        # RATE 0 only stops the start-up page: the more-games button still opens it.
        scene, _ = app.do("press more/more_btn_moregame.webp", "wait 0.2")
        checks.equal(scene, "MoreScene", "with RATE 0 the more-games button opens the page")
    finally:
        code = app.finish()
    checks.equal(code, 0, "second start's exit code (stderr: " + app.stderr()[-2000:] + ")")
    server.settle()
    checks.equal(sorted(server.served()), ["/cross.json", "/more.json"], "only the lists fetched when all is cached")


def third_start(exe, assets, work, served, server, checks):
    """The notification list (kind 1, a POST to --noti-host) instead of the cross
    list, and a cached picture spoiled by a captive portal: it is fetched again
    and every promotion still shows its picture."""
    data, cwd = (os.path.join(work, name) for name in ("data", "cwd"))
    spoiled = os.path.join(data, CROSS[1])
    with open(spoiled, "w", encoding="utf-8") as f:
        f.write("<html><body>Sign in to continue</body></html>")
    server.forget()
    app = App(exe, assets, data, cwd, os.path.join(work, "third.log"),
              "--noti-host", server.origin, "--more-url", server.origin + "/more.json")
    try:
        app.do()
        arrived = app.pump_until(lambda: "/img/" + CROSS[1] in server.served() and server.posted())
        checks.true(arrived, f"notification list posted and the spoiled picture fetched again: {server.served()}")
        checks.equal(server.posted(), [("/QuelExtNotify/ExtNotify.aspx?os=aos&id=com.quelvar.diffaro&country=us"
                                        "&screen=col", 200)], "the notification endpoint's request")
        scene, _ = app.do("wait 3.2")
        checks.equal(scene, "MainMenuScene", "third start reaches the main menu")
        for banner in (1, 2, 3):
            _, lines = app.do("buttons")
            pictures = [image for value, image, _, _ in parse_buttons(lines) if value == 20]
            checks.equal(pictures, [os.path.join(data, CROSS[banner - 1])], f"notification promotion {banner}")
            app.do("press global/cross_close.webp", "wait 0.1")
        _, lines = app.do("buttons")
        checks.equal([v for v, _, _, _ in parse_buttons(lines) if v in (20, 21)], [], "three notification promotions")
    finally:
        code = app.finish()
    checks.equal(code, 0, "third start's exit code (stderr: " + app.stderr()[-2000:] + ")")
    with open(spoiled, "rb") as a, open(os.path.join(served, "img", CROSS[1]), "rb") as b:
        checks.true(a.read() == b.read(), "the spoiled picture replaced by the served one")
    with open(os.path.join(data, "host", "analytics.jsonl"), encoding="utf-8") as f:
        labels = [json.loads(line).get("label") for line in f]
    checks.true("MAIN_CROSSNOTI" in labels, "shown as notification promotions")
    checks.equal(strays(data), [], "no temporary file left after the third start")


PROMO_SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "promo-server")


def run_served(args, prefix, rate, body, script=PROMO_SERVER):
    """The frame of a run against scripts/promo-server: checks the pack, serves its sample
    content (catalogue RATE rate) from a fresh folder, calls body(work, served, server, checks)
    and reports the failures. Returns the exit code."""
    # The app runs in a folder of its own: paths must not depend on ours.
    args.exe, args.assets = os.path.abspath(args.exe), os.path.abspath(args.assets)
    if not os.path.isdir(os.path.join(args.assets, "promo")):
        print(f"sample promotion content missing at {args.assets}/promo: build the 'assets' target", file=sys.stderr)
        return 1
    checks = Checks()
    with tempfile.TemporaryDirectory(prefix=prefix) as work:
        served = os.path.join(work, "served")
        os.makedirs(served)
        prepare_content(args.assets, served, rate)
        server = PromoServer(script, served)
        try:
            body(work, served, server, checks)
        finally:
            server.close()
    return checks.report()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--promo-server", default=PROMO_SERVER)
    args = parser.parse_args()

    def starts(work, served, server, checks):
        if first_start(args.exe, args.assets, work, served, server, checks):
            prepare_content(args.assets, served, 0)
            second_start(args.exe, args.assets, work, server, checks)
            third_start(args.exe, args.assets, work, served, server, checks)

    return run_served(args, "diffaro-e2e-promo-", 100, starts, args.promo_server)


if __name__ == "__main__":
    sys.exit(main())
