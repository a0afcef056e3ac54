#include "engine/services/Preferences.h"

#include "engine/storage/PreferenceStore.h"

namespace engine {

namespace {
std::unique_ptr<Preferences>& Slot() {
    static std::unique_ptr<Preferences> current;
    return current;
}
}  // namespace

Preferences& Preferences::Current() {
    auto& slot = Slot();
    if (!slot)
        slot = std::make_unique<PreferenceStore>(PreferenceStore::DefaultFile());
    return *slot;
}

void Preferences::SetCurrent(std::unique_ptr<Preferences> store) {
    Slot() = std::move(store);
}

}  // namespace engine
