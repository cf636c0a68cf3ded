#!/usr/bin/env python3
"""End-to-end on a cluster: scripts/match-cluster starts three NATS nodes and
diffaro-matchd (on the last node) on free loopback ports.

An attacker table of raw MQTT clients (mosquitto_pub/_sub) against Alice's
login: nobody reads her down topic, writes her up topic, reads matchd's
topics or turns the service notice down. Alice (on the last node, with
matchd) and Bob (on the first) race to the end and Alice's points are saved;
in the rematch the node of Alice and matchd is killed: both get a result,
neither hangs, and after moving to the next node both play a new match with
nothing restarted."""
import argparse
import json
import os
import plistlib
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from e2e_checks import Checks
from e2e_multi import MULTI, PLAY, RACE, RETRY, START, WIN, LOSE, MENU, OK, Player, pick

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class Cluster:
    """scripts/match-cluster in the foreground of its own process group, stopped by TERM to its pid."""

    def __init__(self, matchd, run_dir, nodes=3):
        self.run_dir = run_dir
        self.log_path = os.path.join(os.path.dirname(run_dir), "cluster.log")
        self.log_file = open(self.log_path, "w")
        env = dict(os.environ, DIFFARO_MATCHD=matchd,
                   DIFFARO_MATCHD_ARGS="--stats 0 --limit findSeconds=0 --limit pictureSeconds=0")
        self.proc = subprocess.Popen([os.path.join(ROOT, "scripts", "match-cluster"), "--nodes", str(nodes),
                                      "--run-dir", run_dir], env=env, stdout=self.log_file, stderr=self.log_file)
        deadline = time.time() + 60
        servers = os.path.join(run_dir, "servers.txt")
        while not (os.path.exists(servers) and "MATCHD: serving" in self.log()):
            if time.time() > deadline or self.proc.poll() is not None:
                raise RuntimeError("the cluster did not start:\n" + self.log())
            time.sleep(0.1)
        with open(servers) as f:
            self.servers = [line.strip() for line in f if line.strip()]
        with open(os.path.join(run_dir, "matchd.secret")) as f:
            self.matchd_secret = f.read().strip()

    def log(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def matchd_node(self):
        """The node matchd serves on (the last one it reached)."""
        served = [line.rsplit(" ", 1)[1] for line in self.log().splitlines() if "MATCHD: serving on" in line]
        return self.servers.index(served[-1])

    def node_pid(self, index):
        with open(os.path.join(self.run_dir, f"node-{index}.pid")) as f:
            return int(f.read().strip())

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.log_file.close()


def mqtt_args(server, user=None, secret=None, client=None):
    host, port = server.rsplit(":", 1)
    args = ["-V", "311", "-h", host, "-p", port, "-q", "1", "-i", client or "n-" + os.urandom(16).hex()]
    if user:
        args += ["-u", user, "-P", secret]
    return args


def subscribe(server, topics, seconds, **login):
    """A raw subscriber for a few seconds: what it received, or None when the node refused the subscription."""
    command = ["mosquitto_sub", *mqtt_args(server, **login), "-v", "-W", str(seconds)]
    for topic in topics:
        command += ["-t", topic]
    return subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)


def received(proc):
    out = proc.communicate(timeout=30)[0]
    return None if "denied" in out or "refused" in out.lower() else out


def publish(server, topic, payload, retain=False, **login):
    command = ["mosquitto_pub", *mqtt_args(server, **login), "-t", topic, "-m", payload]
    if retain:
        command.append("-r")
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=30)


def takes_sessions(server):
    """A newcomer's QoS 1 subscription holds for its 1 s (mosquitto_sub then exits 27)."""
    command = ["mosquitto_sub", *mqtt_args(server), "-t", "diffaro/issued/n-probe", "-W", "1"]
    return subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30).returncode == 27


def register_raw(server):
    """A login of the attacker's own, through the registration any newcomer may use."""
    secret = os.urandom(16).hex()
    asker = "n-" + os.urandom(16).hex()
    answer = subscribe(server, [f"diffaro/issued/{asker}"], 8, client=asker)
    time.sleep(1)
    publish(server, f"diffaro/register/{asker}", json.dumps({"op": "register", "v": 1, "secret": secret}))
    out = answer.communicate(timeout=30)[0]
    first = out.splitlines()[0] if out else ""
    issued = json.loads(first.split(" ", 1)[1]) if first.startswith("diffaro/issued/") else {}
    return issued.get("player"), secret


