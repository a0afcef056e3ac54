/*
 * Keeps string preferences in one SQLite table, with the connection db_ as the state that the
 * operations depend on. The constructor opens the file, checks its schema, and only then sets the
 * journal mode and creates the table; a failure on the way leaves db_ null, after which lookups
 * report Failed and writes return false. Lookup and Write each prepare, bind and step one
 * statement, and Set and Delete only supply the SQL. A failed read or write is logged but leaves
 * the connection open.
 */
#include "engine/storage/PreferenceStore.h"

#include <sqlite3.h>

#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {

namespace {

// Finalizes the statement however the function returns.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    // Finalizing a null statement does nothing, so a failed prepare needs no case of its own.
    ~Statement() { sqlite3_finalize(stmt); }
};

// Parameter indexes start at 1. The length is passed because a string_view need not end in a null
// character, and SQLITE_TRANSIENT makes SQLite copy the bytes, so the text only has to live
// through this call.
bool Bind(sqlite3_stmt* stmt, int index, std::string_view text) {
    return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()),
                             SQLITE_TRANSIENT) == SQLITE_OK;
}

}  // namespace

std::filesystem::path PreferenceStore::DefaultFile() {
    return Paths::DataDir() / FILE_NAME;
}

void PreferenceStore::InstallAsDefault() {
    // DefaultFile is called when the factory runs, not here, so the data folder is the one in
    // force when the store is opened.
    Preferences::SetDefaultFactory([] { return std::make_unique<PreferenceStore>(DefaultFile()); });
}

