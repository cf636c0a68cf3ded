#!/usr/bin/python3
"""The browser build's figures in headless Chromium (build-web/, scripts/web): the sizes of
diffaro.wasm and diffaro.js raw and gzipped, the bytes the page downloads before the main
menu, the time from navigation to window.diffaro.ready (a fresh profile each load), and the
CPU of the idle main-menu tab (the page's main-thread task time, and the CPU time of all
browser processes, per second of wall time over 10 s).

    bench/web_load.py [--web build-web] [--loads 5]

Reports, never asserts: the targets are printed beside the figures."""
import argparse
import asyncio
import gzip
import os
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from browser_test import Browser, Page, PageServer, to_main_menu  # noqa: E402

import websockets  # noqa: E402

IDLE_SECONDS = 10


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat", encoding="ascii") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def browser_cpu(root_pid):
    """CPU seconds of the browser and every process below it."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat", encoding="ascii") as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(parent, []).append(int(entry))
            except OSError:
                pass
    total, todo = 0.0, [root_pid]
    while todo:
        pid = todo.pop()
        try:
            total += cpu_seconds(pid)
        except OSError:
            pass
        todo += children.get(pid, [])
    return total


async def one_load(browser, url, idle):
    async with websockets.connect(browser.page_socket(), max_size=64 * 1024 * 1024) as socket:
        page = Page(socket)
        await page.call("Network.enable")
        await page.call("Page.enable")
        await page.call("Runtime.enable")
        started = time.monotonic()
        await page.call("Page.navigate", url=url)
        # Bytes of every response that finished before the page was ready (no theme's pictures:
        # they come when a game needs them).
        await page.wait_until("window.diffaro && window.diffaro.ready", 60)
        received = page.received_bytes
        ready_seconds = time.monotonic() - started
        page_ready_ms = await page.evaluate("window.diffaro.readyAfterMs")
        result = {"ready": ready_seconds, "page_ready": page_ready_ms / 1000, "bytes": received}
        if idle:
            await to_main_menu(page)
            await page.call("Performance.enable")
            first = {m["name"]: m["value"] for m in (await page.call("Performance.getMetrics"))["metrics"]}
            cpu_first, wall_first = browser_cpu(browser.process.proc.pid), time.monotonic()
            await asyncio.sleep(IDLE_SECONDS)
            last = {m["name"]: m["value"] for m in (await page.call("Performance.getMetrics"))["metrics"]}
            wall = time.monotonic() - wall_first
            result["task"] = (last["TaskDuration"] - first["TaskDuration"]) / wall
            result["cpu"] = (browser_cpu(browser.process.proc.pid) - cpu_first) / wall
        return result


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--web", default=os.path.join(ROOT, "build-web"))
    parser.add_argument("--loads", type=int, default=5)
    parser.add_argument("--query", default="", help="more of the address's query, e.g. &renderer=software")
    options = parser.parse_args()
    for name in ("diffaro.wasm", "diffaro.js"):
        with open(os.path.join(options.web, name), "rb") as f:
            data = f.read()
        print(f"{name}: {len(data) / 1e6:.2f} MB, gzipped {len(gzip.compress(data, 9)) / 1e6:.2f} MB"
              + ("  (target: wasm <= 2 MB gzipped)" if name.endswith("wasm") else ""))
    work = tempfile.mkdtemp(prefix="diffaro-web-bench-")
    server = PageServer(options.web, work)
    loads = []
    try:
        for index in range(options.loads):
            browser = Browser(os.path.join(work, f"profile-{index}"), work)
            try:
                loads.append(asyncio.run(one_load(browser, server.url + "?seed=7" + options.query, index == options.loads - 1)))
            finally:
                browser.stop()
    finally:
        server.stop()
        shutil.rmtree(work, ignore_errors=True)
    ready = sorted(load["ready"] for load in loads)
    print(f"navigation to the first scene running (diffaro.ready; the intro's 3 s then lead to the menu): median {ready[len(ready) // 2]:.2f} s, range {ready[0]:.2f}-{ready[-1]:.2f} s"
          f" over {len(ready)} fresh loads (target <= 2 s); page's own count from its script start: "
          f"{sorted(load['page_ready'] for load in loads)[len(loads) // 2]:.2f} s")
    print(f"downloaded before the first scene (no theme's pictures): {loads[-1]['bytes'] / 1e6:.2f} MB as transferred (gzipped by web/serve.py) (target <= 6 MB)")
    print(f"idle main menu: page main thread busy {loads[-1]['task'] * 100:.1f} %, browser processes "
          f"{loads[-1]['cpu'] * 100:.1f} % of one core over {IDLE_SECONDS} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
