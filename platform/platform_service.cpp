/*
 * Keeps accounts, sessions, archives, scores and gift codes in one SQLite database. Open creates
 * the tables and hands the connection to a PlatformService, whose destructor closes it. Calls that
 * use the tables hold mutex_ until they return, so a write and the sqlite3_changes or read-back
 * that follows it cannot be split by another thread. Statements go through Stmt, and the Read
 * helpers turn rows into structs by column position. Boards are filled with made-up rivals the
 * first time they are used.
 */
#include "platform/platform_service.hpp"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/base/codec.hpp"
#include "engine/base/wall_clock.hpp"

namespace platform {

namespace {

// One prepared statement; values are always bound, never spliced into the text.
class Stmt {
  public:
    // A statement that fails to prepare leaves s_ null; Step and Run test for that and return
    // false.
    Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
    // Finalizing ends the statement and lets go of its locks; on a null pointer it does nothing.
    ~Stmt() { sqlite3_finalize(s_); }
    // A copy would finalize the same handle twice.
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    // Parameters count from 1. SQLITE_TRANSIENT makes SQLite take its own copy, which is what
    // allows temporaries such as IdFrom(...) to be bound. Returning *this lets calls be chained.
    Stmt& Bind(int i, const std::string& v) {
        sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // Bound as a blob, so that length(bytes) in SQL counts bytes; for text it would count
    // characters and stop at a zero byte.
    Stmt& Blob(int i, const std::string& v) {
        sqlite3_bind_blob(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& Bind(int i, std::int64_t v) {
        sqlite3_bind_int64(s_, i, v);
        return *this;
    }
    // For queries: true for each row. False means no more rows or an error, and the two are not
    // told apart.
    bool Step() { return s_ && sqlite3_step(s_) == SQLITE_ROW; }
    // For statements that return no rows: true only if the statement ran to its end.
    bool Run() { return s_ && sqlite3_step(s_) == SQLITE_DONE; }
    // Columns count from 0, unlike parameters. Reading by pointer and length keeps zero bytes, so
    // this serves for file contents as well as text. NULL and empty values both become "".
    std::string Text(int c) const {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_blob(s_, c));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s_, c))) : std::string();
    }
    std::int64_t Int(int c) const { return sqlite3_column_int64(s_, c); }
    bool Null(int c) const { return sqlite3_column_type(s_, c) == SQLITE_NULL; }

