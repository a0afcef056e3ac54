/*
 * Holds the process's one vibration service, made when first asked for. The local one counts a
 * pulse before logging it, so the first is logged as pulse 1.
 */
#include "engine/services/Haptics.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
std::unique_ptr<Haptics>& Slot() {
    static std::unique_ptr<Haptics> current;
    return current;
}
}  // namespace

Haptics& Haptics::Current() {
    auto& slot = Slot();
    if (!slot)
        slot = std::make_unique<LocalHaptics>();
    return *slot;
}

void Haptics::SetCurrent(std::unique_ptr<Haptics> service) {
    Slot() = std::move(service);
}

void LocalHaptics::Vibrate() {
    ++pulses_;
    log::Debug("haptics: default vibration (pulse {})", pulses_);
}

}  // namespace engine
