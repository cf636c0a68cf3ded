#!/usr/bin/env python3
"""The refill countdown outlives every way out of the real program: the quit
dialog, the end of a script, and SIGTERM to a window (SDL turns it into the
window's quit event, as closing the window does). Each run starts with no items
and 300 seconds to go; the next start must find fewer seconds stored."""
import argparse
import os
import plistlib
import signal
import subprocess
import sys
import tempfile
import time

from e2e_checks import Checks

STORED = {"eSaveKind_ItemNum": "0", "eSaveKind_ItemDelayTime": "300"}
# The daily bonus popup, if it comes, is closed by the back key; the countdown runs meanwhile.
MENU = "wait 3.7\nkey back\nwait 5\n"


def stored_delay(data):
    with open(os.path.join(data, "etcGameData.txt"), "rb") as f:
        return int(plistlib.load(f).get("eSaveKind_ItemDelayTime", "0"))


def fresh(work, name):
    data = os.path.join(work, name)
    os.makedirs(data)
    with open(os.path.join(data, "etcGameData.txt"), "wb") as f:
        plistlib.dump(STORED, f)
    return data


def headless(args, data, script):
    command = [args.exe, "--headless", "--script", "-", "--assets", args.assets, "--data-dir", data, "--seed", "7"]
    return subprocess.run(command, input=script.encode(), capture_output=True, timeout=120)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--assets", required=True)
    args = parser.parse_args()
    checks = Checks()
    with tempfile.TemporaryDirectory(prefix="diffaro-ways-out-") as work:
        for name, script in (("script end", MENU + "quit\n"),
                             ("quit dialog", MENU + "press global/global_btn_back.webp\nwait 1\n"
                                                    "press global/global_btn_yes_0.webp\nwait 1\n")):
            data = fresh(work, name.replace(" ", "-"))
            done = headless(args, data, script)
            if checks.true(done.returncode == 0, f"{name}: the run failed: {done.stderr.decode()[-800:]}"):
                delay = stored_delay(data)
                checks.true(0 < delay < 300, f"{name}: the stored countdown is {delay}, not the seconds left")

        data = fresh(work, "sigterm")
        window = subprocess.Popen([args.exe, "--assets", args.assets, "--data-dir", data, "--seed", "7"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(3.5)
        window.send_signal(signal.SIGTERM)
        try:
            window.wait(timeout=30)
        except subprocess.TimeoutExpired:
            window.kill()
            window.wait()
            checks.failures.append("SIGTERM: the window did not end")
        delay = stored_delay(data)
        checks.true(0 < delay < 300, f"SIGTERM: the stored countdown is {delay}, not the seconds left")
    return checks.report("ways out")


if __name__ == "__main__":
    sys.exit(main())
