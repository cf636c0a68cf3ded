#!/usr/bin/env python3
"""Peak memory (resident set) of the headless game when outside pictures are
huge but small on disk: solid 4096 x 4096 PNGs of about 75 KB each.

    bench/picture_memory.py --exe build/desktop/diffaro --assets build/assets --case catalogue
    bench/picture_memory.py --exe build/desktop/diffaro --assets build/assets --case pack

catalogue: a more-games catalogue of 100 entries, every picture such a PNG,
served by scripts/promo-server on a free loopback port; the run waits for the
more-games page (or 40 s) and takes a screenshot.
pack: a copy of the content pack whose 55 main-menu images are such PNGs; the
run shows the main menu and takes a screenshot.
Reports, never asserts: the target is printed beside the figure."""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
TARGET_MB = 300
SIDE = 4096


def solid_png(side, rgba):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    row = b"\0" + bytes(rgba) * side
    pixels = zlib.compress(row * side, 9)
    header = struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", pixels) + chunk(b"IEND", b"")


def catalogue(folder, origin, count):
    entries = []
    for i in range(count):
        entries.append('{"AOS_ALLOW_CONTRY_CODE": "all", "AOS_DENY_CONTRY_CODE": "empty", '
                       f'"AOS_PACKAGE": "com.other.huge{i:03d}", "IMG_URL": "{origin}/img/huge_{i:03d}"}}')
    page = {"BG_IMG_URL_ROW": "more_bg_row", "BG_IMG_URL_COL": "more_bg_col", "GOTIT_IMG_URL": "more_gotit",
            "ICONBACK_IMG_URL": "more_iconback", "MORE_IMG_URL": "more_more", "START_IMG_URL": "more_start",
            "X_IMG_URL": "more_x"}
    head = ", ".join(f'"{key}": "{origin}/img/{name}"' for key, name in page.items())
    with open(os.path.join(folder, "more.json"), "w", encoding="utf-8") as f:
        f.write('{"DENY_APPID": "empty", "RATE": 100, ' + head + ', "PACKAGE": [' + ",\n".join(entries) + "]}\n")


def run_game(args, data, assets, extra, script):
    command = [args.exe, "--headless", "--script", "-", "--assets", assets, "--data-dir", data, "--seed", "7"] + extra
    process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    process.stdin.write(script.encode())
    process.stdin.close()
    out = process.stdout.read().decode(errors="replace")
    err = process.stderr.read().decode(errors="replace")
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    return process.returncode, out, err, usage.ru_maxrss / 1024.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--case", choices=["catalogue", "pack"], default="catalogue")
    parser.add_argument("--screenshot", default="")
    args = parser.parse_args()
    png = solid_png(SIDE, (40, 120, 200, 255))
    with tempfile.TemporaryDirectory(prefix="diffaro-picture-memory-") as work:
        data = os.path.join(work, "data")
        shot = args.screenshot or os.path.join(work, "shot.png")
        if args.case == "catalogue":
            # The game asks for "<url>.webp"; the decoder goes by the signature, so PNG bytes serve.
            folder = os.path.join(work, "promo")
            shutil.copytree(os.path.join(args.assets, "promo"), folder)
            for i in range(100):
                with open(os.path.join(folder, "img", f"huge_{i:03d}.webp"), "wb") as f:
                    f.write(png)
            server = subprocess.Popen([sys.executable, os.path.join(HERE, "..", "scripts", "promo-server"), "--port",
                                       "0", "--dir", folder], stdout=subprocess.PIPE, text=True)
            try:
                origin = server.stdout.readline().split()[1]
                catalogue(folder, origin, 100)
                script = f"wait 2\nawait scene MoreScene 40\nwait 1\nscreenshot {shot}\nscene\nquit\n"
                code, out, err, peak = run_game(args, data, args.assets, ["--more-url", origin + "/more.json"], script)
            finally:
                server.terminate()
                server.wait()
        else:
            assets = os.path.join(work, "assets")
            shutil.copytree(args.assets, assets)
            menu = os.path.join(assets, "mainmenu")
            names = sorted(os.listdir(menu))
            for name in names:
                with open(os.path.join(menu, name), "wb") as f:
                    f.write(png)
            script = f"wait 4\nscene\nscreenshot {shot}\nquit\n"
            code, out, err, peak = run_game(args, data, assets, [], script)
        print(f"{args.case}: {len(png)} bytes per {SIDE}x{SIDE} PNG; exit {code}; {out.strip()}")
        print(f"peak RSS {peak:.0f} MB (target for the catalogue < {TARGET_MB} MB)")
        if code != 0:
            print(err[-2000:])
    return 0


if __name__ == "__main__":
    sys.exit(main())
