-- wrk script: posts the prepared tournament bodies (file in QUORVEL_BODIES, one
-- "ID<TAB>POINTS<TAB>BODY" per line), each thread from its own offset, and
-- counts replies that are not a successful envelope. QUORVEL_OFFSET (optional)
-- moves every thread's start, so that two clients post different players.
local threads = {}

function setup(thread)
  thread:set("tid", #threads)
  table.insert(threads, thread)
end

function init(args)
  bodies = {}
  for line in io.lines(os.getenv("QUORVEL_BODIES")) do
    local body = line:match("^[^\t]*\t[^\t]*\t(.*)$")
    if body then bodies[#bodies + 1] = body end
  end
  counter = (tid or 0) * 7919 + (tonumber(os.getenv("QUORVEL_OFFSET") or "0") or 0)
  failures = 0
  oks = 0
  wrk.method = "POST"
  wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
end

function request()
  counter = counter + 1
  return wrk.format(nil, nil, nil, bodies[(counter % #bodies) + 1])
end

function response(status, headers, body)
  if status == 200 and body:find('"status":true', 1, true) then
    oks = oks + 1
  else
    failures = failures + 1
  end
end

function done(summary, latency, requests)
  local ok, failed = 0, 0
  for _, thread in ipairs(threads) do
    ok = ok + thread:get("oks")
    failed = failed + thread:get("failures")
  end
  local e = summary.errors
  io.write(string.format(
    "RESULT requests=%d ok=%d rejected=%d socket_errors=%d non2xx=%d rps=%.0f p50_ms=%.2f p99_ms=%.2f max_ms=%.2f\n",
    summary.requests, ok, failed, e.connect + e.read + e.write + e.timeout, e.status,
    summary.requests / (summary.duration / 1e6), latency:percentile(50) / 1000,
    latency:percentile(99) / 1000, latency.max / 1000))
end
