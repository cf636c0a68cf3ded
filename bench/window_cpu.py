#!/usr/bin/env python3
"""CPU the game costs in a real window, each phase reported as process CPU time
(all threads, from /proc/PID/task/*/schedstat) per second of wall time, with the share of SDL's
audio thread (the music), for the idle main menu, the
theme selection, Classic play and the result of a theme's 40th picture with its
fireworks (the player is seeded at 39 clears). Also the start-up: time from
launch to the first frame, and peak RSS (VmHWM) when the main menu is reached.
Run under a display, for instance

    xvfb-run -a -s "-screen 0 1280x720x24" bench/window_cpu.py \\
        --exe build/desktop/diffaro --assets build/assets --runs 3

With several runs each figure is printed as min / median / max. DIFFARO_RENDERER
(software, accelerated) is passed through to the game. Reports, never asserts:
the targets are printed beside the figures."""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

PHASES = [
    # name, script lines that get there from the previous phase, target in cores
    ("menu", ["wait 4", "press mainmenu/mainmenu_btn_get.webp", "wait 1"], 0.006),
    ("theme", ["press mainmenu/mainmenu_btn_classic.webp", "wait 1"], 0.01),
    ("play", ["tap 180 470", "wait 3.5"], 0.01),
    ("result", ["solve", "wait 3"], 0.06),
]
TARGET_FIRST_FRAME_MS = 60
TARGET_PEAK_RSS_MB = 45

# The theme's 39th clear is stored, so the picture played is its 40th: the result completes the
# level and runs the fireworks.
SEEDED_RECORDS = """<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>eSaveKind_Classic_AnimalClear</key>
	<string>39</string>
</dict>
</plist>
"""


def cpu_seconds(pid):
    """(all threads, the audio thread) seconds on a CPU so far. /proc/PID/stat counts in 10 ms
    ticks, too coarse for an idle window's few milliseconds a second, so the live threads'
    schedstat is summed; the game's threads live as long as it does."""
    total = audio = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat", encoding="ascii") as f:
                ns = int(f.read().split()[0])
            with open(f"/proc/{pid}/task/{task}/comm", encoding="utf-8") as f:
                name = f.read().strip()
        except FileNotFoundError:
            continue
        total += ns
        # SDL names its mixing thread SDLAudioP<n>: the music plays whatever the frames cost.
        if name.startswith("SDLAudio"):
            audio += ns
    return total / 1e9, audio / 1e9


def peak_rss_mb(pid):
    with open(f"/proc/{pid}/status", encoding="ascii") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0.0


def one_run(options, phase_seconds):
    """Figures of one run: {name: value}, or None (reason printed) when the run went wrong."""
    lines = ["scene"]  # the first frame is run before the script's first line
    for _, steps, _ in PHASES:
        lines += steps + ["scene", f"wait {phase_seconds}", "scene"]
    script = "\n".join(lines + ["quit"]) + "\n"
    env = dict(os.environ)
    env["SDL_VIDEODRIVER"] = "x11"
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    with tempfile.TemporaryDirectory(prefix="window-cpu-") as work:
        data = os.path.join(work, "data")
        os.makedirs(data)
        with open(os.path.join(data, "SavedGameData.txt"), "w", encoding="utf-8") as f:
            f.write(SEEDED_RECORDS)
        path = os.path.join(work, "script.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(script)
        command = [options.exe, "--assets", options.assets, "--data-dir", data + "/", "--lang", "0",
                   "--country", "us", "--seed", "5", "--script", path]
        launched = time.monotonic()
        game = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True, env=env)
        marks = []
        menu_rss = 0.0
        for line in game.stdout:
            if line.startswith("scene "):
                marks.append((line.split(" ", 1)[1].strip(), time.monotonic(), cpu_seconds(game.pid)))
                if len(marks) == 2:
                    menu_rss = peak_rss_mb(game.pid)
        game.wait(timeout=300)
        err = game.stderr.read()
    for line in err.splitlines():
        if "WINDOW: drawing" in line and options.verbose:
            print(line.strip())
    if len(marks) != 1 + 2 * len(PHASES):
        print(f"window_cpu: expected {1 + 2 * len(PHASES)} scene lines, got {[m[0] for m in marks]} "
              f"(exit {game.returncode})")
        print(err[-2000:])
        return None
    figures = {"first frame ms": (marks[0][1] - launched) * 1000, "peak RSS MB": menu_rss}
    for index, (name, _, _) in enumerate(PHASES):
        start, end = marks[1 + 2 * index], marks[2 + 2 * index]
        figures[name] = (end[2][0] - start[2][0]) / (end[1] - start[1])
        figures[name + " audio"] = (end[2][1] - start[2][1]) / (end[1] - start[1])
        figures[name + " scene"] = start[0]
    return figures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--phase-seconds", type=float, default=12)
    parser.add_argument("--verbose", action="store_true", help="print the renderer the game chose")
    options = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        raise SystemExit("no DISPLAY: run this under xvfb-run")
    runs = []
    for _ in range(options.runs):
        figures = one_run(options, options.phase_seconds)
        if figures is None:
            return 1
        runs.append(figures)

    def spread(key, fmt):
        values = sorted(run[key] for run in runs)
        if len(values) == 1:
            return fmt.format(values[0])
        return " / ".join(fmt.format(v) for v in (values[0], statistics.median(values), values[-1]))

    print(f"{options.runs} run(s), load average {os.getloadavg()[0]:.2f}; min / median / max where more than one")
    for name, _, target in PHASES:
        print(f"{name:7s} {runs[0][name + ' scene']:18s} {spread(name, '{:.4f}')} of a core (target {target}), "
              f"of which the audio thread {spread(name + ' audio', '{:.4f}')}")
    print(f"start-up: first frame {spread('first frame ms', '{:.0f}')} ms (target {TARGET_FIRST_FRAME_MS}), "
          f"peak RSS at the main menu {spread('peak RSS MB', '{:.1f}')} MB (target {TARGET_PEAK_RSS_MB})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
