-- The tournament's work of one post as a Redis sorted-set script, the anchor that
-- load.sh measures quorvel-server against: add the points, read the rank, read
-- the top 50 with their scores.
-- KEYS[1] the ranking, ARGV[1] the player, ARGV[2] the points.
local points = redis.call('ZINCRBY', KEYS[1], ARGV[2], ARGV[1])
local rank = redis.call('ZREVRANK', KEYS[1], ARGV[1])
local top = redis.call('ZREVRANGE', KEYS[1], 0, 49, 'WITHSCORES')
return {points, rank, top}
