#!/usr/bin/env python3
"""End-to-end: online Multi between two headless diffaro processes through a
broker (mosquitto) and diffaro-matchd of our own on a free loopback port.

Alice and Bob: quick match, Alice races to 20 and wins while Bob loses, Alice's
Multi points are saved; a rematch from both starts a new match, which Bob wins;
a rematch from Bob alone shows Alice the rematch toast, Alice leaves and Bob
gets the opponent-left notice. Alice invites Bob and withdraws (the popup goes),
invites again and Bob accepts: both play, Alice is killed with SIGKILL and Bob
sees the opponent-left result within 15 s. Carol, pointed at a port without a
broker, gets the unreachable toast within 5 s and still plays Classic; with
matchd stopped she is told the service does not answer.

The processes read their scripts line by line from a pipe; `await` runs their
frames at real pace while the network answers."""
import argparse
import os
import plistlib
import queue
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import json

from e2e_checks import Checks
from e2e_promo import App, parse_buttons

MULTI = "mainmenu/mainmenu_btn_multi.webp"
SIDEBAR = "mainmenu/mainmenu_btn_control.webp"
INVITE_FRIENDS = "mainmenu/slidebar_btn_friends.webp"
RETRY = "result/result_btn_retry.webp"
MENU = "result/result_btn_menu.webp"
OK = "global/global_btn_ok_0.webp"
YES = "global/global_btn_yes_0.webp"
REMATCH_TOAST = "Challenger is requesting another chance."
WIN, ENEMY_LEFT, LOSE = 0, 1, 2
PLAY = 2


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def free_port_pair():
    """A free port whose next one is free too: the broker's play and registration listeners."""
    for _ in range(50):
        port = free_port()
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", port + 1))
                return port
            except OSError:
                continue
    raise RuntimeError("no two free ports side by side")


