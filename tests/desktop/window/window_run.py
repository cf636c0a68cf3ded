"""Running a program in a window on the X display xvfb-run gave us."""
import os
import subprocess


def run(command, script, work, timeout=45, audio_driver="dummy"):
    """Runs command followed by --script FILE, FILE holding the automation
    script, in the folder work; returns (exit code, stdout lines, stderr text)."""
    if not os.environ.get("DISPLAY"):
        raise SystemExit("no DISPLAY: run this under xvfb-run")
    env = dict(os.environ)
    # A dummy video driver left over from a headless suite would hide the window.
    env["SDL_VIDEODRIVER"] = "x11"
    # audio_driver None leaves the choice to SDL, as a player's run does.
    if audio_driver is None:
        env.pop("SDL_AUDIODRIVER", None)
    else:
        env.setdefault("SDL_AUDIODRIVER", audio_driver)
    path = os.path.join(work, "script.txt")
    with open(path, "w", encoding="utf-8") as f:
        f.write(script)
    done = subprocess.run(command + ["--script", path], stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=timeout, env=env)
    return done.returncode, done.stdout.splitlines(), done.stderr

