/*
 * Wraps SQLite for the store. A Database keeps a bounded pool of Connections handed out as Leases.
 * Each Connection caches its prepared statements by SQL text and lends them as Statements that
 * reset when they go out of scope. Transaction rolls back unless committed. Every failure becomes
 * a StoreError carrying the extended SQLite code, and migrate brings the schema up to the newest
 * version.
 */
#include "store/database.hpp"

#include "util/text.hpp"

namespace tizavel::store {

namespace {

// fold(text): the search folding of util/text (case and accents), so that
// queries can match stored texts without a stored key.
void sql_fold(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // The text is fetched before its byte count so that the count matches the converted text; a NULL
  // argument gives a NULL result.
  auto p = sqlite3_value_text(argv[0]);
  if (!p) {
    sqlite3_result_null(ctx);
    return;
  }
  auto n = static_cast<std::size_t>(sqlite3_value_bytes(argv[0]));
  auto folded = text::fold({reinterpret_cast<const char*>(p), n});
  // SQLITE_TRANSIENT makes SQLite copy the result, because `folded` is destroyed on return.
  sqlite3_result_text64(ctx, folded.data(), folded.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

[[noreturn]] void fail(sqlite3* db, int rc, const std::string& context) {
  throw StoreError(context + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)),
                   db ? sqlite3_extended_errcode(db) : rc);
}

}  // namespace

Statement::~Statement() {
  // Cached handles are reset, not finalized, because the connection owns them; a moved-from
  // Statement holds null and is skipped.
  if (stmt_) {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
}

Statement& Statement::bind(int index, std::int64_t value) {
  int rc = sqlite3_bind_int64(stmt_, index, value);
  if (rc != SQLITE_OK) fail(db_, rc, "bind");
  return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
  int rc =
      sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (rc != SQLITE_OK) fail(db_, rc, "bind");
  return *this;
}

Statement& Statement::bind(int index, std::nullptr_t) {
  int rc = sqlite3_bind_null(stmt_, index);
  if (rc != SQLITE_OK) fail(db_, rc, "bind");
  return *this;
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  fail(db_, rc, "step");
}

int Statement::run() {
  while (step()) {
  }
  // Counts the rows changed by the last completed INSERT, UPDATE or DELETE on this connection.
  int changes = sqlite3_changes(db_);
  sqlite3_reset(stmt_);  // ready to be bound and run again
  return changes;
}

std::string Statement::text(int col) const {
  auto p = sqlite3_column_text(stmt_, col);
  if (!p) return {};
  return std::string(reinterpret_cast<const char*>(p),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)));
}

Connection::Connection(const std::filesystem::path& path) {
  int rc =
      sqlite3_open_v2(path.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    // SQLite may allocate a handle even when opening fails, so it is closed before throwing.
    sqlite3_close(db_);
    db_ = nullptr;
    throw StoreError("cannot open database " + path.string() + ": " + msg, rc);
  }
  sqlite3_busy_timeout(db_, 5000);
  sqlite3_create_function_v2(db_, "fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                             nullptr, sql_fold, nullptr, nullptr, nullptr);
  exec("PRAGMA journal_mode=WAL");
  exec("PRAGMA synchronous=NORMAL");
  // Foreign keys are set per connection and are off by default; the ON DELETE CASCADE clauses that
  // delete_course relies on need this.
  exec("PRAGMA foreign_keys=ON");
  exec("PRAGMA temp_store=MEMORY");
  // A negative cache size is in KiB, about 8 MB per connection; the mmap size allows up to 256 MiB
  // to be mapped.
  exec("PRAGMA cache_size=-8000");
  exec("PRAGMA mmap_size=268435456");
}

Connection::~Connection() {
  for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

Statement Connection::prepare(const std::string& sql) {
  auto it = cache_.find(sql);
  // The cache key is the exact SQL text, so two live Statements made from identical text share one
  // handle and must not be stepped at the same time.
  if (it != cache_.end()) return Statement(db_, it->second);
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()),
                              SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  if (rc != SQLITE_OK) fail(db_, rc, "prepare");
  cache_.emplace(sql, stmt);
  return Statement(db_, stmt);
}

void Connection::exec(const std::string& sql) {
  char* err = nullptr;
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string msg = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    throw StoreError(msg, sqlite3_extended_errcode(db_));
  }
}

Transaction::Transaction(Connection& c, Kind kind) : c_(c) {
  c_.exec(kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN");
}

Transaction::~Transaction() {
  if (open_) {
    try {
      c_.exec("ROLLBACK");
    } catch (...) {
      // The transaction is gone already (SQLite rolls back on some errors).
    }
  }
}

void Transaction::commit() {
  // open_ is cleared only after COMMIT succeeds; if COMMIT throws, the destructor still rolls
  // back.
  c_.exec("COMMIT");
  open_ = false;
}

Database::Database(std::filesystem::path path, std::size_t pool_size)
    : path_(std::move(path)), pool_size_(pool_size < 1 ? 1 : pool_size) {
  // Memory statistics take a process-wide lock on every allocation; the
  // server does not read them. Only possible before SQLite's first use.
  static const bool configured = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
  }();
  (void)configured;
  // Opening one connection now reports a bad path at start, not at the first request.
  idle_.push_back(std::make_unique<Connection>(path_));
  // created_ counts every connection that is open or being opened, leased or idle; acquire caps it
  // at pool_size_, which is at least 1.
  created_ = 1;
}

Database::Lease::~Lease() {
  if (c_) db_->give_back(std::move(c_));
}

Database::Lease Database::acquire() {
  std::unique_lock lock(mutex_);
  while (idle_.empty()) {
    if (created_ < pool_size_) {
      // The slot is reserved under the lock and the slow open runs outside it; a failed open gives
      // the slot back before rethrowing.
      ++created_;
      lock.unlock();
      try {
        return Lease(*this, std::make_unique<Connection>(path_));
      } catch (...) {
        std::lock_guard relock(mutex_);
        --created_;
        throw;
      }
    }
    available_.wait(lock);
  }
  auto c = std::move(idle_.back());
  idle_.pop_back();
  return Lease(*this, std::move(c));
}

void Database::give_back(std::unique_ptr<Connection> c) {
  {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(c));
  }
  available_.notify_one();
}

void Database::migrate() {
  auto c = acquire();
  int current = 0;
  {
    auto st = c->prepare("PRAGMA user_version");
    if (st.step()) current = static_cast<int>(st.int64(0));
  }
  const auto& all = migrations();
  int newest = all.empty() ? 0 : all.back().version;
  if (current > newest) {
    throw StoreError("the database has schema version " + std::to_string(current) +
                         ", newer than this server knows (" + std::to_string(newest) + ")",
                     SQLITE_ERROR);
  }
  for (const auto& m : all) {
    if (m.version <= current) continue;
    // Each migration commits together with its version bump, so a failure leaves user_version at
    // the last complete step; for example, from version 1 only versions 2 and 3 run.
    Transaction tx(*c);
    c->exec(m.sql);
    c->exec("PRAGMA user_version=" + std::to_string(m.version));
    tx.commit();
  }
}

}  // namespace tizavel::store