  private:
    sqlite3_stmt* s_ = nullptr;
};

// Run at every Open, so each statement must be harmless when its table exists. The keys carry
// rules the code relies on: one account per name, one score per player and board, one redemption
// per character and code, and one use of a nonce at a given time.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts(open_id TEXT PRIMARY KEY, union_id TEXT NOT NULL, name TEXT NOT NULL UNIQUE,
  adult INTEGER NOT NULL DEFAULT 1, forum_unread INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sessions(token TEXT PRIMARY KEY, open_id TEXT NOT NULL, created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS archives(archive_id TEXT PRIMARY KEY, file_id TEXT NOT NULL, open_id TEXT NOT NULL,
  name TEXT, summary TEXT, extra TEXT, play_time INTEGER, bytes BLOB, sha256 TEXT,
  created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS scores(board TEXT NOT NULL, open_id TEXT NOT NULL, score INTEGER NOT NULL,
  submitted_at INTEGER NOT NULL, PRIMARY KEY(board, open_id));
CREATE TABLE IF NOT EXISTS seeded_boards(board TEXT PRIMARY KEY);
CREATE TABLE IF NOT EXISTS gift_codes(code TEXT PRIMARY KEY, rewards TEXT NOT NULL, expires_at INTEGER NOT NULL,
  max_uses INTEGER NOT NULL, uses INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS redemptions(code TEXT NOT NULL, character_id TEXT NOT NULL, at INTEGER NOT NULL,
  PRIMARY KEY(code, character_id));
CREATE TABLE IF NOT EXISTS nonces(client_id TEXT NOT NULL, nonce TEXT NOT NULL, timestamp INTEGER NOT NULL,
  PRIMARY KEY(client_id, nonce, timestamp));
)sql";

std::int64_t Now() { return engine::WallClock::UnixSeconds(); }

// Two hex digits a byte: 8 bytes give 16 characters, 24 give 48. The buffer holds two digits and
// the closing zero.
std::string RandomHex(int bytes) {
    std::vector<unsigned char> b(static_cast<std::size_t>(bytes));
    RAND_bytes(b.data(), bytes);
    std::string out;
    char buf[3];
    for (unsigned char c : b) {
        std::snprintf(buf, sizeof buf, "%02x", c);
        out += buf;
    }
    return out;
}

// Identifiers derived from the name, so the same name is the same player on every platform dir.
std::string IdFrom(std::string_view prefix, const std::string& name) {
    // The prefix goes into the hash as well as in front, so the "o" and "u" ids of one name differ
    // in their digits too. Each is the prefix and 24 hex digits. A change here would give existing
    // names new ids.
    return std::string(prefix) + PlatformService::Sha256Hex(std::string(prefix) + name).substr(0, 24);
}

// Expects open_id, union_id, name, adult in that order; a query that feeds it must select them so.
// The avatar is not stored but formed from the id.
Account ReadAccount(const Stmt& s) {
    Account a;
    a.openId = s.Text(0);
    a.unionId = s.Text(1);
    a.name = s.Text(2);
    a.adult = s.Int(3) != 0;
    a.avatarUrl = "avatar://" + a.openId;
    return a;
}

// The column numbers follow kArchiveColumns, and the two must be changed together.
Archive ReadArchive(const Stmt& s) {
    Archive a;
    a.archiveId = s.Text(0);
    a.fileId = s.Text(1);
    a.name = s.Text(2);
    a.summary = s.Text(3);
    a.extra = s.Text(4);
    a.playTime = s.Int(5);
    a.fileSize = s.Int(6);
    a.createdAt = s.Int(7);
    a.updatedAt = s.Int(8);
    return a;
}

// The shared start of the archive queries; callers append their WHERE after the closing space. It
// selects length(bytes) instead of the contents, so a listing does not hand back the files
// themselves.
constexpr const char* kArchiveColumns =
    "SELECT archive_id, file_id, name, summary, extra, play_time, length(bytes), created_at, updated_at "
    "FROM archives ";

PlatformError Err(int code, std::string message) { return PlatformError{code, std::move(message)}; }

// The error in the body can be finer than the HTTP status: an expired and an exhausted code both
// answer 410, but with 41001 and 41002.
std::string GiftFailure(int error, const char* message) {
    return nlohmann::json{{"error", error}, {"message", message}}.dump();
}

}  // namespace

// EVP_Digest sets n to the digest length, 32 bytes for SHA-256, so the result is 64 lower-case hex
// digits.
std::string PlatformService::Sha256Hex(const std::string& bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), md, &n, EVP_sha256(), nullptr);
    std::string out;
    char buf[3];
    for (unsigned int i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", md[i]);
        out += buf;
    }
    return out;
}

std::unique_ptr<PlatformService> PlatformService::Open(const std::string& path, std::string* error) {
    sqlite3* db = nullptr;
    // FULLMUTEX has SQLite guard the connection itself, as calls may come from several threads.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // SQLite may hand out a handle even when opening fails. The message belongs to it, so it
        // is copied before the close, and the close is needed to free it.
        if (error) *error = db ? sqlite3_errmsg(db) : "cannot open the database";
        sqlite3_close(db);
        return nullptr;
    }
    // If another connection holds a lock, a statement waits up to 2 seconds before it fails as
    // busy.
    sqlite3_busy_timeout(db, 2000);
    // The platform keeps its journal beside the database; a crash loses at most the last call.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    char* msg = nullptr;
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, &msg) != SQLITE_OK) {
        // SQLite allocates msg; it is copied here and must then be released with sqlite3_free.
        if (error) *error = msg ? msg : "cannot create the tables";
        sqlite3_free(msg);
        sqlite3_close(db);
        return nullptr;
    }
    // From here the new object owns the connection.
    return std::unique_ptr<PlatformService>(new PlatformService(db));
}

