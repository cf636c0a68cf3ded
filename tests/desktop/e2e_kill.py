#!/usr/bin/env python3
"""Crash safety of the real program: a save-heavy headless session is killed
with SIGKILL at random moments, over and over, on one data directory; some
kills land in the first start of a fresh directory instead. After every kill
each record file and its last-good copy must parse, the picture order must be
absent or whole, the Classic progress must never go back, and the temporary
files a kill leaves must be gone once the next run has started. Deterministic
for a given --seed."""
import argparse
import glob
import os
import plistlib
import random
import signal
import subprocess
import sys
import tempfile
import time

from e2e_checks import Checks

HERE = os.path.dirname(os.path.abspath(__file__))
RECORDS = ["SavedGameData.txt", "StageInfo.plist", "etcGameData.txt", "savedGameData.txt", "UserDefault.xml"]
# Past this many Classic clears the animal theme nears its end; a fresh directory keeps the saves coming.
FRESH_AFTER = 70


def scenario(name):
    with open(os.path.join(HERE, "scenarios", name), encoding="utf-8") as f:
        return f.read()


def start(args, data, script):
    command = [args.exe, "--headless", "--script", "-", "--assets", args.assets, "--data-dir", data, "--seed", "7"]
    process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    process.stdin.write(script.encode())
    process.stdin.close()
    return process


def temporaries(data):
    return set(glob.glob(os.path.join(data, "**", "*.tmp-*"), recursive=True))


def check_records(data, failures, when):
    """Parses every record file; returns the animal theme's saved Classic progress."""
    progress = 0
    for name in RECORDS:
        path = os.path.join(data, name)
        if not os.path.exists(path):
            continue
        try:
            with open(path, "rb") as f:
                content = plistlib.load(f)
        except Exception as error:  # any parse failure is a torn or damaged record
            failures.append(f"{when}: {name} does not parse: {error}")
            continue
        if name == "SavedGameData.txt":
            progress = int(content.get("eSaveKind_Classic_AnimalClear", "0"))
        if name == "StageInfo.plist":
            for theme in range(8):
                order = sorted(int(content.get(f"m_aStageInfo[{theme}][{i}]", "0")) for i in range(40))
                if order != list(range(1, 41)):
                    failures.append(f"{when}: StageInfo.plist theme {theme} is not a full order")
    for copy in glob.glob(os.path.join(data, "*.last-good")):
        try:
            with open(copy, "rb") as f:
                plistlib.load(f)
        except Exception as error:
            failures.append(f"{when}: {os.path.basename(copy)} does not parse: {error}")
    for damaged in glob.glob(os.path.join(data, "*.damaged*")):
        failures.append(f"{when}: a record was found unreadable at start: {os.path.basename(damaged)}")
    return progress


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--kills", type=int, default=300)
    parser.add_argument("--seed", type=int, default=15)
    parser.add_argument("--max-delay", type=float, default=0.25, help="latest kill, seconds after the start")
    parser.add_argument("--first-start-share", type=float, default=0.2,
                        help="share of the kills that land in the first start of a fresh directory")
    parser.add_argument("--first-start-max-delay", type=float, default=0.08,
                        help="latest first-start kill, seconds after the start (a first start takes about 0.07 s)")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    setup, play = scenario("kill_setup.txt"), scenario("kill_play.txt")
    checks = Checks()
    began = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="diffaro-kill-") as work:
        data, generation = None, 0
        progress, left_behind, stale, saves_seen, first_starts, resume = 0, 0, set(), 0, 0, False
        for kill in range(args.kills):
            if rng.random() < args.first_start_share:
                # A kill during the first start: the picture order is written once, whole or not at all.
                generation += 1
                first_starts += 1
                data = os.path.join(work, f"data{generation}")
                process = start(args, data, setup)
                time.sleep(rng.uniform(0.0, args.first_start_max_delay))
                process.send_signal(signal.SIGKILL)
                process.stdout.read()
                process.wait()
                check_records(data, checks.failures, f"kill {kill + 1} (first start)")
                stale = temporaries(data)
                left_behind += len(stale)
                progress, resume = FRESH_AFTER, True  # the next kill sets up this killed directory
                continue
            if data is None or progress >= FRESH_AFTER:
                resumed, resume = resume, False
                if not resumed:
                    generation += 1
                    data = os.path.join(work, f"data{generation}")
                done = subprocess.run([args.exe, "--headless", "--script", "-", "--assets", args.assets,
                                       "--data-dir", data, "--seed", "7"], input=setup.encode(),
                                      capture_output=True, timeout=120)
                # The killed first start may have got as far as taking the daily bonus.
                bonus_taken = resumed and b"mainmenu_btn_get" in done.stderr
                if done.returncode != 0 and not bonus_taken:
                    checks.failures.append(f"first start failed: {done.stderr.decode()[-1500:]}")
                    break
                progress, stale = 0, set()
            process = start(args, data, play)
            time.sleep(rng.uniform(0.0, args.max_delay))
            process.send_signal(signal.SIGKILL)
            out = process.stdout.read().decode(errors="replace")
            process.wait()
            when = f"kill {kill + 1}"
            if "scene " in out:
                # The run got past its start: what earlier kills left must have been removed.
                survivors = stale & temporaries(data)
                if survivors:
                    checks.failures.append(f"{when}: left from an earlier kill: {sorted(survivors)}")
            now = check_records(data, checks.failures, when)
            if now < progress:
                checks.failures.append(f"{when}: Classic progress went back from {progress} to {now}")
            saves_seen += now > progress
            progress = max(progress, now)
            stale = temporaries(data)
            left_behind += len(stale)
            if len(checks.failures) > 20:
                break
        # One clean run: nothing of any kill may remain after it.
        done = subprocess.run([args.exe, "--headless", "--script", "-", "--assets", args.assets, "--data-dir", data,
                               "--seed", "7"], input=b"wait 3.6\nscene\nquit\n", capture_output=True, timeout=120)
        if temporaries(data):
            checks.failures.append(f"after a clean run: {sorted(temporaries(data))}")
        check_records(data, checks.failures, "after a clean run")
    print(f"{args.kills} kills in {time.monotonic() - began:.1f} s: {first_starts} in a first start, {saves_seen} "
          f"after new progress, {left_behind} temporary files left by kills, {generation} data directories")
    if saves_seen == 0:
        checks.failures.append("no kill came after a save: the session saved nothing")
    return checks.report()


if __name__ == "__main__":
    sys.exit(main())
