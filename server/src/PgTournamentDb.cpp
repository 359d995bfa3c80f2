#include "PgTournamentDb.h"

#include <charconv>
#include <algorithm>
#include <limits>
#include <set>
#include <vector>

#include <utility>

namespace quorvel::server {
namespace {

// Advisory lock keys of this server (the two-number form, so they never meet the
// one-number keys that lock players).
constexpr int kLockSpace = 0x51564C00;
// One key for all tournaments: posts take it shared and a settlement takes it alone, so a
// settlement waits for every open post, whatever its tournament.
constexpr int kSettleLock = 0;
// A separate number, so at this lock a migration queues only behind other migrations.
constexpr int kMigrationLock = 1;

// Each entry moves the schema one version up; applied in order inside one transaction.
const std::vector<std::string_view> kMigrations = {
    // 1: players, their points per tournament, settled tournaments and rewards;
    // the order in which totals were reached comes from a sequence all servers share.
    "CREATE TABLE players(id TEXT COLLATE \"C\" PRIMARY KEY, name TEXT NOT NULL, first_seen BIGINT NOT NULL,"
    " last_seen BIGINT NOT NULL);"
    "CREATE TABLE scores(tournament BIGINT NOT NULL, player TEXT COLLATE \"C\" NOT NULL, points BIGINT NOT NULL,"
    " reached BIGINT NOT NULL, PRIMARY KEY(tournament, player));"
    "CREATE INDEX scores_rank ON scores(tournament, points DESC, reached);"
    "CREATE TABLE tournaments(idx BIGINT PRIMARY KEY, settled_at BIGINT NOT NULL);"
    "CREATE TABLE rewards(tournament BIGINT NOT NULL, player TEXT COLLATE \"C\" NOT NULL, place INTEGER NOT NULL,"
    " coins BIGINT NOT NULL, paid_at BIGINT, PRIMARY KEY(tournament, player));"
    "CREATE INDEX rewards_unpaid ON rewards(player) WHERE paid_at IS NULL;"
    "CREATE SEQUENCE reached_order;",
    // 2: the last numbered post of each player, so a repeat after a lost reply counts once.
    "ALTER TABLE players ADD COLUMN post_number BIGINT, ADD COLUMN post_points BIGINT,"
    " ADD COLUMN post_reward BIGINT;",
    // 3: the transaction that last changed each score (its 64-bit id), which other
    // servers follow. One per row (a new change replaces it), so this log of changes
    // needs no trimming: it is as large as the week.
    "ALTER TABLE scores ADD COLUMN changed BIGINT NOT NULL DEFAULT pg_current_xact_id()::text::bigint;"
    "CREATE INDEX scores_changed ON scores(changed);"
    // Servers rank from memory now; the week's winners are found once, by a sort.
    "DROP INDEX scores_rank;",
};

struct Statement {
    const char* name;
    const char* sql;
};

// Every statement after migration; $n are bound parameters, sent as text.
constexpr Statement kStatements[] = {
    // Posts hold the settlement lock shared and their player's lock alone; a post
    // into a tournament that is being settled waits for the settlement, and two
    // posts of one player through two servers run one after the other.
    {"lock_post",
     "SELECT pg_advisory_xact_lock_shared($1::integer, $2::integer),"
     " pg_advisory_xact_lock(hashtextextended($3, 0))"},
    {"lock", "SELECT pg_advisory_xact_lock($1::integer, $2::integer)"},
    {"read_score",
     "SELECT (SELECT s.points FROM scores s WHERE s.tournament = $1 AND s.player = $2),"
     " (SELECT s.reached FROM scores s WHERE s.tournament = $1 AND s.player = $2),"
     " (SELECT p.name FROM players p WHERE p.id = $2),"
     " EXISTS(SELECT 1 FROM tournaments WHERE idx = $1), nextval('reached_order')"},
    {"write_score",
     "WITH p AS (INSERT INTO players(id, name, first_seen, last_seen) VALUES($2, $3, $5, $5)"
     " ON CONFLICT(id) DO UPDATE SET name = excluded.name, last_seen = excluded.last_seen)"
     " INSERT INTO scores(tournament, player, points, reached, changed)"
     " VALUES($1, $2, $4, $6, pg_current_xact_id()::text::bigint)"
     " ON CONFLICT(tournament, player) DO UPDATE SET points = excluded.points, reached = excluded.reached,"
     " changed = excluded.changed"},
    // A batch of posts: the settlement lock shared, then every player's lock in one
    // order (the same on every server, so two batches never wait on each other in
    // a circle), then the players' rows read and their rewards claimed. A claim is
    // left for later when all the player's posts are older than their last
    // numbered one. Arrays arrive as bound parameters.
    {"lock_batch", "SELECT pg_advisory_xact_lock_shared($1::integer, $2::integer)"},
    {"batch_head",
     "SELECT EXISTS(SELECT 1 FROM tournaments WHERE idx = $1), nextval('reached_order')"
     " FROM generate_series(1, $2::integer)"},
    {"lock_players",
     "SELECT COUNT(pg_advisory_xact_lock(k.h)) FROM (SELECT DISTINCT hashtextextended(u.id, 0) AS h"
     " FROM unnest($1::text[]) AS u(id) ORDER BY h) AS k"},
    {"read_players",
     "WITH input AS (SELECT u.id, u.number, u.claim, u.ord FROM unnest($2::text[], $3::bigint[], $5::boolean[])"
     " WITH ORDINALITY AS u(id, number, claim, ord)),"
     " claim AS (UPDATE rewards r SET paid_at = $4 FROM input i WHERE i.claim AND r.player = i.id AND r.paid_at IS NULL"
     " AND (i.number IS NULL OR NOT EXISTS(SELECT 1 FROM players q WHERE q.id = i.id AND q.post_number > i.number))"
     " RETURNING r.player, r.coins)"
     " SELECT i.id, s.points, s.reached, p.name, p.post_number, p.post_points, p.post_reward,"
     " COALESCE((SELECT SUM(c.coins) FROM claim c WHERE c.player = i.id), 0)"
     " FROM input i LEFT JOIN players p ON p.id = i.id LEFT JOIN scores s ON s.tournament = $1 AND s.player = i.id"
     " ORDER BY i.ord"},
    // The batch's writes: players whose name or last_seen changed, scores whose total,
    // order or name changed (each with a new change number; under the player's lock
    // the total is the one read plus the posts, and never goes back even so), and
    // post numbers.
    {"insert_players",
     "INSERT INTO players(id, name, first_seen, last_seen) SELECT u.id, u.name, $3, $3"
     " FROM unnest($1::text[], $2::text[]) AS u(id, name)"
     " ON CONFLICT(id) DO UPDATE SET name = excluded.name, last_seen = excluded.last_seen"},
    {"insert_scores",
     "INSERT INTO scores(tournament, player, points, reached, changed)"
     " SELECT $1, u.id, u.points, u.reached, pg_current_xact_id()::text::bigint"
     " FROM unnest($2::text[], $3::bigint[], $4::bigint[]) AS u(id, points, reached)"
     " ON CONFLICT(tournament, player) DO UPDATE SET points = GREATEST(scores.points, excluded.points),"
     " reached = CASE WHEN excluded.points > scores.points THEN excluded.reached ELSE scores.reached END,"
     " changed = excluded.changed"},
    {"write_marks",
     "UPDATE players p SET post_number = u.number, post_points = u.points, post_reward = u.reward"
     " FROM unnest($1::text[], $2::bigint[], $3::bigint[], $4::bigint[]) AS u(id, number, points, reward)"
     " WHERE p.id = u.id"},
    {"unpaid", "SELECT DISTINCT player FROM rewards WHERE paid_at IS NULL"},
    // Following the other servers: every transaction before the oldest one still
    // running (the snapshot's xmin) has ended, so the rows changed at or after it,
    // read again each time, hold every change this reader has not seen yet.
    {"change_horizon", "SELECT pg_snapshot_xmin(pg_current_snapshot())::text::bigint"},
    {"changes_since",
     "WITH h AS (SELECT pg_snapshot_xmin(pg_current_snapshot())::text::bigint AS x)"
     " SELECT h.x, c.player, c.name, c.points, c.reached FROM h LEFT JOIN"
     " (SELECT s.player, p.name, s.points, s.reached FROM scores s JOIN players p ON p.id = s.player"
     " WHERE s.changed >= $1 AND s.tournament = $2) c ON true"},
    {"claim_rewards", "UPDATE rewards SET paid_at = $1 WHERE player = $2 AND paid_at IS NULL RETURNING coins"},
    {"read_mark",
     "SELECT post_number, post_points, post_reward FROM players WHERE id = $1 AND post_number IS NOT NULL"},
    {"write_mark", "UPDATE players SET post_number = $2, post_points = $3, post_reward = $4 WHERE id = $1"},
    // The rank counts the players ahead (two index ranges); the top is read off
    // the ranking index first and only then joined to the names.
    {"rank_top",
     "SELECT (SELECT COUNT(*) FROM scores WHERE tournament = $1 AND points > $2)"
     " + (SELECT COUNT(*) FROM scores WHERE tournament = $1 AND points = $2 AND reached < $3),"
     " p.name, t.points FROM (SELECT player, points, reached FROM scores WHERE tournament = $1"
     " ORDER BY points DESC, reached ASC LIMIT $4) t JOIN players p ON p.id = t.player"
     " ORDER BY t.points DESC, t.reached ASC"},
    {"unsettled",
     "SELECT DISTINCT tournament FROM scores WHERE tournament < $1"
     " AND tournament NOT IN (SELECT idx FROM tournaments) ORDER BY tournament"},
    {"leaders",
     "SELECT player FROM scores WHERE tournament = $1 AND points > 0 ORDER BY points DESC, reached ASC LIMIT $2"},
    {"award",
     "INSERT INTO rewards(tournament, player, place, coins, paid_at) VALUES($1, $2, $3, $4, NULL)"
     " ON CONFLICT DO NOTHING"},
    {"settle", "INSERT INTO tournaments(idx, settled_at) VALUES($1, $2) ON CONFLICT DO NOTHING"},
    {"load_ranking",
     "SELECT s.player, p.name, s.points, s.reached FROM scores s JOIN players p ON p.id = s.player"
     " WHERE s.tournament = $1"},
};

std::int64_t ToInt(const char* text) {
    std::int64_t value = 0;
    std::from_chars(text, text + std::char_traits<char>::length(text), value);
    return value;
}

std::string Text(std::int64_t value) { return std::to_string(value); }

// Array literals for bound parameters: every element quoted, so any text (commas,
// braces, quotes) stays one element.
std::string TextArray(const std::vector<const std::string*>& items) {
    std::string out = "{";
    for (const std::string* item : items) {
        if (out.size() > 1) out += ',';
        out += '"';
        for (const char c : *item) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "}";
}

std::string IntArray(const std::vector<std::optional<std::int64_t>>& items) {
    std::string out = "{";
    for (const auto& item : items) {
        if (out.size() > 1) out += ',';
        out += item ? std::to_string(*item) : "NULL";
    }
    return out + "}";
}

}  // namespace

std::unique_ptr<PgTournamentDb> PgTournamentDb::Open(const std::string& url, bool lazy, std::string& error) {
    std::unique_ptr<PgTournamentDb> db(new PgTournamentDb(url));
    if (!lazy && !db->Connect()) {
        error = db->error_;
        return nullptr;
    }
    return db;
}

PgTournamentDb::~PgTournamentDb() {
    if (conn_) PQfinish(conn_);
}

bool PgTournamentDb::Connect() {
    if (conn_ && PQstatus(conn_) == CONNECTION_OK) return true;
    if (conn_) PQfinish(conn_);
    prepared_ = false;
    // The URL's own settings win over these defaults (expand_dbname, later wins).
    const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {"5", "quorvel-server", url_.c_str(), nullptr};
    conn_ = PQconnectdbParams(keys, values, 1);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        error_ = conn_ ? PQerrorMessage(conn_) : "out of memory";
        while (!error_.empty() && (error_.back() == '\n' || error_.back() == ' ')) error_.pop_back();
        return false;
    }
    // Notices (e.g. "relation already exists, skipping") are not errors.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    return true;
}

bool PgTournamentDb::PrepareAll() {
    if (prepared_) return true;
    for (const Statement& statement : kStatements) {
        if (!Check(PQprepare(conn_, statement.name, statement.sql, 0, nullptr))) return false;
    }
    prepared_ = true;
    return true;
}

PgTournamentDb::Result PgTournamentDb::Check(PGresult* raw) {
    Result result(raw);
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
    error_ = result ? PQresultErrorMessage(result.get()) : PQerrorMessage(conn_);
    while (!error_.empty() && (error_.back() == '\n' || error_.back() == ' ')) error_.pop_back();
    return nullptr;
}

namespace {
std::vector<const char*> Values(std::initializer_list<std::string> params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const std::string& param : params) values.push_back(param.c_str());
    return values;
}
}  // namespace

