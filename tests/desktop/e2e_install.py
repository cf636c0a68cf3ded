#!/usr/bin/env python3
"""End-to-end: `cmake --install` into a staging prefix, then the installed
diffaro run from an unrelated folder: it finds its own content pack, keeps its
data under XDG_DATA_HOME, prints its version, and refuses to start a window
without a display."""
import argparse
import configparser
import gzip
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

from e2e_checks import Checks


def clean_environment(work, **extra):
    """The process environment without a display and without the app's own variables."""
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_DATA_HOME", "DIFFARO_DEBUG_LOG")}
    env["HOME"] = os.path.join(work, "home")
    env.update(extra)
    return env


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--version", required=True)
    args = parser.parse_args()
    checks = Checks()
    with tempfile.TemporaryDirectory(prefix="diffaro-e2e-install-") as work:
        stage = os.path.join(work, "stage")
        done = subprocess.run([args.cmake, "--install", args.build, "--prefix", stage], capture_output=True,
                              text=True, timeout=300)
        checks.equal(done.returncode, 0, "cmake --install (stderr: " + done.stderr[-1500:] + ")")
        exe = os.path.join(stage, "bin", "diffaro")
        pack = os.path.join(stage, "share", "diffaro", "assets")
        for path in (exe, os.path.join(pack, "intro"), os.path.join(pack, "picture"), os.path.join(pack, "promo")):
            checks.equal(os.path.exists(path), True, "installed " + os.path.relpath(path, stage))
        checks.equal(os.access(exe, os.X_OK), True, "the program is executable")
        checks.equal(sorted(name for name in os.listdir(pack) if name.startswith(".")), [],
                     "no generator bookkeeping in the installed pack")

        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(os.path.join(stage, "share", "applications", "diffaro.desktop"), encoding="utf-8")
        section = entry["Desktop Entry"] if entry.has_section("Desktop Entry") else {}
        checks.equal({key: section.get(key) for key in ("Type", "Name", "Exec", "Icon", "Terminal")},
                     {"Type": "Application", "Name": "Diffaro", "Exec": "diffaro", "Icon": "diffaro",
                      "Terminal": "false"}, "desktop entry")
        icon = os.path.join(stage, "share", "icons", "hicolor", "scalable", "apps", "diffaro.svg")
        try:
            root = ElementTree.parse(icon).getroot()
            checks.equal(root.tag, "{http://www.w3.org/2000/svg}svg", "icon is an SVG picture")
        except (OSError, ElementTree.ParseError) as error:
            checks.failures.append(f"icon {icon}: {error}")

        # What a distribution's menu, software centre and man read beside the program.
        share = os.path.join(stage, "share")
        for path in ([os.path.join(share, "man", "man6", "diffaro.6.gz"),
                      os.path.join(share, "metainfo", "com.quelvar.diffaro.metainfo.xml"),
                      os.path.join(share, "doc", "diffaro", "copyright"),
                      os.path.join(share, "doc", "diffaro-data", "changelog.gz")] +
                     [os.path.join(share, "icons", "hicolor", f"{n}x{n}", "apps", "diffaro.png")
                      for n in (48, 64, 128, 256)]):
            checks.equal(os.path.isfile(path), True, "installed " + os.path.relpath(path, stage))
        with gzip.open(os.path.join(share, "man", "man6", "diffaro.6.gz"), "rt", encoding="utf-8") as page:
            manual = page.read()
        checks.equal([option for option in ("\\-\\-assets", "\\-\\-stretch", "\\-\\-verbose", "\\-\\-lang")
                      if option not in manual], [], "the manual page lists the options of --help")

        # From an unrelated folder, without --assets or --data-dir.
        cwd = os.path.join(work, "elsewhere")
        os.makedirs(cwd)
        data_home = os.path.join(work, "xdg")
        env = clean_environment(work, XDG_DATA_HOME=data_home)
        done = subprocess.run([exe, "--headless", "--script", "-", "--lang", "0", "--seed", "3"],
                              input="scene\nwait 3.5\nscene\n", capture_output=True, text=True, cwd=cwd, env=env,
                              timeout=300)
        checks.equal((done.returncode, done.stdout.splitlines()), (0, ["scene IntroScene", "scene MainMenuScene"]),
                     "the installed program plays headless (stderr: " + done.stderr[-1500:] + ")")
        data = os.path.join(data_home, "diffaro")
        checks.equal(os.path.isfile(os.path.join(data, "etcGameData.txt")), True, "data under XDG_DATA_HOME/diffaro")
        checks.equal(os.listdir(cwd), [], "nothing written to the working directory")

        done = subprocess.run([exe, "--version"], capture_output=True, text=True, cwd=cwd, env=env, timeout=60)
        checks.equal((done.returncode, done.stdout), (0, f"diffaro {args.version}\n"), "--version")

        # A window without a display: refused at once instead of running unseen.
        done = subprocess.run([exe, "--lang", "0"], capture_output=True, text=True, cwd=cwd, env=env, timeout=60)
        checks.equal(done.returncode, 2, "no display exits 2")
        checks.equal(done.stderr.splitlines()[:1],
                     ["diffaro: no display: neither DISPLAY nor WAYLAND_DISPLAY is set "
                      "(run with --headless --script FILE)"], "no display explained")
    return checks.report()


if __name__ == "__main__":
    sys.exit(main())