// sqlite3_close refuses while statements are open. Each Stmt is local to a call, so none is left
// once the calls have returned.
PlatformService::~PlatformService() { sqlite3_close(db_); }

Result<PlatformService::Session> PlatformService::SignIn(const std::string& rawName) {
    std::lock_guard lock(mutex_);
    // Cut to 32 bytes, not characters, before the ids are derived: longer names that agree in
    // their first 32 bytes are the same account.
    std::string name = rawName.substr(0, 32);
    if (name.empty()) return Err(errors::kInvalid, "empty name");
    {
        // Signing in with a new name creates the account. For a known name the insert is ignored
        // and the stored row stays as it is, which still counts as a finished run.
        Stmt s(
            db_,
            "INSERT OR IGNORE INTO accounts(open_id, union_id, name, adult, created_at) VALUES(?,?,?,1,?)");
        s.Bind(1, IdFrom("o", name)).Bind(2, IdFrom("u", name)).Bind(3, name).Bind(4, Now());
        if (!s.Run()) return Err(errors::kInvalid, sqlite3_errmsg(db_));
    }
    // Read back instead of built from the input, because an existing account may hold another
    // adult value than the 1 inserted above.
    Stmt q(db_, "SELECT open_id, union_id, name, adult FROM accounts WHERE name = ?");
    q.Bind(1, name);
    if (!q.Step()) return Err(errors::kInvalid, "no such account");
    // Each sign-in gets a token of its own and leaves the player's other sessions in place.
    Session session{ReadAccount(q), RandomHex(24)};
    Stmt ins(db_, "INSERT INTO sessions(token, open_id, created_at) VALUES(?,?,?)");
    ins.Bind(1, session.token).Bind(2, session.account.openId).Bind(3, Now());
    if (!ins.Run()) return Err(errors::kInvalid, sqlite3_errmsg(db_));
    return session;
}

std::optional<Account> PlatformService::AccountForToken(const std::string& token) {
    std::lock_guard lock(mutex_);
    if (token.empty()) return std::nullopt;
    // The join means that a session without a matching account row counts as not logged in.
    Stmt q(db_,
           "SELECT a.open_id, a.union_id, a.name, a.adult FROM sessions s JOIN accounts a ON a.open_id = "
           "s.open_id "
           "WHERE s.token = ?");
    q.Bind(1, token);
    if (!q.Step()) return std::nullopt;
    return ReadAccount(q);
}

std::optional<Account> PlatformService::AccountByOpenId(const std::string& openId) {
    std::lock_guard lock(mutex_);
    Stmt q(db_, "SELECT open_id, union_id, name, adult FROM accounts WHERE open_id = ?");
    q.Bind(1, openId);
    if (!q.Step()) return std::nullopt;
    return ReadAccount(q);
}

void PlatformService::EndSession(const std::string& token) {
    std::lock_guard lock(mutex_);
    // The temporary Stmt lives to the end of the line, long enough to bind and run. An unknown
    // token deletes nothing and is no error.
    Stmt(db_, "DELETE FROM sessions WHERE token = ?").Bind(1, token).Run();
}

Result<std::vector<Archive>> PlatformService::ListArchives(const std::string& openId) {
    std::lock_guard lock(mutex_);
    // Times are in whole seconds, so archive_id settles the order of archives made in the same
    // second. The joined string lives until the statement is prepared, which is all c_str() needs.
    Stmt q(db_, (std::string(kArchiveColumns) + "WHERE open_id = ? ORDER BY created_at, archive_id").c_str());
    q.Bind(1, openId);
    std::vector<Archive> out;
    while (q.Step()) out.push_back(ReadArchive(q));
    return out;
}