PgTournamentDb::Result PgTournamentDb::Run(const char* name, std::initializer_list<std::string> params) {
    const std::vector<const char*> values = Values(params);
    return Check(PQexecPrepared(conn_, name, static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0));
}

PgTournamentDb::Result PgTournamentDb::RunFixed(std::string_view sql, std::initializer_list<std::string> params) {
    const std::string text(sql);
    const std::vector<const char*> values = Values(params);
    return Check(PQexecParams(conn_, text.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                              nullptr, 0));
}

const std::vector<std::string_view>& PgTournamentDb::Migrations() const { return kMigrations; }

bool PgTournamentDb::BeginMigration() {
    // Servers starting together migrate one after the other.
    return Connect() && RunFixed("BEGIN") &&
           RunFixed("SELECT pg_advisory_xact_lock($1::integer, $2::integer)",
                    {Text(kLockSpace), Text(kMigrationLock)}) &&
           RunFixed("CREATE TABLE IF NOT EXISTS schema_version(version BIGINT NOT NULL)");
}

std::optional<std::int64_t> PgTournamentDb::SchemaVersion() {
    Result result = RunFixed("SELECT COALESCE(MAX(version), 0) FROM schema_version");
    if (!result || PQntuples(result.get()) != 1) return std::nullopt;
    return ToInt(PQgetvalue(result.get(), 0, 0));
}