def attacks(cluster, alice_id, alice_secret, checks):
    servers = cluster.servers
    victim = {"user": alice_id, "secret": alice_secret}
    mallory_id, mallory_secret = register_raw(servers[1])
    checks.true(bool(mallory_id), "a raw client registers a login of its own")
    mallory = {"user": mallory_id, "secret": mallory_secret}
    matchd = {"user": "matchd", "secret": cluster.matchd_secret}

    # Each reader listens on one node while a writer on another publishes what it must not see.
    watch_up = subscribe(servers[0], [f"diffaro/up/{alice_id}"], 6, **matchd)
    watch_down = subscribe(servers[1], [f"diffaro/down/{alice_id}"], 6, **victim)
    readers = [
        ("a player reads another's down topic", subscribe(servers[2], [f"diffaro/down/{alice_id}"], 6, **mallory)),
        ("a player reads every down topic", subscribe(servers[2], ["diffaro/down/+"], 6, **mallory)),
        ("a player reads the up topics", subscribe(servers[0], ["diffaro/up/+"], 6, **mallory)),
        ("a player reads the registrations", subscribe(servers[0], ["diffaro/register/+"], 6, **mallory)),
        ("a newcomer reads a down topic", subscribe(servers[1], [f"diffaro/down/{alice_id}"], 6)),
        ("a newcomer reads the up topics", subscribe(servers[1], ["diffaro/up/+"], 6)),
        ("a wrong secret reads the victim's topic",
         subscribe(servers[2], [f"diffaro/down/{alice_id}"], 6, user=alice_id, secret="0" * 32)),
        ("matchd's name without its secret", subscribe(servers[2], ["diffaro/#"], 6, user="matchd", secret="x")),
    ]
    time.sleep(1.5)
    publish(servers[2], f"diffaro/up/{alice_id}", '{"op":"bye","session":"forged"}', **mallory)
    publish(servers[2], f"diffaro/down/{alice_id}", '{"op":"left","room":"forged"}', **mallory)
    publish(servers[0], f"diffaro/up/{alice_id}", '{"op":"bye","session":"forged"}')
    publish(servers[0], "diffaro/service", '{"op":"service","reason":"down","v":1}', retain=True, **mallory)
    publish(servers[1], f"diffaro/down/{mallory_id}", '{"op":"left","room":"probe"}', **matchd)
    for name, reader in readers:
        out = received(reader)
        checks.true(not out, f"refused: {name} (got {out!r})")
    checks.true("forged" not in (received(watch_up) or ""), "nobody writes another player's up topic")
    checks.true("forged" not in (received(watch_down) or ""), "nobody but matchd writes a player's down topic")
    service = received(subscribe(servers[1], ["diffaro/service"], 3, **victim)) or ""
    checks.true('"up"' in service, f"the service notice still says up: {service!r}")


def ended(state):
    """The match is over for this player: a result or a notice shows, or the game left its Multi board."""
    return state.get("result", -1) != -1 or state.get("notice") is True or "myScore" not in state


def until_ended(player, seconds):
    """Polls the player's state every half second of real time (the script's waits run on the game's
    clock) until the match is over for it; the last state."""
    state = {}
    for _ in range(seconds * 2):
        time.sleep(0.5)
        state = player.do("wait 0.5", "state")[-1]
        if ended(state):
            break
    return state


def to_menu(player):
    """From a result (its notice closed first, when there is one) back to the main menu."""
    player.do("wait 3", "buttons")
    if OK in player.buttons:
        player.do(f"press {OK}", "wait 1", "buttons")
    if MENU in player.buttons:
        player.do(f"press {MENU}")
    player.do("await scene MainMenuScene 10")
    player.close_popup()


def login_of(player):
    with open(os.path.join(player.data, "host", "match-login")) as f:
        return f.read().split()


