#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The device's preference store: text values by key that outlive the process. The local
// implementation is PreferenceStore (an SQLite file in the data folder); a phone build puts the
// platform's own store behind the same interface, and tests may script one.
class Preferences {
  public:
    enum class Status { Found, Missing, Failed };
    struct Read {
        Status status = Status::Missing;
        std::string value;  // set when Found
    };

    virtual ~Preferences() = default;

    // Failed only when the store cannot be read; the store has logged why.
    virtual Read Lookup(std::string_view key) = 0;
    // Each write is complete once it returns true: a crash right after it keeps it, a crash
    // during it keeps the previous value. False (logged) when it could not be stored.
    virtual bool Set(std::string_view key, std::string_view value) = 0;
    virtual bool Delete(std::string_view key) = 0;
    // False when the store could not be opened; every operation then fails.
    virtual bool IsOpen() const = 0;

    // The value, or none when there is none or it cannot be read.
    std::optional<std::string> Get(std::string_view key) {
        Read r = Lookup(key);
        if (r.status != Status::Found)
            return std::nullopt;
        return std::move(r.value);
    }
    bool Has(std::string_view key) { return Lookup(key).status == Status::Found; }

    // The store the game uses. On first use it is made by the default factory, which the
    // program installs at start-up (the desktop build: a PreferenceStore in Paths::DataDir(), so
    // the data folder must be set before). Without a factory every operation fails and says
    // that no store is installed.
    static Preferences& Current();
    using Factory = std::function<std::unique_ptr<Preferences>()>;
    static void SetDefaultFactory(Factory factory);
    // Replaces the store the game uses (tests, tools); none closes it and the next Current()
    // opens the default one again.
    static void SetCurrent(std::unique_ptr<Preferences> store);
};

}  // namespace engine