Result<Archive> PlatformService::CreateArchive(const std::string& openId, const ArchiveMeta& meta,
                                               const std::string& bytes) {
    std::lock_guard lock(mutex_);
    const std::string id = RandomHex(8), file = RandomHex(8);
    Stmt s(
        db_,
        "INSERT INTO archives(archive_id, file_id, open_id, name, summary, extra, play_time, bytes, sha256, "
        "created_at, updated_at) VALUES(?,?,?,?,?,?,?,?,?,?,?)");
    s.Bind(1, id).Bind(2, file).Bind(3, openId).Bind(4, meta.name).Bind(5, meta.summary).Bind(6, meta.extra);
    s.Bind(7, meta.playTime).Blob(8, bytes).Bind(9, Sha256Hex(bytes)).Bind(10, Now()).Bind(11, Now());
    if (!s.Run()) return Err(errors::kInvalid, sqlite3_errmsg(db_));
    // Reading the row back gives the caller the same fields a listing would, with the size worked
    // out by SQLite.
    Stmt q(db_, (std::string(kArchiveColumns) + "WHERE archive_id = ?").c_str());
    q.Bind(1, id);
    if (!q.Step()) return Err(errors::kNotFound, "archive vanished");
    return ReadArchive(q);
}

Result<Archive> PlatformService::UpdateArchive(const std::string& openId, const std::string& archiveId,
                                               const ArchiveMeta& meta, const std::string& bytes) {
    std::lock_guard lock(mutex_);
    // Every update gives the file a new id. A fetch with the id from an older listing then finds
    // nothing, instead of returning contents that do not belong to that listing.
    const std::string file = RandomHex(8);
    Stmt s(db_,
           "UPDATE archives SET file_id = ?, name = ?, summary = ?, extra = ?, play_time = ?, bytes = ?, "
           "sha256 = ?, "
           "updated_at = ? WHERE archive_id = ? AND open_id = ?");
    s.Bind(1, file).Bind(2, meta.name).Bind(3, meta.summary).Bind(4, meta.extra).Bind(5, meta.playTime);
    s.Blob(6, bytes).Bind(7, Sha256Hex(bytes)).Bind(8, Now()).Bind(9, archiveId).Bind(10, openId);
    if (!s.Run()) return Err(errors::kInvalid, sqlite3_errmsg(db_));
    // No row changed means that the archive does not exist or belongs to another player; the
    // caller gets the same answer for both. A row rewritten with equal values still counts as
    // changed.
    if (sqlite3_changes(db_) == 0) return Err(errors::kNotFound, "no such archive");
    Stmt q(db_, (std::string(kArchiveColumns) + "WHERE archive_id = ?").c_str());
    q.Bind(1, archiveId);
    if (!q.Step()) return Err(errors::kNotFound, "archive vanished");
    return ReadArchive(q);
}

Result<Done> PlatformService::DeleteArchive(const std::string& openId, const std::string& archiveId) {
    std::lock_guard lock(mutex_);
    Stmt s(db_, "DELETE FROM archives WHERE archive_id = ? AND open_id = ?");
    s.Bind(1, archiveId).Bind(2, openId);
    if (!s.Run()) return Err(errors::kInvalid, sqlite3_errmsg(db_));
    // Deleting the same archive twice ends here the second time.
    if (sqlite3_changes(db_) == 0) return Err(errors::kNotFound, "no such archive");
    return Done{};
}

Result<PlatformService::FileBytes> PlatformService::FetchArchiveFile(const std::string& openId,
                                                                     const std::string& archiveId,
                                                                     const std::string& fileId) {
    std::lock_guard lock(mutex_);
    // All three ids must match, so neither another player's archive nor a replaced file can be
    // read.
    Stmt q(db_, "SELECT bytes, sha256 FROM archives WHERE archive_id = ? AND file_id = ? AND open_id = ?");
    q.Bind(1, archiveId).Bind(2, fileId).Bind(3, openId);
    if (!q.Step()) return Err(errors::kNotFound, "no such archive file");
    return FileBytes{q.Text(0), q.Text(1)};
}

