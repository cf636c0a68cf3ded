#!/usr/bin/env python3
"""Writes the manual page diffaro.6 from the program's own --help, so the page
lists exactly the options the program takes: manpage.py EXE VERSION OUT."""
import re
import subprocess
import sys

HEAD = r""".TH DIFFARO 6 "" "diffaro {version}" "Games"
.SH NAME
diffaro \- spot the differences between two pictures
.SH SYNOPSIS
.B diffaro
[\fIoptions\fR]
.SH DESCRIPTION
A picture is shown twice with five differences drawn into the left copy; find them before the
time gauge runs out. Four kinds of game: Classic, Two\-player, Time attack and online Multi.
The mouse is the finger; Escape or Backspace is the back key.
.PP
In a window of another shape than 16:9 the picture keeps its proportions between black bars.
.SH OPTIONS
"""

TAIL = r""".SH FILES
.TP
.I $XDG_DATA_HOME/diffaro/
the player's progress, records, settings and the desktop host's data (default
.IR ~/.local/share/diffaro/ ).
Remove it to start over as a new player.
.TP
.I /usr/share/diffaro/assets/
the content pack.
.SH ENVIRONMENT
.TP
.BR DISPLAY ", " WAYLAND_DISPLAY
the display of the window.
.TP
.B SDL_VIDEODRIVER
a video driver chosen by name.
.TP
.BR LC_ALL ", " LC_MESSAGES ", " LANG
the default language and country.
.TP
.B DIFFARO_DEBUG_LOG
when set, as \fB\-\-verbose\fR.
.SH EXIT STATUS
0 at the end of a game or script; 1 when the game cannot start (no content pack) or a script
line fails; 2 for a bad option, an unreadable script or a display that cannot be opened.
"""

OPTION = re.compile(r"^  (--[a-z-]+)((?: [A-Za-z:]+)?)\s+(.*)$")


def roff(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text.startswith((".", "'")) else text


def main():
    exe, version, out = sys.argv[1:4]
    usage = subprocess.run([exe, "--help"], capture_output=True, text=True, check=True, timeout=60).stdout
    lines = [HEAD.format(version=version)]
    closing = []
    for line in usage.splitlines()[1:]:
        match = OPTION.match(line)
        if match:
            name, argument, text = match.groups()
            lines.append(".TP\n\\fB" + roff(name) + "\\fR" + (" \\fI" + roff(argument.strip()) + "\\fR" if argument else ""))
            lines.append(roff(text))
        elif line.startswith("    "):
            lines.append(roff(line.strip()))
        elif line.strip():
            closing.append(roff(line.strip()))
    if closing:
        lines.append(".PP\n" + "\n".join(closing))
    lines.append(TAIL)
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