bool PgTournamentDb::RunScript(std::string_view script) {
    while (!script.empty()) {
        const std::size_t end = script.find(';');
        const std::string_view one = script.substr(0, end == std::string_view::npos ? script.size() : end);
        if (!RunFixed(one)) return false;
        script.remove_prefix(std::min(script.size(), one.size() + 1));
    }
    return true;
}

bool PgTournamentDb::SetSchemaVersion(std::int64_t version) {
    if (!RunFixed("DELETE FROM schema_version")) return false;
    return static_cast<bool>(RunFixed("INSERT INTO schema_version(version) VALUES($1)", {Text(version)}));
}

bool PgTournamentDb::Begin() {
    if (!Connect() || !PrepareAll()) return false;
    if (RunFixed("BEGIN")) return true;
    // A connection the database ended while it was idle (a restart, a failover) shows
    // only at its next command. Nothing of the transaction has been sent yet, so a new
    // connection may take it up.
    if (PQstatus(conn_) == CONNECTION_OK) return false;
    return Connect() && PrepareAll() && RunFixed("BEGIN");
}

bool PgTournamentDb::BeginPost(std::int64_t, const std::string& player) {
    return Begin() && Run("lock_post", {Text(kLockSpace), Text(kSettleLock), player});
}

bool PgTournamentDb::BeginSettle() { return Begin() && Run("lock", {Text(kLockSpace), Text(kSettleLock)}); }