// The caller must hold mutex_: nothing is locked here, and sqlite3_changes has to refer to the
// insert just made.
void PlatformService::SeedBoard(const std::string& board) {
    Stmt seen(db_, "INSERT OR IGNORE INTO seeded_boards(board) VALUES(?)");
    seen.Bind(1, board);
    seen.Run();
    // The first call for a board inserts one row and goes on; later calls insert none and stop
    // here, so the rivals are added once.
    if (sqlite3_changes(db_) == 0) return;
    // Fifty rivals with names and scores that follow from the board alone.
    static const char* kFamily[] = {"林", "陈", "周", "吴", "沈", "顾", "许", "苏", "叶", "白"};
    static const char* kGiven[] = {"守夜人", "拾遗", "青灯", "归尘", "观星"};
    for (int i = 0; i < 50; ++i) {
        // The number at the end keeps all fifty names distinct: i = 0 gives 林守夜人1, i = 13 gives
        // 吴拾遗14.
        std::string name = std::string(kFamily[i % 10]) + kGiven[(i / 10) % 5] + std::to_string(i + 1);
        // The names are the same for every board, so from the second board on these accounts
        // already exist and the insert is ignored.
        Stmt a(
            db_,
            "INSERT OR IGNORE INTO accounts(open_id, union_id, name, adult, created_at) VALUES(?,?,?,1,0)");
        a.Bind(1, IdFrom("o", name)).Bind(2, IdFrom("u", name)).Bind(3, name);
        a.Run();
        const std::string h = Sha256Hex(board + "/" + name);
        // Six hex digits stay below 2^24, so stoul cannot overflow. The first ten rivals get 1 to
        // 400, the others 1 to 120: a hash starting with 0003e8 is 1000, which gives 1000 % 400 +
        // 1 = 201 or 1000 % 120 + 1 = 41.
        std::int64_t score =
            1 + static_cast<std::int64_t>(std::stoul(h.substr(0, 6), nullptr, 16) % (i < 10 ? 400 : 120));
        Stmt s(db_, "INSERT OR IGNORE INTO scores(board, open_id, score, submitted_at) VALUES(?,?,?,0)");
        s.Bind(1, board).Bind(2, IdFrom("o", name)).Bind(3, score);
        s.Run();
    }
}

Result<Done> PlatformService::SubmitScore(const std::string& board, const std::string& openId,
                                          std::int64_t score) {
    std::lock_guard lock(mutex_);
    if (board.empty()) return Err(errors::kInvalid, "no board");
    // Seeding before the write means that a player who is first on a board is ranked among the
    // rivals at once.
    SeedBoard(board);
    // One row per player and board: a second submit updates it and keeps the higher score. After
    // 300, a submit of 200 leaves 300 but still moves submitted_at.
    Stmt s(db_,
           "INSERT INTO scores(board, open_id, score, submitted_at) VALUES(?,?,?,?) "
           "ON CONFLICT(board, open_id) DO UPDATE SET score = max(score, excluded.score), "
           "submitted_at = excluded.submitted_at");
    s.Bind(1, board).Bind(2, openId).Bind(3, score).Bind(4, Now());
    if (!s.Run()) return Err(errors::kInvalid, sqlite3_errmsg(db_));
    return Done{};
}

namespace {
// The rank is one more than the number of better rows, and equal scores are ordered by open_id.
// Scores of 300, 200 and 200 therefore rank 1, 2 and 3, with no shared places. LoadScores sorts by
// the same two keys, so ranks and positions agree.
constexpr const char* kRanked =
    "SELECT s.score, s.submitted_at, a.name, a.open_id, "
    "(SELECT count(*) FROM scores t WHERE t.board = s.board AND (t.score > s.score OR "
    "(t.score = s.score AND t.open_id < s.open_id))) + 1 AS rank "
    "FROM scores s JOIN accounts a ON a.open_id = s.open_id WHERE s.board = ? ";

// Reads the columns in the order kRanked selects them.
ScoreRecord ReadScore(const Stmt& q) {
    ScoreRecord r;
    r.score = q.Int(0);
    r.submittedAt = q.Int(1);
    r.name = q.Text(2);
    r.openId = q.Text(3);
    r.rank = static_cast<int>(q.Int(4));
    r.avatarUrl = "avatar://" + r.openId;
    return r;
}
}  // namespace