class MatchServer:
    """mosquitto and diffaro-matchd, configured by matchd --write-config in run_dir."""

    def __init__(self, matchd, broker, run_dir):
        self.matchd_exe, self.run_dir = matchd, run_dir
        self.port = free_port_pair()
        subprocess.run([matchd, "--write-config", run_dir, "--listen", f"127.0.0.1:{self.port}"], check=True,
                       stdout=subprocess.DEVNULL, timeout=30)
        self.broker_log = open(os.path.join(run_dir, "broker.log"), "w")
        self.broker = subprocess.Popen([broker, "-c", os.path.join(run_dir, "mosquitto.conf")],
                                       stdout=self.broker_log, stderr=self.broker_log)
        deadline = time.time() + 10
        while True:
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                break
            except OSError:
                if time.time() > deadline or self.broker.poll() is not None:
                    raise RuntimeError("the broker did not start")
                time.sleep(0.05)
        self.matchd_log_path = os.path.join(run_dir, "matchd.log")
        self.matchd_log = open(self.matchd_log_path, "w")
        # "solve" finds a whole picture in one frame, faster than the referee lets a person find.
        self.matchd = subprocess.Popen([matchd, "--run-dir", run_dir, "--broker", f"127.0.0.1:{self.port}",
                                        "--stats", "0", "--limit", "findSeconds=0", "--limit", "pictureSeconds=0"],
                                       stdout=self.matchd_log, stderr=self.matchd_log)
        deadline = time.time() + 10
        while "MATCHD: serving" not in self.log():
            if time.time() > deadline or self.matchd.poll() is not None:
                raise RuntimeError("matchd did not start: " + self.log())
            time.sleep(0.05)

    def log(self):
        with open(self.matchd_log_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def stop_matchd(self):
        if self.matchd.poll() is None:
            self.matchd.terminate()
            self.matchd.wait(timeout=10)

    def stop(self):
        self.stop_matchd()
        if self.broker.poll() is None:
            self.broker.terminate()
            self.broker.wait(timeout=10)


class Player(App):
    """One diffaro --headless whose script arrives over standard input. send()
    does not wait; collect() waits for the output of everything sent so far
    (each batch ends with a "scene" line)."""

    def __init__(self, name, exe, assets, work, port, country, server=None):
        self.name, self.port = name, port
        self.data = os.path.join(work, name)
        super().__init__(exe, assets, self.data, work, os.path.join(work, name + ".log"), "--lang", "0",
                         "--country", country, "--player-name", name, "--match-server", server or f"127.0.0.1:{port}",
                         # A seed of each player's own: the same pictures must come from the match service.
                         "--seed", str(sum(map(ord, name))))
        self.batches = 0
        self.buttons = []

    def send(self, *commands):
        self.proc.stdin.write("".join(c + "\n" for c in commands) + "scene\n")
        self.proc.stdin.flush()
        self.batches += 1

    def collect(self, timeout=60):
        """States (dicts) printed by every batch sent; fails with the script's error when it stopped."""
        states, out, deadline = [], [], time.time() + timeout
        while self.batches:
            try:
                line = self.lines.get(timeout=max(0.1, deadline - time.time()))
            except queue.Empty:
                raise AssertionError(f"{self.name}: no answer in {timeout} s\n" + self.stderr()[-3000:])
            if line is None:
                raise AssertionError(f"{self.name}: the script stopped\n" + self.stderr()[-3000:])
            if line.startswith("scene "):
                self.batches -= 1
            elif line.startswith("{"):
                states.append(json.loads(line))
            out.append(line)
        self.buttons = [image for _, image, _, _ in parse_buttons(out)]
        return states

    def do(self, *commands, timeout=60):
        self.send(*commands)
        return self.collect(timeout)

    def close_popup(self):
        """Closes the popup the main menu may show on return (the review request)."""
        self.do("wait 1", "buttons")
        if "global/global_btn_close.webp" in self.buttons:
            self.do("press global/global_btn_close.webp", "wait 1")

    def quit(self):
        if self.proc.poll() is None:
            try:
                self.finish()
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


START = ["wait 3.5", "press mainmenu/mainmenu_btn_get.webp", "wait 0.5"]
# Four pictures of five: the panels between pictures run on the virtual clock, each find goes out at once.
RACE = ["solve", "wait 3.5", "solve", "wait 3.5", "solve", "wait 3.5", "solve", "wait 3"]
# Three pictures cleared, a state on each of the four on the way.
TOUR = ["state", "solve", "wait 3.5", "state", "solve", "wait 3.5", "state", "solve", "wait 3.5", "state"]


def pick(state, *keys):
    return tuple(state.get(key) for key in keys)


def play(args, work, checks):
    server = MatchServer(args.matchd, args.broker, os.path.join(work, "run"))
    players = []
    try:
        alice = Player("Alice", args.exe, args.assets, work, server.port, "us")
        bob = Player("Bob", args.exe, args.assets, work, server.port, "kr")
        players += [alice, bob]
        for player in (alice, bob):
            player.send(*START, f"press {MULTI}", "await scene DifferenceGame 10", "await order 2 20", "state")
        a_play, b_play = alice.collect()[-1], bob.collect()[-1]
        checks.equal(pick(a_play, "kind", "order", "enemyScore"), (6, PLAY, 0), "Alice plays Multi")
        checks.equal(pick(b_play, "kind", "order", "myScore"), (6, PLAY, 0), "Bob plays Multi")

        # The same race for both: Bob clears three pictures (and sees the fourth), then Alice races to 20
        # through the same four; Bob, playing in real time, sees each total and then the loss.
        b_tour = bob.do(*TOUR)
        bob.send("await result 2 20", "wait 3", "screenshot " + os.path.join(work, "bob-lost.png"), "state")
        a_race = alice.do(*TOUR, "solve", "wait 3", "await result 0 10", "wait 3",
                          "screenshot " + os.path.join(work, "alice-won.png"), "state")
        a_won = a_race[-1]
        b_lost = bob.collect()[-1]
        a_pictures = [pick(state, "theme", "picture") for state in a_race[:4]]
        b_pictures = [pick(state, "theme", "picture") for state in b_tour[:4]]
        print(f"Alice's pictures {a_pictures}, Bob's {b_pictures}")
        checks.equal(a_pictures, b_pictures, "both race on the same four pictures")
        checks.true(len(set(a_pictures)) == 4, f"four different pictures: {a_pictures}")
        checks.equal(pick(a_won, "myScore", "result", "multiPoint"), (20, WIN, 40), "Alice wins: 40 points for a full win")
        checks.equal(pick(b_lost, "enemyScore", "result", "multiPoint"), (20, LOSE, 0), "Bob loses")
        saved = plistlib.load(open(os.path.join(alice.data, "SavedGameData.txt"), "rb"))
        checks.equal(saved.get("eSaveKind_MultiPoint"), "40", "Multi points saved on Alice's side")

        # Rematch from both: a new match starts; this time Bob wins.
        for player in (alice, bob):
            player.send("wait 6", f"press {RETRY}", "await order 2 20", "state")
        a_again, b_again = alice.collect()[-1], bob.collect()[-1]
        checks.equal(pick(a_again, "order", "myScore", "enemyScore", "result"), (PLAY, 0, 0, -1),
                     "Alice in the rematch")
        checks.equal(pick(b_again, "order", "myScore", "enemyScore", "result"), (PLAY, 0, 0, -1),
                     "Bob in the rematch")
        alice.send("await result 2 20")
        bob.do(*RACE, "await result 0 10")
        alice.collect()

        # A rematch from Bob only: Alice, still on her result, is told; she leaves, Bob is told.
        # Alice's result settles first: a toast that arrived during a jump of the virtual clock
        # would be over before she looked.
        alice.do("wait 6")
        bob.do("wait 6", f"press {RETRY}")
        alice.do(f"await toast \"{REMATCH_TOAST}\" 10", f"press {MENU}", "await scene MainMenuScene 10")
        b_alone = bob.do("await notice true 10", "state")[-1]
        checks.equal(pick(b_alone, "kind", "notice"), (6, True), "Bob told that Alice left")
        bob.do(f"press {OK}", "await scene MainMenuScene 10")

        # An invitation, withdrawn: the popup goes again.
        alice.close_popup()
        bob.close_popup()
        alice.do(f"press {SIDEBAR}", "wait 1", f"press {INVITE_FRIENDS}", "await list \"Invite friends\" 10",
                 "screenshot " + os.path.join(work, "invite-friends.png"), "pick Bob", "await scene DifferenceGame 10")
        bob.do("await invitePopup true 10", "wait 0.5", "screenshot " + os.path.join(work, "invited.png"))
        alice.do("key back", "wait 0.5", f"press {YES}", "await scene MainMenuScene 10")
        b_withdrawn = bob.do("await invitePopup false 10", "state")[-1]
        checks.equal(pick(b_withdrawn, "kind", "invitePopup"), (1, False), "the withdrawn invitation's popup is gone")

        # Invited again and accepted: both in a room, then Alice vanishes.
        alice.do(f"press {SIDEBAR}", "wait 1", f"press {INVITE_FRIENDS}", "await list \"Invite friends\" 10",
                 "pick Bob", "await scene DifferenceGame 10")
        bob.do("await invitePopup true 10", "wait 0.5", f"press {OK}", "await scene DifferenceGame 10")
        for player in (alice, bob):
            player.send("await order 2 20", "state")
        a_room, b_room = alice.collect()[-1], bob.collect()[-1]
        checks.equal(pick(a_room, "kind", "order"), (6, PLAY), "Alice plays Bob after the invitation")
        checks.equal(pick(b_room, "kind", "order"), (6, PLAY), "Bob plays Alice after accepting")
        bob.do("solve 2")
        killed = time.monotonic()
        alice.proc.send_signal(signal.SIGKILL)
        alice.proc.wait()
        b_left = bob.do("await result 1 15", "state")[-1]
        bob.do("wait 3", "screenshot " + os.path.join(work, "bob-opponent-left.png"))
        left_after = time.monotonic() - killed
        checks.equal(pick(b_left, "result", "myScore"), (ENEMY_LEFT, 2), "Bob's opponent-left result")
        checks.true(left_after < 15, f"opponent-left after {left_after:.1f} s (over 15 s)")
        print(f"opponent-left result {left_after:.2f} s after SIGKILL")
        bob.quit()

        # Carol: no broker on her port, then the broker without matchd.
        carol = Player("Carol", args.exe, args.assets, work, free_port(), "fr")
        players.append(carol)
        unreachable = time.monotonic()
        carol.do(*START, f"press {MULTI}", f"await toast \"Cannot reach the match server at 127.0.0.1:{carol.port}\" 5")
        print(f"unreachable toast {time.monotonic() - unreachable:.2f} s after the request")
        c_classic = carol.do("wait 2", "press mainmenu/mainmenu_btn_classic.webp", "wait 1", "state")[-1]
        checks.equal(c_classic["kind"], 3, "Carol plays on after the toast")
        carol.quit()
        server.stop_matchd()
        dave = Player("Dave", args.exe, args.assets, work, server.port, "de")
        players.append(dave)
        dave.do(*START, f"press {MULTI}", "await toast \"The match server is not answering\" 5")
        dave.quit()
    except AssertionError as failure:
        checks.failures.append(str(failure))
    finally:
        for player in players:
            if player.proc.poll() is None:
                player.proc.kill()
                player.proc.wait()
        server.stop()
    for line in server.log().splitlines():
        if "dropped" in line:
            checks.failures.append("matchd dropped a message of an honest client: " + line)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--matchd", required=True)
    parser.add_argument("--broker", default="/usr/sbin/mosquitto")
    parser.add_argument("--keep", action="store_true", help="keep the logs and screenshots")
    args = parser.parse_args()
    # The players run in the work folder.
    args.exe, args.assets, args.matchd = (os.path.abspath(p) for p in (args.exe, args.assets, args.matchd))
    work = tempfile.mkdtemp(prefix="diffaro-e2e-multi-")
    # Run as root, the broker changes to its own user, which must reach the run directory inside.
    os.chmod(work, 0o711)
    checks = Checks()
    started = time.monotonic()
    try:
        play(args, work, checks)
    finally:
        if checks.failures or args.keep:
            print(f"logs kept in {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)
    print(f"e2e multi: {time.monotonic() - started:.1f} s")
    return checks.report()


if __name__ == "__main__":
    sys.exit(main())
