/*
 * Holds the preference store in use and makes it on demand: Current() returns the installed one,
 * else what the default factory builds, else a NoPreferences that refuses everything. SetCurrent
 * destroys the previous store, so references to it end there.
 */
#include "engine/services/Preferences.h"

#include "engine/core/Log.h"

namespace engine {

namespace {

// What Current() answers when the program installed no store: every operation fails loudly, so
// progress is never silently kept nowhere.
class NoPreferences final : public Preferences {
  public:
    Read Lookup(std::string_view) override {
        Complain();
        // Failed rather than Missing, so that callers do not take the absent store for an empty
        // one.
        return {Status::Failed, {}};
    }
    bool Set(std::string_view, std::string_view) override {
        Complain();
        return false;
    }
    bool Delete(std::string_view) override {
        Complain();
        return false;
    }
    bool IsOpen() const override { return false; }

  private:
    void Complain() {
        if (!told_)
            log::Error("no preference store is installed; nothing can be read or saved");
        told_ = true;
    }
    bool told_ = false;
};

std::unique_ptr<Preferences>& Slot() {
    static std::unique_ptr<Preferences> current;
    return current;
}

Preferences::Factory& DefaultFactory() {
    static Preferences::Factory factory;
    return factory;
}

}  // namespace

Preferences& Preferences::Current() {
    auto& slot = Slot();
    if (!slot) {
        // The result stays in the slot, even a NoPreferences. A factory installed later is asked
        // only after SetCurrent has emptied the slot.
        if (auto& make = DefaultFactory())
            slot = make();
        if (!slot)
            slot = std::make_unique<NoPreferences>();
    }
    return *slot;
}

void Preferences::SetCurrent(std::unique_ptr<Preferences> store) {
    Slot() = std::move(store);
}

void Preferences::SetDefaultFactory(Factory factory) {
    DefaultFactory() = std::move(factory);
}

}  // namespace engine
