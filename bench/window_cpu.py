#!/usr/bin/env python3
"""CPU the game costs in a real window: 12 s on the main menu, then 12 s of
Classic play, each reported as process CPU time (all threads, from /proc) per
second of wall time. Run under a display, for instance

    xvfb-run -a -s "-screen 0 1280x720x24" bench/window_cpu.py \\
        --exe build/desktop/diffaro --assets build/assets

DIFFARO_RENDERER (software, accelerated) is passed through to the game.
Reports, never asserts: the targets are printed beside the figures."""
import argparse
import os
import subprocess
import sys
import tempfile
import time

TARGETS = {"menu": 0.15, "play": 0.35}
PHASE_SECONDS = 12


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat", encoding="ascii") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime, fields 14 and 15 of the line (after the name).
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--assets", required=True)
    options = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        raise SystemExit("no DISPLAY: run this under xvfb-run")
    script = "\n".join([
        "wait 4", "press mainmenu/mainmenu_btn_get.webp", "wait 1",
        "scene", f"wait {PHASE_SECONDS}", "scene",
        "press mainmenu/mainmenu_btn_classic.webp", "wait 0.5", "tap 180 470", "wait 3.5",
        "scene", f"wait {PHASE_SECONDS}", "scene", "quit",
    ]) + "\n"
    env = dict(os.environ)
    env["SDL_VIDEODRIVER"] = "x11"
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    with tempfile.TemporaryDirectory(prefix="window-cpu-") as work:
        path = os.path.join(work, "script.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(script)
        command = [options.exe, "--assets", options.assets, "--data-dir", os.path.join(work, "data") + "/",
                   "--lang", "0", "--country", "us", "--seed", "5", "--script", path]
        game = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True, env=env)
        marks = []
        for line in game.stdout:
            if line.startswith("scene "):
                marks.append((line.split(" ", 1)[1].strip(), time.monotonic(), cpu_seconds(game.pid)))
        game.wait(timeout=120)
        err = game.stderr.read()
    for line in err.splitlines():
        if "WINDOW: drawing" in line:
            print(line.strip())
    if len(marks) != 4:
        print(f"window_cpu: expected four scene lines, got {[m[0] for m in marks]} (exit {game.returncode})")
        print(err[-2000:])
        return 1
    for name, (start, end) in (("menu", (marks[0], marks[1])), ("play", (marks[2], marks[3]))):
        wall = end[1] - start[1]
        cpu = end[2] - start[2]
        print(f"{name:5s} {start[0]:18s} {cpu:6.2f} s CPU in {wall:5.2f} s: {cpu / wall:.3f} of a core "
              f"(target {TARGETS[name]})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