void PgTournamentDb::DropConnection() {
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
    prepared_ = false;
}

void PgTournamentDb::ResetBatch() {
    batching_ = false;
    batchSettled_ = false;
    batch_.clear();
    reached_.clear();
}

bool PgTournamentDb::RunPipeline(const std::vector<Queued>& statements, std::vector<Result>& results) {
    results.clear();
    if (!conn_ || PQenterPipelineMode(conn_) != 1) {
        error_ = conn_ ? PQerrorMessage(conn_) : "no connection";
        return false;
    }
    const auto broken = [this] {
        error_ = PQerrorMessage(conn_);
        while (!error_.empty() && (error_.back() == '\n' || error_.back() == ' ')) error_.pop_back();
        if (error_.empty()) error_ = "the connection to the database was lost";
        DropConnection();
        return false;
    };
    std::vector<const char*> values;
    for (const Queued& statement : statements) {
        values.clear();
        for (const auto& param : statement.params) values.push_back(param ? param->c_str() : nullptr);
        const int count = static_cast<int>(values.size());
        const int sent =
            statement.name
                ? PQsendQueryPrepared(conn_, statement.name, count, values.data(), nullptr, nullptr, 0)
                : PQsendQueryParams(conn_, statement.sql, count, nullptr, values.data(), nullptr, nullptr, 0);
        if (sent != 1) return broken();
    }
    if (PQpipelineSync(conn_) != 1) return broken();
    bool ok = true;
    for (std::size_t i = 0; i < statements.size(); ++i) {
        Result result(PQgetResult(conn_));
        if (!result) return broken();
        const ExecStatusType status = PQresultStatus(result.get());
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            results.push_back(std::move(result));
        } else {
            // The first failure says why; the statements after it are only aborted.
            if (ok && status != PGRES_PIPELINE_ABORTED) {
                error_ = PQresultErrorMessage(result.get());
                while (!error_.empty() && (error_.back() == '\n' || error_.back() == ' ')) error_.pop_back();
            }
            ok = false;
            results.emplace_back();
            if (PQstatus(conn_) != CONNECTION_OK) return broken();
        }
        // Each statement's results end with a null.
        while (PGresult* extra = PQgetResult(conn_)) PQclear(extra);
    }
    const Result sync(PQgetResult(conn_));
    if (!sync || PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC) return broken();
    if (PQexitPipelineMode(conn_) != 1) return broken();
    return ok;
}

