"""A big week's start: how long quorvel-server takes from its launch to its
listening line, and its memory then and at its highest, on a database of N players
in the current tournament; against a baseline that does the floor of the same work
(the sqlite3 shell reading the same rows of the same file), rounds interleaved.

usage: python3 bench/server/bigweek.py SERVER [PLAYERS] [ROUNDS]
"""
import os
import random
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

ALPHABET = "abcdefghijkmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~!*()$,;@"
START, LENGTH = 1704067200, 604800  # the shipped settings' first tournament and length


def player_id(i):
    out = []
    for _ in range(20):
        out.append(ALPHABET[i % 73])
        i //= 73
    return "".join(out)


def make_week(server, path, players):
    # The schema as the server makes it, then the rows in one transaction.
    proc = subprocess.Popen([server, "--listen", "127.0.0.1:0", "--db", path, "--config", "/dev/null"],
                            stderr=subprocess.PIPE, text=True)
    for line in proc.stderr:
        if "listening on" in line:
            break
    proc.terminate()
    proc.wait()
    tournament = (int(time.time()) - START) // LENGTH
    now = int(time.time())
    rng = random.Random(1)
    db = sqlite3.connect(path)
    db.execute("BEGIN")
    db.executemany("INSERT INTO players(id, name, first_seen, last_seen) VALUES(?, ?, ?, ?)",
                   ((player_id(i), "Player %d" % i, now, now) for i in range(players)))
    db.executemany("INSERT INTO scores(tournament, player, points, reached) VALUES(?, ?, ?, ?)",
                   ((tournament, player_id(i), rng.randint(0, 100000), i + 1) for i in range(players)))
    db.execute("COMMIT")
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    db.close()
    return tournament


def status_kb(pid, key):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(key):
                return int(line.split()[1])
    return 0


def server_round(server, source, work):
    db = os.path.join(work, "run.db")
    shutil.copyfile(source, db)
    began = time.monotonic()
    proc = subprocess.Popen([server, "--listen", "127.0.0.1:0", "--db", db, "--config", "/dev/null"],
                            stderr=subprocess.PIPE, text=True)
    for line in proc.stderr:
        if "listening on" in line:
            break
    seconds = time.monotonic() - began
    rss, peak = status_kb(proc.pid, "VmRSS"), status_kb(proc.pid, "VmHWM")
    proc.terminate()
    proc.wait()
    return seconds, rss / 1024, peak / 1024


def baseline_round(source, work, tournament):
    db = os.path.join(work, "run.db")
    shutil.copyfile(source, db)
    began = time.monotonic()
    subprocess.run(["sqlite3", db, "SELECT s.player, p.name, s.points, s.reached FROM scores s JOIN players p"
                    " ON p.id = s.player WHERE s.tournament = %d ORDER BY s.points DESC, s.reached" % tournament],
                   stdout=subprocess.DEVNULL, check=True)
    return time.monotonic() - began


def spread(values):
    return "min %.3f median %.3f max %.3f" % (min(values), statistics.median(values), max(values))


def main():
    server = sys.argv[1]
    players = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    work = tempfile.mkdtemp(prefix="quorvel-bigweek-")
    try:
        source = os.path.join(work, "week.db")
        tournament = make_week(server, source, players)
        starts, rss, peaks, base = [], [], [], []
        for _ in range(rounds):
            s, r, p = server_round(server, source, work)
            starts.append(s), rss.append(r), peaks.append(p)
            base.append(baseline_round(source, work, tournament))
        print("players %d, rounds %d, load average %s" % (players, rounds, os.getloadavg()))
        print("server start to listening (s): %s" % spread(starts))
        print("server resident (MB): %s; highest (MB): %s" % (spread(rss), spread(peaks)))
        print("baseline, sqlite3 reading the week in rank order (s): %s" % spread(base))
        print("ratio server/baseline (s/s): %s" % spread([a / b for a, b in zip(starts, base)]))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
