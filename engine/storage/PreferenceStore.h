#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/services/Preferences.h"

struct sqlite3;

namespace engine {

// Preferences kept in an SQLite file, one row per key.
//
// Every Set and Delete is its own committed transaction. The file runs in WAL mode with
// synchronous=FULL: a commit is one append to the write-ahead log plus one fsync, so a process
// killed at any moment (or a power cut) leaves either the previous value or the new one, never a
// mix. A rollback journal gives the same guarantee but creates, syncs and deletes a journal file
// on every write, and the game writes on every change of gold or progress. The price of WAL is
// the two side files ("-wal", "-shm") next to the store while it is open.
class PreferenceStore : public Preferences {
  public:
    static constexpr const char* FILE_NAME = "preferences.sqlite3";

    enum class Access {
        ReadWrite,  // creates the file and its table when they are missing
        ReadOnly,   // for tools that only look: the file must exist, nothing is ever written
    };

    // Opens (or creates) the store; a file that cannot be opened, is not an SQLite database, or
    // is a database holding other tables but no preference table gives one clear error line,
    // and the store stays closed (IsOpen false, every operation fails quietly). The file is
    // never changed in those cases.
    explicit PreferenceStore(std::filesystem::path file, Access access = Access::ReadWrite);
    ~PreferenceStore() override;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Paths::DataDir() / FILE_NAME.
    static std::filesystem::path DefaultFile();
    // Makes a store in DefaultFile() the one Preferences::Current() opens (the desktop build's
    // choice, made by the program at start-up).
    static void InstallAsDefault();

    Read Lookup(std::string_view key) override;
    bool Set(std::string_view key, std::string_view value) override;
    bool Delete(std::string_view key) override;
    bool IsOpen() const override { return db_ != nullptr; }

    const std::filesystem::path& file() const { return file_; }

  private:
    bool Exec(const char* sql);
    // Whether the database has the preference table (else none): false after logging when it
    // holds other tables or the wrong columns, or cannot be read.
    bool CheckSchema(bool& hasTable);
    // Runs one statement with the key (and value) bound; false after logging.
    bool Write(const char* sql, std::string_view key, const std::string_view* value);
    void Fail(std::string_view what, int rc);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    bool hasTable_ = true;
};

}  // namespace engine