Result<std::optional<ScoreRecord>> PlatformService::OwnScore(const std::string& board,
                                                             const std::string& openId) {
    std::lock_guard lock(mutex_);
    // Reading seeds too, so a board has its rivals even before anyone submits a score.
    SeedBoard(board);
    Stmt q(db_, (std::string(kRanked) + "AND s.open_id = ?").c_str());
    q.Bind(1, board).Bind(2, openId);
    // No row is not a failure: the result is Ok and holds an empty optional.
    if (!q.Step()) return std::optional<ScoreRecord>{};
    return std::optional<ScoreRecord>{ReadScore(q)};
}

Result<ScorePage> PlatformService::LoadScores(const std::string& board,
                                              const std::optional<std::string>& pageToken, int pageSize) {
    std::lock_guard lock(mutex_);
    SeedBoard(board);
    std::int64_t offset = 0;
    // The page token is simply the offset of the next row in decimal. stoll throws for text that
    // is not a number or does not fit, and both end as a bad token.
    if (pageToken) {
        try {
            offset = std::stoll(*pageToken);
        } catch (...) {
            return Err(errors::kInvalid, "bad page token");
        }
        if (offset < 0) return Err(errors::kInvalid, "bad page token");
    }
    // Keeps the limit between 1 and 100 whatever the caller asks for.
    pageSize = std::clamp(pageSize, 1, 100);
    Stmt q(db_, (std::string(kRanked) + "ORDER BY s.score DESC, s.open_id LIMIT ? OFFSET ?").c_str());
    // Asks for one row more than the page holds, to learn whether another page follows without a
    // second query.
    q.Bind(1, board).Bind(2, static_cast<std::int64_t>(pageSize + 1)).Bind(3, offset);
    ScorePage page;
    while (q.Step()) page.scores.push_back(ReadScore(q));
    // The extra row is dropped and only signals more. With 50 rows and a page size of 20, offset 0
    // reads 21 and gives the token "20"; offset 40 reads 10 and gives none.
    if (static_cast<int>(page.scores.size()) > pageSize) {
        page.scores.pop_back();
        page.nextPageToken = std::to_string(offset + pageSize);
    }
    return page;
}

int PlatformService::ForumUnread(const std::string& openId) {
    std::lock_guard lock(mutex_);
    Stmt q(db_, "SELECT forum_unread FROM accounts WHERE open_id = ?");
    q.Bind(1, openId);
    // An unknown player has 0 unread.
    return q.Step() ? static_cast<int>(q.Int(0)) : 0;
}

void PlatformService::SetForumUnread(const std::string& openId, int count) {
    std::lock_guard lock(mutex_);
    // Negative counts are stored as 0; an unknown player changes nothing.
    Stmt(db_, "UPDATE accounts SET forum_unread = ? WHERE open_id = ?")
        .Bind(1, static_cast<std::int64_t>(std::max(0, count)))
        .Bind(2, openId)
        .Run();
}

void PlatformService::SetForumUnreadForAll(int count) {
    std::lock_guard lock(mutex_);
    // Without a WHERE this reaches every account, the seeded rivals included.
    Stmt(db_, "UPDATE accounts SET forum_unread = ?")
        .Bind(1, static_cast<std::int64_t>(std::max(0, count)))
        .Run();
}

void PlatformService::AddGiftCode(const std::string& code, const std::string& rewardsJson,
                                  std::int64_t expiresAt, int maxUses) {
    std::lock_guard lock(mutex_);
    // Adding an existing code again replaces it and sets its uses back to 0. Its redemptions stay,
    // so characters that have had it are still refused.
    Stmt s(db_,
           "INSERT OR REPLACE INTO gift_codes(code, rewards, expires_at, max_uses, uses) VALUES(?,?,?,?,0)");
    s.Bind(1, code).Bind(2, rewardsJson).Bind(3, expiresAt).Bind(4, static_cast<std::int64_t>(maxUses));
    s.Run();
}

