"""Posts tournament entries and proves that none that was answered is lost.

post MODE:   durability.py post PORT BODIES RESULT THREADS
             Each thread loops over its share of the ids, posting each id's fixed
             body, and counts the posts that were answered with success. A thread
             stops at its first connection failure (the server was killed) and
             notes that one post as "in flight". Writes RESULT as JSON.
verify MODE: durability.py verify PORT ZERO_BODIES RESULT
             Posts zero points for every id and checks the stored total:
             answered * points, or one more post's worth if one was in flight.
"""
import http.client
import json
import sys
import threading


def read_bodies(path):
    rows = []
    with open(path) as f:
        for line in f:
            ident, points, body = line.rstrip("\n").split("\t", 2)
            rows.append((ident, int(points), body))
    return rows


def post(conn, body):
    conn.request("POST", "/Quorvel/leader.php", body=body,
                 headers={"Content-Type": "application/x-www-form-urlencoded"})
    reply = conn.getresponse()
    data = reply.read()
    if reply.status != 200:
        return None
    envelope = json.loads(data)
    if not envelope.get("status"):
        return None
    return envelope["message"].split("|")


def run_post(port, bodies_path, result_path, thread_count):
    rows = read_bodies(bodies_path)
    answered = {ident: 0 for ident, _, _ in rows}
    in_flight = {}
    rejected = [0]
    lock = threading.Lock()

    def worker(index):
        mine = rows[index::thread_count]
        conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
        while True:
            for ident, _, body in mine:
                try:
                    fields = post(conn, body)
                except (OSError, http.client.HTTPException):
                    with lock:
                        in_flight[ident] = 1
                    return
                with lock:
                    if fields is None:
                        rejected[0] += 1
                    else:
                        answered[ident] += 1

    threads = [threading.Thread(target=worker, args=(i,)) for i in range(thread_count)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    with open(result_path, "w") as f:
        json.dump({"answered": answered, "in_flight": in_flight, "rejected": rejected[0]}, f)
    print("answered posts: %d, in flight at the kill: %d, rejected: %d"
          % (sum(answered.values()), len(in_flight), rejected[0]))


def run_verify(port, zero_path, result_path):
    with open(result_path) as f:
        result = json.load(f)
    points_of = {}
    with open(zero_path.replace(".zero", ".points")) as f:
        for line in f:
            ident, points, _ = line.rstrip("\n").split("\t", 2)
            points_of[ident] = int(points)
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    lost = extra = 0
    checked = 0
    for ident, _, body in read_bodies(zero_path):
        count = result["answered"].get(ident, 0)
        fields = post(conn, body)
        stored = int(fields[6]) if fields else -1
        expected = count * points_of[ident]
        allowed = expected + (points_of[ident] if ident in result["in_flight"] else 0)
        if stored < expected:
            lost += 1
            print("LOST: id %s... stored %d, answered %d" % (ident[:4], stored, expected))
        elif stored not in (expected, allowed):
            extra += 1
            print("UNEXPECTED: id %s... stored %d, answered %d" % (ident[:4], stored, expected))
        checked += 1
    print("ids checked: %d, with a lost answered post: %d, with an unexplained total: %d"
          % (checked, lost, extra))
    return 0 if lost == 0 and extra == 0 else 1


if __name__ == "__main__":
    mode = sys.argv[1]
    if mode == "post":
        run_post(int(sys.argv[2]), sys.argv[3], sys.argv[4], int(sys.argv[5]))
    else:
        sys.exit(run_verify(int(sys.argv[2]), sys.argv[3], sys.argv[4]))
