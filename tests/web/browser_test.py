#!/usr/bin/python3
"""End-to-end: the browser build (build-web/, scripts/web) in a real headless Chromium, driven
over its DevTools protocol on 127.0.0.1. Each case starts its own page server and browser (a
fresh profile unless the case keeps one) by PID and stops them by PID; each checks state the
page reports (window.diffaro.run) and looks at one screenshot for drawn pixels.

    tests/web/browser_test.py --web build-web --build build [--case NAME]... [--shots DIR]

Runs with Debian's python3 (python3-websockets). The match case also needs the desktop build's
diffaro, diffaro-matchd and mosquitto, and websockify (the browser's bridge to the broker)."""
import argparse
import asyncio
import base64
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "desktop"))
from e2e_checks import Checks  # noqa: E402
from e2e_multi import LOSE, MULTI, PLAY, RACE, START, WIN, MatchServer, Player, free_port_pair, pick  # noqa: E402
from e2e_promo import PromoServer, prepare_content, read_png  # noqa: E402

import websockets  # noqa: E402  (python3-websockets)

WIDTH, HEIGHT = 1280, 720
CLASSIC = "mainmenu/mainmenu_btn_classic.webp"
PAUSE = "game/game_btn_pause.webp"
BONUS = "mainmenu/mainmenu_btn_get.webp"
OPTIONS = "mainmenu/mainmenu_btn_option.webp"
SOUND_ON, SOUND_OFF = "mainmenu/option_btn_soundon.webp", "mainmenu/option_btn_soundoff.webp"
CLOSE = "global/global_btn_close.webp"
BACK = "global/global_btn_back.webp"
TOAST_FAILED = "The pictures could not be loaded. Please try again."
THEMES = ["animal", "food", "scenery", "object", "landmark", "masterpiece", "traffic", "water"]
PICTURES_ON_PAGE = "FS.analyzePath('/assets/picture').exists ? FS.readdir('/assets/picture').length - 2 : 0"


def chromium_path():
    found = os.environ.get("DIFFARO_CHROMIUM") or shutil.which("chromium") or shutil.which("chromium-browser")
    if not found:
        raise RuntimeError("no chromium on PATH (set DIFFARO_CHROMIUM)")
    return found