def play(args, work, checks):
    cluster = Cluster(args.matchd, os.path.join(work, "run"))
    servers = cluster.servers
    players = []
    try:
        # Alice starts on matchd's node, Bob on the next; each moves on down its list.
        first = cluster.matchd_node()
        second = (first + 1) % len(servers)
        alice = Player("Alice", args.exe, args.assets, work, 0, "us", server=",".join(servers[first:] + servers[:first]))
        bob = Player("Bob", args.exe, args.assets, work, 0, "kr", server=",".join(servers[second:] + servers[:second]))
        players += [alice, bob]
        for player in (alice, bob):
            player.send(*START, f"press {MULTI}", "await scene DifferenceGame 20", "await order 2 30", "state")
        a_play, b_play = alice.collect()[-1], bob.collect()[-1]
        checks.equal(pick(a_play, "kind", "order"), (6, PLAY), "Alice plays Multi on the cluster")
        checks.equal(pick(b_play, "kind", "order"), (6, PLAY), "Bob plays Multi on another node")

        bob.send("await result 2 30", "state")
        a_won = alice.do(*RACE, "await result 0 10", "state")[-1]
        b_lost = bob.collect()[-1]
        checks.equal(pick(a_won, "myScore", "result", "multiPoint"), (20, WIN, 40), "Alice wins across nodes")
        checks.equal(pick(b_lost, "enemyScore", "result"), (20, LOSE), "Bob sees the loss")
        saved = plistlib.load(open(os.path.join(alice.data, "SavedGameData.txt"), "rb"))
        checks.equal(saved.get("eSaveKind_MultiPoint"), "40", "Multi points saved on Alice's side")

        alice_id, alice_secret = login_of(alice)
        attacks(cluster, alice_id, alice_secret, checks)

        # A rematch, then the node of Alice and matchd dies mid-round.
        for player in (alice, bob):
            player.send("wait 6", f"press {RETRY}", "await order 2 20", "state")
        a_room, b_room = alice.collect()[-1], bob.collect()[-1]
        checks.equal(pick(a_room, "order", "myScore"), (PLAY, 0), "Alice in the second match")
        checks.equal(pick(b_room, "order", "myScore"), (PLAY, 0), "Bob in the second match")
        bob.do("solve 2")
        killed = time.monotonic()
        os.kill(cluster.node_pid(first), signal.SIGKILL)
        b_end = until_ended(bob, 20)
        b_after = time.monotonic() - killed
        a_end = until_ended(alice, 20)
        checks.true(ended(a_end), f"Alice's match ends when her node dies: {a_end}")
        checks.true(ended(b_end), f"Bob's match ends: {b_end}")
        print(f"Bob's match over within {b_after:.1f} s of the node's death; Alice {pick(a_end, 'result', 'notice')}, "
              f"Bob {pick(b_end, 'result', 'notice')}")

        # Both move to another node; matchd too: a new match pairs them with nothing restarted, once the
        # nodes left have settled their storage (matchd serving again, measured 5-9 s after the loss).
        for player in (alice, bob):
            to_menu(player)
        # Settled: every node left takes a newcomer's QoS 1 subscription three times running, and
        # matchd and both players have kept one connection for 5 s (measured 5-30 s after the loss).
        settled = time.monotonic() + 90
        stable_since, events, probes = time.monotonic(), None, 0
        alive = [server for i, server in enumerate(servers) if i != first]
        while True:
            log = cluster.log()
            now = (log.count("MATCHD: serving on"), log.count("MATCHD: lost the broker"))
            serving = log.rfind("MATCHD: serving on") > log.rfind("MATCHD: lost the broker")
            # Each player's connection, too: signed in since its last loss.
            for player in (alice, bob):
                text = player.stderr()
                lost = max(text.rfind("MATCH: lost the connection"), text.rfind("refused a subscription"))
                serving = serving and text.rfind("signed in to the match service") > lost
                now += (text.count("MATCH: lost the connection"), text.count("signed in to the match service"))
            if now != events:
                events, stable_since = now, time.monotonic()
            probes = probes + 1 if all(takes_sessions(server) for server in alive) else 0
            if serving and probes >= 3 and time.monotonic() - stable_since > 5:
                break
            if time.monotonic() > settled:
                raise AssertionError("the cluster did not settle within 90 s of the node's death:\n" + log)
            for player in (alice, bob):
                player.do("wait 0.2")
        print(f"cluster settled {time.monotonic() - killed:.1f} s after the node was killed")
        again = time.monotonic()
        for player in (alice, bob):
            player.send(f"press {MULTI}", "await scene DifferenceGame 20", "await order 2 40", "state")
        a_next, b_next = alice.collect(90)[-1], bob.collect(90)[-1]
        checks.equal(pick(a_next, "kind", "order"), (6, PLAY), "Alice plays again after losing her node")
        checks.equal(pick(b_next, "kind", "order"), (6, PLAY), "Bob plays again")
        print(f"paired again {time.monotonic() - again:.2f} s after asking")
        bob.send("await result 2 30", "state")
        a_last = alice.do(*RACE, "await result 0 10", "state")[-1]
        checks.equal(pick(a_last, "myScore", "result"), (20, WIN), "the match after the node loss ends normally")
        bob.collect()
    except AssertionError as failure:
        checks.failures.append(str(failure))
    finally:
        for player in players:
            if player.proc.poll() is None:
                player.proc.kill()
                player.proc.wait()
        cluster.stop()
    leftovers = [p for p in range(3) if os.path.exists(f"/proc/{cluster.node_pid(p)}")
                 and open(f"/proc/{cluster.node_pid(p)}/comm").read().strip() == "nats-server"]
    checks.equal(leftovers, [], "TERM stopped every node")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--matchd", required=True)
    parser.add_argument("--keep", action="store_true", help="keep the logs")
    args = parser.parse_args()
    args.exe, args.assets, args.matchd = (os.path.abspath(p) for p in (args.exe, args.assets, args.matchd))
    work = tempfile.mkdtemp(prefix="diffaro-e2e-cluster-")
    checks = Checks()
    started = time.monotonic()
    try:
        play(args, work, checks)
    finally:
        if checks.failures or args.keep:
            print(f"logs kept in {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)
    print(f"e2e cluster: {time.monotonic() - started:.1f} s")
    return checks.report()


if __name__ == "__main__":
    sys.exit(main())