PreferenceStore::PreferenceStore(std::filesystem::path file, Access access)
    : file_(std::move(file)) {
    const bool readOnly = access == Access::ReadOnly;
    std::error_code ec;
    // A bare file name has no parent to create, and a read-only open must create nothing. In both
    // cases ec stays clear.
    if (!readOnly && file_.has_parent_path())
        std::filesystem::create_directories(file_.parent_path(), ec);
    if (ec) {
        log::Error("preference store {}: cannot create its folder: {}", file_.string(),
                   ec.message());
        return;
    }
    int rc = sqlite3_open_v2(
        file_.c_str(), &db_,
        readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // A failed open usually still hands back a handle, which holds the error text and has to be
    // closed; Fail does both.
    if (rc != SQLITE_OK) {
        Fail("cannot open", rc);
        return;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another process (the command-line tools while the game runs) may hold the lock briefly.
    sqlite3_busy_timeout(db_, 2000);

    // The first statement reads the file header, so a file that is not a database fails here,
    // before anything is written to it; so does a database of some other program.
    bool hasTable = false;
    if (!CheckSchema(hasTable))
        return;
    // Read-only access has to stop here, since the steps below change the file or prepare for
    // writing.
    if (readOnly) {
        hasTable_ = hasTable;  // a store without the table reads as empty
        return;
    }

    std::string mode;
    rc = sqlite3_exec(
        db_, "PRAGMA journal_mode=WAL",
        [](void* out, int, char** values, char**) {
            if (values[0])
                *static_cast<std::string*>(out) = values[0];
            return 0;
        },
        &mode, nullptr);
    if (rc != SQLITE_OK) {
        Fail("cannot open", rc);
        return;
    }
    // Folders without shared memory support keep the rollback journal; with synchronous=FULL
    // every commit is just as durable there.
    if (mode != "wal")
        log::Warn("preference store {}: journal mode is {}, not wal", file_.string(), mode);
    // IF NOT EXISTS covers another process that creates the table between CheckSchema and this
    // statement.
    if (!Exec("PRAGMA synchronous=FULL") ||
        (!hasTable && !Exec("CREATE TABLE IF NOT EXISTS preferences ("
                            "key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID"))) {
        // Exec has logged the reason but left the connection open, so only the closing remains.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

// A database without any table passes with hasTable false, so a new file can be filled. One with a
// preferences table passes even if it holds others too. Whenever this returns false, db_ is
// already closed and null.
bool PreferenceStore::CheckSchema(bool& hasTable) {
    hasTable = false;
    int tables = 0;
    Statement s;
    int rc = sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_schema WHERE type = 'table'", -1,
                                &s.stmt, nullptr);
    // The first pass enters on the OK from prepare, later ones on ROW. A failed prepare skips the
    // loop and keeps its error in rc; only DONE means that the list was read to its end.
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(s.stmt);
        if (rc != SQLITE_ROW)
            break;
        ++tables;
        auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
        hasTable |= name && std::string_view(name) == "preferences";
    }
    if (rc != SQLITE_DONE) {
        Fail("cannot open", rc);
        return false;
    }
    if (tables > 0 && !hasTable) {
        log::Error(
            "preference store {}: cannot open: the database holds {} other table(s) and "
            "no preferences table; it is not a preference store",
            file_.string(), tables);
        // The statement s is not finalized yet. sqlite3_close_v2 accepts that and frees the
        // connection once s is gone, where sqlite3_close would refuse with SQLITE_BUSY.
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return false;
    }
    if (!hasTable)
        return true;
    // The columns the statements below use.
    Statement probe;
    // Preparing resolves the column names, so a missing column fails here without the statement
    // being run. Additional columns go unnoticed.
    rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM preferences LIMIT 0", -1, &probe.stmt,
                            nullptr);
    if (rc != SQLITE_OK) {
        log::Error("preference store {}: cannot open: its preferences table is not ours ({})",
                   file_.string(), sqlite3_errmsg(db_));
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return false;
    }
    return true;
}

PreferenceStore::~PreferenceStore() {
    if (db_)
        sqlite3_close_v2(db_);
}

void PreferenceStore::Fail(std::string_view what, int rc) {
    // The handle may be null when sqlite3_open_v2 could not even allocate it.
    const char* why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    // Logged before the close, because the text behind why belongs to the connection.
    log::Error("preference store {}: {}: {}", file_.string(), what, why);
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

// Runs a set-up statement for the constructor. Unlike Fail it does not close the connection on an
// error; the caller has to.
bool PreferenceStore::Exec(const char* sql) {
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        return true;
    log::Error("preference store {}: cannot open: {}", file_.string(), sqlite3_errmsg(db_));
    return false;
}

Preferences::Read PreferenceStore::Lookup(std::string_view key) {
    Read result;
    if (!db_) {
        result.status = Status::Failed;
        return result;
    }
    Statement s;
    if (!hasTable_) {
        result.status = Status::Missing;  // a read-only look into an empty database
        return result;
    }
    int rc = sqlite3_prepare_v2(db_, "SELECT value FROM preferences WHERE key = ?1", -1, &s.stmt,
                                nullptr);
    // A failed bind is turned into an error code, so that it takes the same path as a failed step.
    if (rc == SQLITE_OK)
        rc = Bind(s.stmt, 1, key) ? sqlite3_step(s.stmt) : SQLITE_NOMEM;
    if (rc == SQLITE_ROW) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
        result.status = Status::Found;
        // The length is asked for after sqlite3_column_text, which may convert the value, and it
        // keeps text with embedded null characters whole.
        if (text)
            result.value.assign(text, static_cast<size_t>(sqlite3_column_bytes(s.stmt, 0)));
    } else if (rc == SQLITE_DONE) {
        result.status = Status::Missing;
    } else {
        log::Error("preference store {}: cannot read \"{}\": {}", file_.string(), key,
                   sqlite3_errmsg(db_));
        result.status = Status::Failed;
    }
    return result;
}

// A null value means that the SQL has no second parameter, as in Delete.
bool PreferenceStore::Write(const char* sql, std::string_view key, const std::string_view* value) {
    if (!db_)
        return false;
    Statement s;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &s.stmt, nullptr);
    if (rc == SQLITE_OK && !(Bind(s.stmt, 1, key) && (!value || Bind(s.stmt, 2, *value))))
        rc = SQLITE_NOMEM;
    // Outside an explicit transaction the statement is its own transaction: committed (and
    // synced) when step returns DONE.
    if (rc == SQLITE_OK)
        rc = sqlite3_step(s.stmt);
    // Deleting a key that has no row also ends in DONE and so counts as success.
    if (rc == SQLITE_DONE)
        return true;
    log::Error("preference store {}: cannot write \"{}\": {}", file_.string(), key,
               sqlite3_errmsg(db_));
    return false;
}

// Inserting and replacing are one statement, so no lookup is needed first and no other writer can
// come in between. In the update, excluded.value is the value that the insert tried to store.
bool PreferenceStore::Set(std::string_view key, std::string_view value) {
    return Write(
        "INSERT INTO preferences (key, value) VALUES (?1, ?2) "
        "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
        key, &value);
}

bool PreferenceStore::Delete(std::string_view key) {
    return Write("DELETE FROM preferences WHERE key = ?1", key, nullptr);
}

}  // namespace engine