bool PgTournamentDb::BeginBatch(std::int64_t tournament, const std::vector<BatchKey>& posts, std::int64_t now) {
    ResetBatch();
    // Each player once, with the highest number of their posts (none when one of
    // them has none: that post claims whatever is unpaid).
    struct Player {
        std::optional<std::int64_t> number;
        bool claim = false;
    };
    std::map<std::string, Player> players;
    std::set<std::string> unnumbered;
    for (const BatchKey& post : posts) {
        auto [it, fresh] = players.try_emplace(post.id, Player{post.number, post.claim});
        if (!post.number) unnumbered.insert(post.id);
        if (!fresh && it->second.number && post.number) it->second.number = std::max(*it->second.number, *post.number);
        it->second.claim = it->second.claim || post.claim;
    }
    for (const std::string& id : unnumbered) players[id].number = std::nullopt;
    std::vector<const std::string*> ids;
    std::vector<std::optional<std::int64_t>> numbers;
    std::string claims = "{";
    for (const auto& [id, player] : players) {
        ids.push_back(&id);
        numbers.push_back(player.number);
        claims += claims.size() > 1 ? "," : "";
        claims += player.claim ? "t" : "f";
    }
    claims += "}";
    const std::string idArray = TextArray(ids);
    const std::vector<Queued> statements = {
        {nullptr, "BEGIN", {}},
        {"lock_batch", nullptr, {Text(kLockSpace), Text(kSettleLock)}},
        {"batch_head", nullptr, {Text(tournament), Text(static_cast<std::int64_t>(posts.size()))}},
        {"lock_players", nullptr, {idArray}},
        {"read_players", nullptr, {Text(tournament), idArray, IntArray(numbers), Text(now), claims}},
    };
    std::vector<Result> results;
    bool ran = false;
    // A connection the database ended while it was idle shows only now; nothing of
    // the batch has happened, so it is taken up once on a new connection.
    for (int attempt = 0; attempt < 2 && !ran; ++attempt) {
        if (!Connect() || !PrepareAll()) return false;
        ran = RunPipeline(statements, results);
        if (!ran && conn_) return false;  // a statement failed on a live connection
    }
    if (!ran) return false;
    PGresult* head = results[2].get();
    for (int row = 0; row < PQntuples(head); ++row) reached_.push_back(ToInt(PQgetvalue(head, row, 1)));
    batchSettled_ = PQntuples(head) > 0 && PQgetvalue(head, 0, 0)[0] == 't';
    PGresult* r = results[4].get();
    if (PQntuples(r) != static_cast<int>(players.size())) {
        error_ = "the players' rows could not be read";
        return false;
    }
    for (int i = 0; i < PQntuples(r); ++i) {
        BatchRow& row = batch_[PQgetvalue(r, i, 0)];
        if (!PQgetisnull(r, i, 1)) {
            row.read = Ranking::Entry{PQgetvalue(r, i, 0), PQgetisnull(r, i, 3) ? std::string() : PQgetvalue(r, i, 3),
                                      ToInt(PQgetvalue(r, i, 1)), ToInt(PQgetvalue(r, i, 2))};
            row.score = row.read;
        }
        if (!PQgetisnull(r, i, 4)) {
            row.mark = PostMark{ToInt(PQgetvalue(r, i, 4)), ToInt(PQgetvalue(r, i, 5)), ToInt(PQgetvalue(r, i, 6))};
        }
        row.coins = ToInt(PQgetvalue(r, i, 7));
    }
    batchTournament_ = tournament;
    batchNow_ = now;
    batching_ = true;
    return true;
}