// Checks run from form to signature to age before the database is touched, then the nonce is
// spent, and only then is the code looked up. A request refused in the first three steps therefore
// leaves no trace.
PlatformService::HttpReply PlatformService::RedeemGiftCode(const std::string& requestBody,
                                                           const std::string& clientId) {
    nlohmann::json req = nlohmann::json::parse(requestBody, nullptr, false);
    if (!req.is_object()) return {400, GiftFailure(400, "bad request")};
    // Missing fields and fields that are not strings both become "", so the emptiness checks below
    // cover the two cases.
    auto text = [&](const char* k) {
        auto it = req.find(k);
        return it != req.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const std::string client = text("client_id"), code = text("gift_code"), character = text("character_id"),
                      nonce = text("nonce_str"), sign = text("sign");
    auto ts = req.find("timestamp");
    if (ts == req.end() || !ts->is_number_integer()) return {400, GiftFailure(400, "bad request")};
    const std::int64_t timestamp = ts->get<std::int64_t>();
    if (client != clientId || character.empty() || code.empty() || nonce.empty())
        return {400, GiftFailure(400, "bad request")};
    // The signed text is timestamp, nonce and client id joined without separators: 1700000000,
    // "ab" and "c" are hashed as "1700000000abc". The timestamp is written out again from its
    // parsed number, so the sender must sign its plain decimal form.
    if (engine::codec::Sha1Hex(std::to_string(timestamp) + nonce + client) != sign)
        return {403, GiftFailure(403, "bad signature")};
    // The clocks may differ by up to 300 seconds either way; 300 still passes, 301 does not.
    if (std::llabs(Now() - timestamp) > 300) return {403, GiftFailure(403, "stale request")};

    std::lock_guard lock(mutex_);
    // A signed request is good once: a replay of the same nonce and time is refused.
    Stmt n(db_, "INSERT OR IGNORE INTO nonces(client_id, nonce, timestamp) VALUES(?,?,?)");
    n.Bind(1, client).Bind(2, nonce).Bind(3, timestamp);
    n.Run();
    // No row added means that this nonce and time were seen before. They stay spent even if the
    // code turns out unknown or expired, so a client that tries again must sign a new request.
    if (sqlite3_changes(db_) == 0) return {403, GiftFailure(403, "replayed request")};

    Stmt q(db_, "SELECT rewards, expires_at, max_uses, uses FROM gift_codes WHERE code = ?");
    q.Bind(1, code);
    if (!q.Step()) return {404, GiftFailure(40401, "gift code not found")};
    const std::string rewards = q.Text(0);
    const std::int64_t expires = q.Int(1), maxUses = q.Int(2), uses = q.Int(3);
    // An expiry of 0 or below means that the code does not expire; in the second of the expiry
    // itself it is still valid.
    if (expires > 0 && Now() > expires) return {410, GiftFailure(41001, "gift code expired")};
    // Asked before the use limit, so a character that has had the code hears "already used" even
    // when the code has since run out.
    Stmt used(db_, "SELECT 1 FROM redemptions WHERE code = ? AND character_id = ?");
    used.Bind(1, code).Bind(2, character);
    if (used.Step()) return {409, GiftFailure(40901, "gift code already used")};
    // A limit of 0 or below means no limit.
    if (maxUses > 0 && uses >= maxUses) return {410, GiftFailure(41002, "gift code exhausted")};
    // The redemption stops this character from using the code again, and the counter below feeds
    // the limit for everyone. Both are written under the lock taken above, so no other call on
    // this service can slip in after the checks.
    Stmt r(db_, "INSERT INTO redemptions(code, character_id, at) VALUES(?,?,?)");
    r.Bind(1, code).Bind(2, character).Bind(3, Now());
    r.Run();
    Stmt u(db_, "UPDATE gift_codes SET uses = uses + 1 WHERE code = ?");
    u.Bind(1, code);
    u.Run();
    nlohmann::json content = nlohmann::json::parse(rewards, nullptr, false);
    // content_obj is an array in every success reply; stored rewards that do not parse as one are
    // sent as an empty list.
    if (!content.is_array()) content = nlohmann::json::array();
    return {200, nlohmann::json{{"success", true}, {"error", 0}, {"content_obj", content}}.dump()};
}

}  // namespace platform
