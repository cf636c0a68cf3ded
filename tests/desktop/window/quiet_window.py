#!/usr/bin/env python3
"""A normal run in a window prints warnings and errors only: no informational
or debug lines, and none of the sound library's own device search (ALSA prints
it on machines without a sound card). The audio driver is left to SDL, as a
player's run leaves it."""
import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import window_run  # noqa: E402
from e2e_checks import Checks  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--assets", required=True)
    options = parser.parse_args()
    checks = Checks()
    with tempfile.TemporaryDirectory(prefix="window-quiet-") as work:
        command = [options.exe, "--assets", options.assets, "--data-dir", os.path.join(work, "data") + "/",
                   "--lang", "0", "--country", "us", "--seed", "5"]
        # Past the intro into the menu, whose music opens the sound device.
        code, out, err = window_run.run(command, "wait 4.5\nscene\nquit\n", work, audio_driver=None)
        checks.true(code == 0 and out == ["scene MainMenuScene"], f"exit code {code}, {out} (stderr: {err[-2000:]})")
        chatter = [line for line in err.splitlines() if not line.startswith(("[W] ", "[E] "))]
        checks.true(chatter == [], f"a normal run prints warnings and errors only, not {chatter[:8]}")
    return checks.report("window_diffaro_quiet")


if __name__ == "__main__":
    sys.exit(main())