bool PgTournamentDb::Commit() {
    if (!batching_) return static_cast<bool>(RunFixed("COMMIT"));
    std::vector<const std::string*> playerIds, names, scoreIds, markIds;
    std::vector<std::optional<std::int64_t>> points, reached, markNumbers, markPoints, markRewards;
    for (const auto& [id, row] : batch_) {
        if (!row.score) continue;
        // The player's row as the store asks, and whenever the name differs from the
        // one read (another server may have renamed the player meanwhile).
        if (row.writePlayer || !row.read || row.read->name != row.score->name) {
            playerIds.push_back(&id);
            names.push_back(&row.score->name);
        }
        // A score the batch left as it was read (a post of no points, the same name)
        // is not written: the other servers have nothing new to read.
        if (!row.read || row.read->points != row.score->points || row.read->reached != row.score->reached ||
            row.read->name != row.score->name) {
            scoreIds.push_back(&id);
            points.emplace_back(row.score->points);
            reached.emplace_back(row.score->reached);
        }
        if (row.writeMark && row.mark) {
            markIds.push_back(&id);
            markNumbers.emplace_back(row.mark->number);
            markPoints.emplace_back(row.mark->points);
            markRewards.emplace_back(row.mark->reward);
        }
    }
    std::vector<Queued> statements;
    if (!playerIds.empty()) {
        statements.push_back({"insert_players", nullptr, {TextArray(playerIds), TextArray(names), Text(batchNow_)}});
    }
    if (!markIds.empty()) {
        statements.push_back(
            {"write_marks",
             nullptr,
             {TextArray(markIds), IntArray(markNumbers), IntArray(markPoints), IntArray(markRewards)}});
    }
    if (!scoreIds.empty()) {
        statements.push_back({"insert_scores",
                              nullptr,
                              {Text(batchTournament_), TextArray(scoreIds), IntArray(points), IntArray(reached)}});
    }
    statements.push_back({nullptr, "COMMIT", {}});
    std::vector<Result> results;
    const bool ok = RunPipeline(statements, results);
    ResetBatch();
    return ok;
}

void PgTournamentDb::Rollback() {
    ResetBatch();
    if (conn_ && PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) != PQTRANS_IDLE) {
        Result(PQexec(conn_, "ROLLBACK"));
    }
}

std::optional<std::vector<std::int64_t>> PgTournamentDb::Unsettled(std::int64_t before) {
    Result result = Run("unsettled", {Text(before)});
    if (!result) return std::nullopt;
    std::vector<std::int64_t> tournaments;
    for (int row = 0; row < PQntuples(result.get()); ++row)
        tournaments.push_back(ToInt(PQgetvalue(result.get(), row, 0)));
    return tournaments;
}

std::optional<std::vector<std::string>> PgTournamentDb::Leaders(std::int64_t tournament, std::size_t count) {
    Result result = Run("leaders", {Text(tournament), Text(static_cast<std::int64_t>(count))});
    if (!result) return std::nullopt;
    std::vector<std::string> top;
    for (int row = 0; row < PQntuples(result.get()); ++row) top.emplace_back(PQgetvalue(result.get(), row, 0));
    return top;
}

