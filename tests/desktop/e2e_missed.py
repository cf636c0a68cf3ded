#!/usr/bin/env python3
"""End-to-end: the "Show missed" option in the built diffaro, headless. Two
players start alike; one switches the option off in the options popup. Both
then play the same session (a Classic fail, a Two-player and a Time attack
game that run out of time) in a second start: the option is still as each
left it, `state` reports the missed differences only where it is on, and
every record file, the host's records and the cloud copy come out byte for
byte the same."""
import argparse
import filecmp
import json
import os
import subprocess
import sys
import tempfile

from e2e_checks import Checks

# First start: the daily bonus, then the options popup. The player who keeps
# the option taps an empty spot of the panel instead, so both runs see the
# same frames and draw the same random numbers.
FIRST_START = """wait 3.5
press mainmenu/mainmenu_btn_get.webp
wait 0.5
press mainmenu/mainmenu_btn_option.webp
wait 1
{choice}
wait 0.5
key back
wait 1
quit
"""
KEEP = "tap 760 160"
SWITCH_OFF = "press mainmenu/option_btn_missedon_0.webp"


def around_time_over():
    """State lines every 0.25 s for 10 s: the banner, the rings and the result fall inside."""
    return "wait 0.25\nstate\n" * 40


# Second start: each kind runs out of time with some differences found. The
# waits end a little before the gauge empties (Classic 120 s, Two-player 160 s,
# Time 130 s).
SECOND_START = ("""wait 3.5
press mainmenu/mainmenu_btn_option.webp
wait 1
buttons
key back
wait 1
press mainmenu/mainmenu_btn_classic.webp
wait 0.5
tap 180 470
wait 3.5
solve 2
wait 118
""" + around_time_over() + """press result/result_btn_menu.webp
wait 1
press mainmenu/mainmenu_btn_twoplay.webp
wait 4
solve 1
wait 156
""" + around_time_over() + """press result/result_btn_menu.webp
wait 1
press mainmenu/mainmenu_btn_time.webp
wait 4
solve 3
wait 126
""" + around_time_over() + """press result/result_btn_menu.webp
wait 1
quit
""")

# Kind (3 Classic, 4 Two-player, 5 Time) and the differences left unfound.
UNFOUND = {3: 3, 4: 4, 5: 2}
# What both players must end up with alike (the settings store differs by the option itself).
RECORDS = ["StageInfo.plist", "SavedGameData.txt", "etcGameData.txt",
           os.path.join("host", "games.plist"), os.path.join("host", "analytics.jsonl")]


def run(exe, assets, data, script):
    command = [exe, "--headless", "--script", "-", "--assets", assets, "--data-dir", data, "--seed", "7",
               "--lang", "0"]
    done = subprocess.run(command, input=script, capture_output=True, text=True, timeout=300)
    return done.returncode, done.stdout.splitlines(), done.stderr


def play(exe, assets, data, choice, checks, who):
    code, _, err = run(exe, assets, data, FIRST_START.format(choice=choice))
    checks.equal(code, 0, f"{who}: first start (stderr: {err[-1500:]})")
    code, out, err = run(exe, assets, data, SECOND_START)
    checks.equal(code, 0, f"{who}: second start (stderr: {err[-1500:]})")
    buttons = [line.split()[2] for line in out if line.startswith("button 7 ")]
    states = [json.loads(line) for line in out if line.startswith("{")]
    return buttons, states


def missed_by_kind(states):
    """For each kind: the distinct "missed" values seen, the order while they were
    above 0, and the order of the kind's last state."""
    seen = {}
    for state in states:
        entry = seen.setdefault(state["kind"], {"missed": set(), "orders": set(), "last": None})
        entry["missed"].add(state["missed"])
        if state["missed"] > 0:
            entry["orders"].add(state["order"])
        entry["last"] = state["order"]
    return seen


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--assets", required=True)
    args = parser.parse_args()
    if not os.path.isdir(args.assets):
        print(f"content pack missing at {args.assets}: build the 'assets' target", file=sys.stderr)
        return 1
    checks = Checks()
    with tempfile.TemporaryDirectory(prefix="diffaro-missed-") as work:
        on, off = os.path.join(work, "on"), os.path.join(work, "off")
        buttons_on, states_on = play(args.exe, args.assets, on, KEEP, checks, "option on")
        buttons_off, states_off = play(args.exe, args.assets, off, SWITCH_OFF, checks, "option off")

        checks.equal(buttons_on, ["mainmenu/option_btn_missedon_0.webp"], "the kept option after a new start")
        checks.equal(buttons_off, ["mainmenu/option_btn_missedoff_0.webp"], "the switched option after a new start")

        seen_on, seen_off = missed_by_kind(states_on), missed_by_kind(states_off)
        for kind, unfound in UNFOUND.items():
            on_kind, off_kind = seen_on.get(kind), seen_off.get(kind)
            if not checks.true(on_kind and off_kind, f"kind {kind}: states in both runs"):
                continue
            checks.equal(on_kind["missed"], {0, unfound}, f"kind {kind}: missed seen with the option on")
            checks.equal(on_kind["orders"], {3}, f"kind {kind}: the rings show between time over and the result")
            checks.equal(off_kind["missed"], {0}, f"kind {kind}: missed seen with the option off")
            checks.equal((on_kind["last"], off_kind["last"]), (7, 7), f"kind {kind}: both end at the result")
        checks.equal(states_on[-1]["themeFail"][0], 1, "the Classic fail saved once")
        checks.equal(states_on[-1]["timeRecord"], 3, "the Time record saved")

        for name in RECORDS:
            a, b = os.path.join(on, name), os.path.join(off, name)
            if checks.true(os.path.isfile(a) and os.path.isfile(b), f"{name} written by both"):
                checks.true(filecmp.cmp(a, b, shallow=False), f"{name} is the same byte for byte")
        cloud_on, cloud_off = os.path.join(on, "host", "cloud"), os.path.join(off, "host", "cloud")
        names = sorted(os.listdir(cloud_on)) if os.path.isdir(cloud_on) else []
        checks.true(names and names == sorted(os.listdir(cloud_off)), "the same cloud files")
        for name in names:
            checks.true(filecmp.cmp(os.path.join(cloud_on, name), os.path.join(cloud_off, name), shallow=False),
                        f"cloud {name} is the same byte for byte")
    return checks.report("e2e_missed")


if __name__ == "__main__":
    sys.exit(main())
