"""Hostile clients against quorvel-server, and a good client's latency meanwhile.

attack.py PORT SERVER_PID BODIES [options]
  --slowloris N   connections that send a header byte every --drip seconds (200)
  --idle N        connections that send nothing (200)
  --flood N       connections that each send one request of --flood-mb MB of small
                  headers as fast as the server takes them (1)
  --duration S    length of the run (20)
  --interval S    pause between two posts of the good client (0.02)
Every hostile connection that the server closes is opened again at once. The good
client posts like the game: a new connection for each post. The server's resident
memory (VmRSS) is read before, during (its highest) and after the run.
Prints one line "RESULT key=value ...".
"""
import argparse
import asyncio
import statistics
import time


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


class Stats:
    def __init__(self):
        self.closed = {"slowloris": 0, "idle": 0, "flood": 0}
        self.flood_bytes = 0
        self.latencies = []
        self.failed = 0
        self.rss_max = 0


async def slowloris(port, drip, stats, stop):
    while not stop.is_set():
        writer = None
        try:
            reader, writer = await asyncio.open_connection("127.0.0.1", port)
            writer.write(b"POST /Quorvel/leader.php HTTP/1.1\r\nHost: q\r\n")
            await writer.drain()
            while not stop.is_set():
                await asyncio.sleep(drip)
                if reader.at_eof():
                    break
                writer.write(b"X")
                await writer.drain()
        except OSError:
            pass
        if writer:
            writer.close()
        stats.closed["slowloris"] += 1
        await asyncio.sleep(0.05)


async def idle(port, stats, stop):
    while not stop.is_set():
        writer = None
        try:
            reader, writer = await asyncio.open_connection("127.0.0.1", port)
            while not stop.is_set():
                try:
                    data = await asyncio.wait_for(reader.read(4096), timeout=1.0)
                except asyncio.TimeoutError:
                    continue
                if not data:
                    break
        except OSError:
            pass
        if writer:
            writer.close()
        stats.closed["idle"] += 1
        await asyncio.sleep(0.05)


async def flood(port, megabytes, stats, stop):
    chunk = b"X-Flood: a\r\n" * 4096  # 48 KiB of small headers
    while not stop.is_set():
        try:
            _, writer = await asyncio.open_connection("127.0.0.1", port)
            writer.write(b"GET /Quorvel/addd.php HTTP/1.1\r\nHost: q\r\n")
            sent = 0
            while sent < megabytes * 1024 * 1024 and not stop.is_set():
                writer.write(chunk)
                await writer.drain()
                sent += len(chunk)
                stats.flood_bytes += len(chunk)
            writer.write(b"\r\n")
            await writer.drain()
            writer.close()
        except OSError:
            pass
        stats.closed["flood"] += 1
        await asyncio.sleep(0.05)


async def good(port, bodies, interval, stats, stop):
    i = 0
    while not stop.is_set():
        body = bodies[i % len(bodies)]
        i += 1
        request = ("POST /Quorvel/leader.php HTTP/1.1\r\nHost: q\r\nConnection: close\r\n"
                   "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: %d\r\n\r\n%s"
                   % (len(body), body)).encode()
        start = time.monotonic()
        try:
            reader, writer = await asyncio.wait_for(asyncio.open_connection("127.0.0.1", port), 5)
            writer.write(request)
            await writer.drain()
            reply = await asyncio.wait_for(reader.read(), 5)
            writer.close()
            if b'"status":true' in reply:
                stats.latencies.append(time.monotonic() - start)
            else:
                stats.failed += 1
        except (OSError, asyncio.TimeoutError):
            stats.failed += 1
        await asyncio.sleep(interval)


async def watch(pid, stats, stop):
    while not stop.is_set():
        stats.rss_max = max(stats.rss_max, rss_kib(pid))
        await asyncio.sleep(0.1)


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("port", type=int)
    parser.add_argument("pid", type=int)
    parser.add_argument("bodies")
    parser.add_argument("--slowloris", type=int, default=200)
    parser.add_argument("--idle", type=int, default=200)
    parser.add_argument("--flood", type=int, default=1)
    parser.add_argument("--flood-mb", type=int, default=20)
    parser.add_argument("--drip", type=float, default=3.0)
    parser.add_argument("--duration", type=float, default=20.0)
    parser.add_argument("--interval", type=float, default=0.02)
    args = parser.parse_args()
    with open(args.bodies) as f:
        bodies = [line.rstrip("\n").split("\t", 2)[2] for line in f]

    stats = Stats()
    stop = asyncio.Event()
    rss_before = rss_kib(args.pid)
    tasks = [asyncio.create_task(watch(args.pid, stats, stop))]
    tasks += [asyncio.create_task(slowloris(args.port, args.drip, stats, stop)) for _ in range(args.slowloris)]
    tasks += [asyncio.create_task(idle(args.port, stats, stop)) for _ in range(args.idle)]
    tasks += [asyncio.create_task(flood(args.port, args.flood_mb, stats, stop)) for _ in range(args.flood)]
    await asyncio.sleep(1.0)  # the attack is in place before the good client starts
    tasks.append(asyncio.create_task(good(args.port, bodies, args.interval, stats, stop)))
    await asyncio.sleep(args.duration)
    stop.set()
    await asyncio.wait(tasks, timeout=10)
    await asyncio.sleep(1.0)
    rss_after = rss_kib(args.pid)
    lat = sorted(stats.latencies)
    ms = lambda q: lat[min(len(lat) - 1, int(q * len(lat)))] * 1000 if lat else float("nan")
    print("RESULT good_posts=%d good_ok=%d good_failed=%d p50_ms=%.2f p99_ms=%.2f max_ms=%.2f "
          "mean_ms=%.2f rss_before_kib=%d rss_max_kib=%d rss_after_kib=%d slowloris_closed=%d "
          "idle_closed=%d floods=%d flood_mb=%.1f"
          % (len(lat) + stats.failed, len(lat), stats.failed, ms(0.5), ms(0.99), lat[-1] * 1000 if lat else 0,
             statistics.mean(lat) * 1000 if lat else 0, rss_before, stats.rss_max, rss_after,
             stats.closed["slowloris"], stats.closed["idle"], stats.closed["flood"],
             stats.flood_bytes / 1048576))
    for t in tasks:
        t.cancel()


if __name__ == "__main__":
    asyncio.run(main())