bool PgTournamentDb::Award(std::int64_t tournament, const std::string& player, std::int64_t place, std::int64_t coins) {
    return static_cast<bool>(Run("award", {Text(tournament), player, Text(place), Text(coins)}));
}

bool PgTournamentDb::MarkSettled(std::int64_t tournament, std::int64_t now) {
    return static_cast<bool>(Run("settle", {Text(tournament), Text(now)}));
}

std::optional<std::int64_t> PgTournamentDb::LastSettled() {
    if (!Connect()) return std::nullopt;
    Result result = RunFixed("SELECT COUNT(*), COALESCE(MAX(idx), 0) FROM tournaments");
    if (!result || PQntuples(result.get()) != 1) return std::nullopt;
    if (ToInt(PQgetvalue(result.get(), 0, 0)) == 0) return std::numeric_limits<std::int64_t>::min();
    return ToInt(PQgetvalue(result.get(), 0, 1));
}

std::optional<ScoreRead> PgTournamentDb::ReadScore(std::int64_t tournament, const std::string& player) {
    if (batching_) {
        const auto it = batch_.find(player);
        if (it == batch_.end()) {
            error_ = "a player outside the batch";
            return std::nullopt;
        }
        return ScoreRead{it->second.score, batchSettled_};
    }
    Result result = Run("read_score", {Text(tournament), player});
    if (!result || PQntuples(result.get()) != 1) return std::nullopt;
    PGresult* r = result.get();
    ScoreRead read;
    if (!PQgetisnull(r, 0, 0)) {
        read.score = Ranking::Entry{player, PQgetisnull(r, 0, 2) ? std::string() : PQgetvalue(r, 0, 2),
                                    ToInt(PQgetvalue(r, 0, 0)), ToInt(PQgetvalue(r, 0, 1))};
    }
    read.settled = PQgetvalue(r, 0, 3)[0] == 't';
    nextReached_ = ToInt(PQgetvalue(r, 0, 4));
    return read;
}

std::optional<std::int64_t> PgTournamentDb::NextReached() {
    if (batching_) {
        if (reached_.empty()) {
            error_ = "more totals than posts in the batch";
            return std::nullopt;
        }
        const std::int64_t next = reached_.front();
        reached_.pop_front();
        return next;
    }
    // Drawn from the shared sequence by ReadScore, in the same round trip.
    if (nextReached_ <= 0) return std::nullopt;
    return std::exchange(nextReached_, 0);
}

bool PgTournamentDb::WriteScore(std::int64_t tournament, const Ranking::Entry& entry, std::int64_t now, bool player) {
    if (batching_) {
        const auto it = batch_.find(entry.id);
        if (it == batch_.end()) {
            error_ = "a player outside the batch";
            return false;
        }
        it->second.score = entry;
        it->second.writePlayer = it->second.writePlayer || player;
        return true;
    }
    return static_cast<bool>(Run(
        "write_score", {Text(tournament), entry.id, entry.name, Text(entry.points), Text(now), Text(entry.reached)}));
}

std::optional<std::int64_t> PgTournamentDb::ClaimRewards(const std::string& player, std::int64_t now) {
    // A second transaction claiming the same rows waits for the first and then
    // finds them paid, so each reward is returned to exactly one caller.
    if (batching_) {
        const auto it = batch_.find(player);
        if (it == batch_.end()) {
            error_ = "a player outside the batch";
            return std::nullopt;
        }
        return std::exchange(it->second.coins, 0);
    }
    Result result = Run("claim_rewards", {Text(now), player});
    if (!result) return std::nullopt;
    std::int64_t coins = 0;
    for (int row = 0; row < PQntuples(result.get()); ++row) coins += ToInt(PQgetvalue(result.get(), row, 0));
    return coins;
}