class Process:
    """A child started by PID and stopped by PID (TERM, then KILL after a grace period)."""

    def __init__(self, command, log_path, **kwargs):
        self.log = open(log_path, "w")
        self.proc = subprocess.Popen(command, stdout=self.log, stderr=subprocess.STDOUT, **kwargs)

    def stop(self):
        if self.proc.poll() is None:
            os.kill(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.kill(self.proc.pid, signal.SIGKILL)
                self.proc.wait(timeout=10)
        self.log.close()


def wait_for_line(path, prefix, proc, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                if line.startswith(prefix):
                    return line.strip()
        if proc.poll() is not None:
            break
        time.sleep(0.05)
    raise RuntimeError(f"no line starting {prefix!r} in {path}")


class PageServer:
    """web/serve.py on a free loopback port."""

    def __init__(self, web, work):
        log = os.path.join(work, "serve.log")
        # Names listed here get 404 (read at every request): a case refuses a package, then serves it.
        self.refuse_list = os.path.join(work, "refused")
        self.refuse()
        self.process = Process([sys.executable, os.path.join(ROOT, "web", "serve.py"), "--dir", web, "--port", "0",
                                "--refuse-list", self.refuse_list], log)
        self.url = wait_for_line(log, "serving ", self.process.proc).split()[1]

    def refuse(self, *names):
        with open(self.refuse_list, "w") as f:
            f.write("".join(name + "\n" for name in names))

    def stop(self):
        self.process.stop()


class Browser:
    """Headless Chromium with its DevTools endpoint on a free loopback port."""

    def __init__(self, profile, work):
        os.makedirs(profile, exist_ok=True)
        port_file = os.path.join(profile, "DevToolsActivePort")
        if os.path.exists(port_file):
            os.remove(port_file)
        command = [chromium_path(), "--headless", "--disable-gpu", "--remote-debugging-address=127.0.0.1",
                   "--remote-debugging-port=0", f"--user-data-dir={profile}", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   "--disable-quic", "--window-size=1280,720", "--autoplay-policy=user-gesture-required",
                   "about:blank"]
        # Chromium's sandbox refuses root; the players' browsers keep theirs.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            command.insert(1, "--no-sandbox")
        self.process = Process(command, os.path.join(work, "chromium.log"))
        deadline = time.monotonic() + 30
        while not os.path.exists(port_file) or not open(port_file).read().strip():
            if time.monotonic() > deadline or self.process.proc.poll() is not None:
                raise RuntimeError("chromium did not open its DevTools port")
            time.sleep(0.05)
        self.port = int(open(port_file).read().split()[0])

    def page_socket(self):
        with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/list", timeout=10) as reply:
            targets = json.load(reply)
        return next(t["webSocketDebuggerUrl"] for t in targets if t["type"] == "page")

    def stop(self):
        self.process.stop()


class Page:
    """One page over the DevTools protocol: evaluate, wait, click, keys, screenshots."""

    def __init__(self, socket):
        self.socket = socket
        self.next_id = 0
        self.console = []
        self.received_bytes = 0  # responses finished, with Network enabled

    async def call(self, method, **params):
        self.next_id += 1
        ident = self.next_id
        await self.socket.send(json.dumps({"id": ident, "method": method, "params": params}))
        while True:
            message = json.loads(await asyncio.wait_for(self.socket.recv(), timeout=60))
            if message.get("method") == "Network.loadingFinished":
                self.received_bytes += message["params"]["encodedDataLength"]
            if message.get("method") == "Runtime.consoleAPICalled":
                self.console.append(" ".join(str(a.get("value", "")) for a in message["params"]["args"]))
            if message.get("id") == ident:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message["result"]

    async def evaluate(self, expression):
        result = await self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise RuntimeError(f"{expression}: {text}")
        return result["result"].get("value")

    async def run(self, line):
        """What the automation command prints; raises with its reason when it fails."""
        return await self.evaluate(f"window.diffaro.run({json.dumps(line)})")

    async def state(self):
        return json.loads(await self.run("state"))

    async def scene(self):
        return (await self.run("scene")).strip().removeprefix("scene ")

    async def wait_until(self, expression, seconds=30):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                if await self.evaluate(expression):
                    return True
            except RuntimeError:
                pass
            await asyncio.sleep(0.05)
        return False

    async def open(self, url):
        await self.call("Page.enable")
        await self.call("Runtime.enable")
        await self.call("Page.navigate", url=url)

    async def reload(self):
        """Reloads and waits until the new document has replaced the old one."""
        await self.evaluate("window.beforeReload = true")
        await self.call("Page.reload", ignoreCache=False)
        await self.wait_until("!window.beforeReload && !!window.diffaro", 30)

    async def click(self, x, y):
        """A real left click at design point (x, y): the canvas's place on the page."""
        rect = await self.evaluate("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                                   " return [r.left, r.top, r.width, r.height]; })()")
        px = rect[0] + x * rect[2] / WIDTH
        py = rect[1] + (HEIGHT - y) * rect[3] / HEIGHT
        await self.call("Input.dispatchMouseEvent", type="mouseMoved", x=px, y=py)
        await self.call("Input.dispatchMouseEvent", type="mousePressed", x=px, y=py, button="left", clickCount=1)
        await asyncio.sleep(0.1)
        await self.call("Input.dispatchMouseEvent", type="mouseReleased", x=px, y=py, button="left", clickCount=1)

    async def key(self, key, code, virtual):
        for kind in ("rawKeyDown", "keyUp"):
            await self.call("Input.dispatchKeyEvent", type=kind, key=key, code=code, windowsVirtualKeyCode=virtual)
            await asyncio.sleep(0.05)

    async def screenshot(self, path):
        shot = await self.call("Page.captureScreenshot", format="png")
        with open(path, "wb") as f:
            f.write(base64.b64decode(shot["data"]))
        return path


def drawn(path):
    """The screenshot shows a picture: many colours, not a blank or one-colour page."""
    width, height, rows = read_png(path)
    colours = set()
    for y in range(0, height, 8):
        for x in range(0, width, 8):
            colours.add(rows[y][x])
    return len(colours) > 50


async def press(page, image):
    await page.run(f"press {image}")


async def to_main_menu(page, take_bonus=True):
    """From a fresh start (English: no terms) through the intro to the main menu."""
    await page.run("wait 3.6")
    scene = await page.scene()
    if scene != "MainMenuScene":
        # The more-games page comes first when a catalogue asks for it.
        await page.run("key back")
        await page.run("wait 0.5")
        scene = await page.scene()
    # The daily bonus of a first start covers the menu until it is taken.
    if take_bonus and BONUS in await page.run("buttons"):
        await press(page, BONUS)
        await page.run("wait 0.5")
    return scene


async def close_popups(page):
    """Closes what the main menu may show on return (a review request)."""
    if CLOSE in await page.run("buttons"):
        await press(page, CLOSE)
        await page.run("wait 0.5")


# The theme cards' centres (upper row: animal, food, scenery, object).
CARDS = {"animal": (180, 470), "food": (486, 470)}
IN_GAME = "window.diffaro.run('scene').indexOf('DifferenceGame') >= 0"


async def choose_theme(page, theme):
    """Taps a theme card; the game fetches its pictures if they are not there and waits."""
    x, y = CARDS[theme]
    await page.run(f"tap {x} {y}")


async def start_classic(page, checks):
    """From a fresh start to the first animal stage of Classic, playing."""
    checks.true(await page.wait_until("window.diffaro.ready", 30), "ready")
    await to_main_menu(page)
    await press(page, CLASSIC)
    await page.run("wait 0.5")
    scene = await page.scene()
    await choose_theme(page, "animal")
    checks.true(await page.wait_until(IN_GAME, 60), "the game scene once the animal pictures are there")
    await page.run("wait 3.5")
    return scene


# ------------------------------------------------------------------------------------- cases
async def case_start(page, checks, shots, context):
    await page.open(context["url"])
    started = time.monotonic()
    checks.true(await page.wait_until("window.diffaro.ready", 30), "the page became ready")
    context["ready_seconds"] = time.monotonic() - started
    checks.equal(await page.scene(), "IntroScene", "first scene")
    checks.equal(await to_main_menu(page), "MainMenuScene", "scene after the intro")
    # The page fills the window at 16:9 and the canvas draws at its size.
    size = await page.evaluate("[innerWidth, innerHeight, canvas.width, canvas.height]")
    checks.true(abs(size[2] / size[3] - 16 / 9) < 0.02, f"canvas at the design aspect: {size}")
    checks.true(drawn(await page.screenshot(os.path.join(shots, "web-mainmenu.png"))), "main menu drawn")
    # The audio context waits for a gesture, then runs.
    await page.click(640, 20)
    await page.run("wait 0.2")
    checks.true(await page.wait_until("typeof SDL2 == 'undefined' || !SDL2.audioContext ||"
                                      " SDL2.audioContext.state == 'running'", 5), "audio resumed at the click")


async def case_classic(page, checks, shots, context):
    await page.open(context["url"])
    checks.equal(await start_classic(page, checks), "SelectThemeScene", "theme selection")
    state = await page.state()
    checks.equal(state.get("kind"), 3, "a Classic game")
    checks.equal(state.get("order"), 2, "play has started")
    # One difference by a real mouse click at the centre of a remaining difference.
    lines = (await page.run("differences")).split("\n")
    found = int(lines[0].split()[1])
    first = next((line.split() for line in lines if line.startswith("difference ")), None)
    if checks.true(first is not None, f"a difference to click: {lines!r}"):
        await page.click(float(first[1]), float(first[2]))
        await page.run("wait 0.3")
        after = (await page.run("differences")).split("\n")[0]
        checks.equal(after, f"found {found + 1}", "found by a mouse click")
    checks.true(drawn(await page.screenshot(os.path.join(shots, "web-classic.png"))), "the game drawn")
    await page.run("solve")
    await page.run("wait 3")
    state = await page.state()
    checks.equal(state.get("order"), 7, "the result after solve")
    context["classic_state"] = state


async def case_pause_back(page, checks, shots, context):
    await page.open(context["url"])
    await start_classic(page, checks)
    await press(page, PAUSE)
    await page.run("wait 0.5")
    checks.equal((await page.state()).get("order"), 4, "paused by the pause button")
    checks.true(drawn(await page.screenshot(os.path.join(shots, "web-pause.png"))), "the pause popup drawn")
    # The real Escape key is the back key: it closes the pause popup and play goes on.
    await page.key("Escape", "Escape", 27)
    await page.run("wait 0.5")
    checks.true((await page.state()).get("order") in (2, 6), "back key resumed the game")


async def case_reload(page, checks, shots, context):
    await page.open(context["url"])
    await start_classic(page, checks)
    await page.run("solve")
    await page.run("wait 3")
    before = await page.state()
    # An option too: the sound off, from the main menu's options popup.
    await press(page, "result/result_btn_menu.webp")
    await page.run("wait 1")
    await close_popups(page)
    await press(page, OPTIONS)
    await page.run("wait 0.6")
    await press(page, SOUND_ON)
    await page.run("wait 0.3")
    checks.true(await page.wait_until("window.diffaro.pendingSaves == 0", 10), "saves reached IndexedDB")
    await page.reload()
    checks.true(await page.wait_until("window.diffaro.ready", 30), "ready after the reload")
    await to_main_menu(page)
    after = await page.state()
    checks.true(after["themeClear"][0] >= 1, f"the animal stage stays cleared: {after['themeClear']}")
    for key in ("themeClear", "items", "themeFail"):
        checks.equal(after.get(key), before.get(key), f"{key} after the reload")
    await press(page, OPTIONS)
    await page.run("wait 0.6")
    checks.true(SOUND_OFF in await page.run("buttons"), "the sound stays off")
    checks.true(drawn(await page.screenshot(os.path.join(shots, "web-reload.png"))), "drawn after the reload")


async def case_promo(page, checks, shots, context):
    """The sample promotion list from scripts/promo-server: its pictures are fetched and kept
    in the data folder; on the next start the main menu shows the first promotion's popup."""
    with tempfile.TemporaryDirectory(prefix="diffaro-web-promo-") as work:
        served = prepare_content(context["assets"], os.path.join(work, "served"), 0)
        server = PromoServer(os.path.join(ROOT, "scripts", "promo-server"), served)
        try:
            query = f"&cross-url={server.origin}/cross.json&more-url={server.origin}/more.json"
            await page.open(context["url"] + query)
            checks.true(await page.wait_until("window.diffaro.ready", 30), "ready")
            cached = "FS.readdir('/data').filter(n => n.startsWith('cross_')).length == 3"
            checks.true(await page.wait_until(cached + " && window.diffaro.pendingSaves == 0", 30),
                        "the promotion pictures are fetched and saved")
            await page.reload()
            checks.true(await page.wait_until("window.diffaro.ready", 30), "ready again")
            # A popup over the daily bonus, if that is shown too.
            checks.equal(await to_main_menu(page, False), "MainMenuScene", "the intro leads to the main menu")
            buttons = await page.run("buttons")
            pictures = [line.split()[2] for line in buttons.split("\n") if line.startswith("button 20 ")]
            checks.equal(pictures, ["/data/cross_01.webp"], "the first promotion's popup, from the data folder")
            checks.true(drawn(await page.screenshot(os.path.join(shots, "web-promo.png"))), "the popup drawn")
            server.settle()
            checks.true({"/cross.json", "/more.json"} <= set(server.served()), "the lists were asked for")
        finally:
            server.close()


async def case_theme_on_demand(page, checks, shots, context):
    """A Classic theme chosen right after the first start, before any pictures were fetched:
    the game fetches that theme's package, waits with its loading indicator and plays it."""
    await page.open(context["url"])
    checks.true(await page.wait_until("window.diffaro.ready", 30), "ready")
    checks.equal(await to_main_menu(page), "MainMenuScene", "the main menu")
    checks.equal(await page.evaluate(PICTURES_ON_PAGE), 0, "no pictures before a theme is chosen")
    await press(page, CLASSIC)
    await page.run("wait 0.5")
    checks.equal(await page.scene(), "SelectThemeScene", "theme selection")
    chosen = time.monotonic()
    await choose_theme(page, "food")
    checks.true(await page.wait_until(IN_GAME, 60), "the game scene once the food pictures are there")
    context["theme_to_scene_seconds"] = time.monotonic() - chosen
    playing = "(() => JSON.parse(window.diffaro.run('state')).order == 2)()"
    checks.true(await page.wait_until(playing, 30), "play has started")
    context["theme_to_play_seconds"] = time.monotonic() - chosen
    context["theme_fetch_seconds"] = (await page.evaluate("window.diffaro.themeSeconds"))["food"]
    state = await page.state()
    checks.equal((state.get("kind"), state.get("theme")), (3, 1), "Classic with the food theme")
    checks.equal(await page.evaluate("window.diffaro.themesLoaded"), ["food"], "only the chosen theme fetched")
    board = (await page.run("differences")).split("\n")
    checks.true(board[0].startswith("found ") and any(line.startswith("difference ") for line in board),
                f"a board of the food picture: {board[:2]!r}")
    checks.true(drawn(await page.screenshot(os.path.join(shots, "web-theme-on-demand.png"))), "the picture drawn")


async def case_theme_refused(page, checks, shots, context):
    """The server refuses a theme's package: the player is told, stays in a working menu, and a
    later try, once the server serves it, plays that theme."""
    context["server"].refuse("picture-food.data")
    await page.open(context["url"])
    checks.true(await page.wait_until("window.diffaro.ready", 30), "ready")
    await to_main_menu(page)
    await press(page, CLASSIC)
    await page.run("wait 0.5")
    await choose_theme(page, "food")
    toast = "window.diffaro.run('toast').trim() == " + json.dumps("toast " + TOAST_FAILED)
    checks.true(await page.wait_until(toast, 30), "the toast of the refused package")
    checks.equal(await page.scene(), "SelectThemeScene", "back at the theme selection")
    checks.equal(await page.evaluate(PICTURES_ON_PAGE), 0, "no pictures written")
    checks.true(drawn(await page.screenshot(os.path.join(shots, "web-theme-refused.png"))), "the toast drawn")
    # A working menu: back to the main menu and into Classic again by its buttons.
    await press(page, BACK)
    await page.run("wait 0.5")
    checks.equal(await page.scene(), "MainMenuScene", "the back button works")
    await press(page, CLASSIC)
    await page.run("wait 0.5")
    checks.equal(await page.scene(), "SelectThemeScene", "Classic opens again")
    # Refused again: told again, nothing cached from the first try.
    await page.run("wait 2.5")
    await choose_theme(page, "food")
    checks.true(await page.wait_until(toast, 30), "told again on a second refusal")
    checks.equal(await page.scene(), "SelectThemeScene", "still at the theme selection")
    context["server"].refuse()
    await page.run("wait 2.5")
    await choose_theme(page, "food")
    checks.true(await page.wait_until(IN_GAME, 60), "the game scene once the server serves the package")
    playing = "(() => JSON.parse(window.diffaro.run('state')).order == 2)()"
    checks.true(await page.wait_until(playing, 30), "play has started")
    state = await page.state()
    checks.equal((state.get("kind"), state.get("theme")), (3, 1), "Classic with the food theme")


async def case_language(page, checks, shots, context):
    """A page in another language fetches that language's worded pictures, and no other's,
    before its first scene; its main menu leads on as in English."""
    await page.open(context["url"] + "&lang=3")
    checks.true(await page.wait_until("window.diffaro.ready", 30), "ready")
    checks.equal(await to_main_menu(page), "MainMenuScene", "the main menu")
    there = "[3, 1, 15].map(n => FS.analyzePath('/assets/mainmenu/mainmenu_btn_classic_' + n + '.webp').exists)"
    checks.equal(await page.evaluate(there), [True, False, False], "language 3's worded pictures only")
    checks.true(drawn(await page.screenshot(os.path.join(shots, "web-language.png"))), "the main menu drawn")
    await press(page, CLASSIC)
    await page.run("wait 0.5")
    checks.equal(await page.scene(), "SelectThemeScene", "Classic opens")


def wait_port(port, proc, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return
        except OSError:
            if proc.poll() is not None:
                break
            time.sleep(0.05)
    raise RuntimeError(f"nothing listens on 127.0.0.1:{port}")


async def case_match(page, checks, shots, context):
    """A browser player (Bob) against a desktop player (Alice) through the match service: the
    page speaks MQTT over WebSockets to scripts/web-match, which carries them to the broker's TCP
    ports: Bob's page has no login yet, registers on the second and logs in on the first.
    Bob races to 20 and wins; Alice's desktop sees each total and her loss."""
    build = context["build"]
    with tempfile.TemporaryDirectory(prefix="diffaro-web-match-") as work:
        # Run as root, the broker changes to its own user, which must reach the run directory inside.
        os.chmod(work, 0o711)
        server = MatchServer(os.path.join(build, "server", "match", "diffaro-matchd"),
                             shutil.which("mosquitto") or "/usr/sbin/mosquitto", os.path.join(work, "run"))
        bridge = alice = None
        try:
            # Play and registration side by side, as the broker's: Bob's page registers first.
            bridge_port = free_port_pair()
            bridge = Process([os.path.join(ROOT, "scripts", "web-match"), "--listen", f"127.0.0.1:{bridge_port}",
                              "--broker", f"127.0.0.1:{server.port}"], os.path.join(work, "websockify.log"))
            wait_port(bridge_port, bridge.proc)
            wait_port(bridge_port + 1, bridge.proc)
            alice = Player("Alice", os.path.join(build, "desktop", "diffaro"), context["assets"], work, server.port,
                           "us")
            await page.open(context["url"] + f"&match-server=127.0.0.1:{bridge_port}&player-name=Bob")
            checks.true(await page.wait_until("window.diffaro.ready", 30), "ready")
            await to_main_menu(page)
            # A match plays pictures of every theme: the page fetches them all and waits for them.
            await press(page, MULTI)
            alice.send(*START, f"press {MULTI}", "await scene DifferenceGame 20", "await order 2 20", "state")
            playing = "(() => { const s = JSON.parse(window.diffaro.run('state')); return s.kind == 6 && s.order == 2; })()"
            checks.true(await page.wait_until(playing, 60), "Bob's page plays Multi")
            checks.equal(sorted(await page.evaluate("window.diffaro.themesLoaded")), sorted(THEMES),
                         "every theme's pictures fetched for the match")
            a_play = alice.collect()[-1]
            checks.equal(pick(a_play, "kind", "order", "enemyScore"), (6, PLAY, 0), "Alice plays Multi")
            alice.send("await result 2 30", "wait 3", "state")
            for command in RACE:
                await page.run(command)
            won = "(() => JSON.parse(window.diffaro.run('state')).result == 0)()"
            checks.true(await page.wait_until(won, 30), "Bob's page shows the win")
            b_won = await page.state()
            checks.equal(pick(b_won, "myScore", "result"), (20, WIN), "Bob wins in the browser")
            a_lost = alice.collect()[-1]
            checks.equal(pick(a_lost, "enemyScore", "result"), (20, LOSE), "Alice's desktop sees her loss")
            checks.true(drawn(await page.screenshot(os.path.join(shots, "web-match.png"))), "the result drawn")
            # Bob's page had no login: it registered, keeps the issued one private in its data folder
            # (IndexedDB), and logged in with it. Only the id is read out, never the secret.
            login = "/data/host/match-login"
            kept = f"FS.analyzePath('{login}').exists && (FS.stat('{login}').mode & 0o777) == 0o600"
            checks.true(await page.wait_until(f"{kept} && window.diffaro.pendingSaves == 0", 10),
                        "Bob's login kept, private, in IndexedDB")
            read_id = f"FS.readFile('{login}', {{encoding: 'utf8'}}).split('\\n')[0]"
            bob = await page.evaluate(read_id) or ""
            with open(os.path.join(server.run_dir, "broker.log"), encoding="utf-8", errors="replace") as f:
                broker_log = f.read()
            checks.true(len(bob) == 32 and f" as {bob} " in broker_log, "the broker took Bob's page as its issued id")
            await page.reload()
            checks.true(await page.wait_until("window.diffaro.ready", 30), "ready after the reload")
            checks.equal(await page.evaluate(read_id), bob, "the same login after the reload")
        finally:
            if alice:
                alice.quit()
            if bridge:
                bridge.stop()
            server.stop()


CASES = {
    "start": case_start,
    "classic": case_classic,
    "pause-back": case_pause_back,
    "reload": case_reload,
    "promo": case_promo,
    "match": case_match,
    "theme-on-demand": case_theme_on_demand,
    "theme-refused": case_theme_refused,
    "language": case_language,
}


async def drive(browser, url, case, checks, shots, context):
    async with websockets.connect(browser.page_socket(), max_size=64 * 1024 * 1024) as socket:
        page = Page(socket)
        context["url"] = url
        try:
            await CASES[case](page, checks, shots, context)
        except (RuntimeError, AssertionError) as error:
            checks.true(False, f"{case}: {error}")
            try:
                checks.true(False, f"the page's state then: {await page.run('state')}")
            except RuntimeError:
                pass
        context["console"] = page.console


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--web", default=os.path.join(ROOT, "build-web"))
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--case", action="append", choices=sorted(CASES))
    parser.add_argument("--shots")
    options = parser.parse_args()
    work = tempfile.mkdtemp(prefix="diffaro-web-")
    shots = os.path.abspath(options.shots) if options.shots else os.path.join(work, "shots")
    os.makedirs(shots, exist_ok=True)
    failed = 0
    for case in options.case or list(CASES):
        checks = Checks()
        context = {"assets": os.path.join(options.build, "assets"), "build": options.build}
        server = PageServer(options.web, work)
        context["server"] = server
        browser = Browser(os.path.join(work, f"profile-{case}"), work)
        try:
            asyncio.run(drive(browser, server.url + "?seed=7&lang=0&country=us", case, checks, shots, context))
        except RuntimeError as error:
            checks.true(False, str(error))
        finally:
            browser.stop()
            server.stop()
        if "ready_seconds" in context:
            print(f"{case}: page ready after {context['ready_seconds']:.2f} s")
        if "theme_to_play_seconds" in context:
            print(f"{case}: theme chosen to the game scene in {context['theme_to_scene_seconds']:.2f} s,"
                  f" to play after the ready panel in {context['theme_to_play_seconds']:.2f} s"
                  f" (its package fetched in {context['theme_fetch_seconds']:.2f} s)")
        if checks.failures:
            print("\n".join(context.get("console", [])[-20:]), file=sys.stderr)
        failed |= checks.report(case)
    # The logs and profiles stay for a look when a case failed; screenshots stay where --shots put them.
    if not failed:
        shutil.rmtree(work, ignore_errors=True)
    return failed


if __name__ == "__main__":
    sys.exit(main())