std::optional<std::optional<PostMark>> PgTournamentDb::ReadPostMark(const std::string& player) {
    if (batching_) {
        const auto it = batch_.find(player);
        if (it == batch_.end()) {
            error_ = "a player outside the batch";
            return std::nullopt;
        }
        return it->second.mark;
    }
    Result result = Run("read_mark", {player});
    if (!result) return std::nullopt;
    std::optional<PostMark> mark;
    if (PQntuples(result.get()) == 1) {
        mark = PostMark{ToInt(PQgetvalue(result.get(), 0, 0)), ToInt(PQgetvalue(result.get(), 0, 1)),
                        ToInt(PQgetvalue(result.get(), 0, 2))};
    }
    return mark;
}

bool PgTournamentDb::WritePostMark(const std::string& player, const PostMark& mark) {
    if (batching_) {
        const auto it = batch_.find(player);
        if (it == batch_.end()) {
            error_ = "a player outside the batch";
            return false;
        }
        it->second.mark = mark;
        it->second.writeMark = true;
        return true;
    }
    return static_cast<bool>(Run("write_mark", {player, Text(mark.number), Text(mark.points), Text(mark.reward)}));
}

std::optional<RankAndTop> PgTournamentDb::ReadRankAndTop(std::int64_t tournament, const Ranking::Entry& entry,
                                                         std::size_t count) {
    Result result = Run("rank_top", {Text(tournament), Text(entry.points), Text(entry.reached),
                                     Text(static_cast<std::int64_t>(count))});
    if (!result) return std::nullopt;
    RankAndTop ranked;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        ranked.rank = ToInt(PQgetvalue(result.get(), row, 0));
        ranked.top.push_back({PQgetvalue(result.get(), row, 1), ToInt(PQgetvalue(result.get(), row, 2))});
    }
    return ranked;
}

std::optional<std::vector<Ranking::Entry>> PgTournamentDb::LoadRanking(std::int64_t tournament) {
    Result result = Run("load_ranking", {Text(tournament)});
    if (!result) return std::nullopt;
    std::vector<Ranking::Entry> entries;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        entries.push_back({PQgetvalue(result.get(), row, 0), PQgetvalue(result.get(), row, 1),
                           ToInt(PQgetvalue(result.get(), row, 2)), ToInt(PQgetvalue(result.get(), row, 3))});
    }
    return entries;
}

}  // namespace quorvel::server

namespace quorvel::server {

std::optional<std::vector<std::string>> PgTournamentDb::UnpaidPlayers() {
    Result result = Run("unpaid", {});
    if (!result) return std::nullopt;
    std::vector<std::string> players;
    players.reserve(static_cast<std::size_t>(PQntuples(result.get())));
    for (int row = 0; row < PQntuples(result.get()); ++row) players.emplace_back(PQgetvalue(result.get(), row, 0));
    return players;
}

std::optional<std::int64_t> PgTournamentDb::ChangeHorizon() {
    if (!Connect() || !PrepareAll()) return std::nullopt;
    Result result = Run("change_horizon", {});
    if (!result || PQntuples(result.get()) != 1) return std::nullopt;
    return ToInt(PQgetvalue(result.get(), 0, 0));
}

std::optional<ScoreChanges> PgTournamentDb::ChangesSince(std::int64_t tournament, std::int64_t horizon) {
    Result result;
    // A connection the database ended while idle fails its next statement: one more
    // try on a new connection, so that a server catches up as soon as it can.
    for (int attempt = 0; attempt < 2 && !result; ++attempt) {
        if (!Connect() || !PrepareAll()) return std::nullopt;
        result = Run("changes_since", {Text(horizon), Text(tournament)});
        if (!result && PQstatus(conn_) == CONNECTION_OK) return std::nullopt;
    }
    if (!result || PQntuples(result.get()) < 1) return std::nullopt;
    PGresult* r = result.get();
    ScoreChanges changes;
    changes.horizon = ToInt(PQgetvalue(r, 0, 0));
    changes.rows.reserve(static_cast<std::size_t>(PQntuples(r)));
    for (int row = 0; row < PQntuples(r); ++row) {
        if (PQgetisnull(r, row, 1)) continue;  // none changed
        changes.rows.push_back(
            {PQgetvalue(r, row, 1), PQgetvalue(r, row, 2), ToInt(PQgetvalue(r, row, 3)), ToInt(PQgetvalue(r, row, 4))});
    }
    return changes;
}

}  // namespace quorvel::server
