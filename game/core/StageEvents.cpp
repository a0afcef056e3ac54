// Placeholder bodies until the analytics, attribution and haptics services land with this
// change; they are wired here then.
#include "game/core/StageEvents.h"

void StageEvents::StartServices() {}
void StageEvents::StageRecord(int, int, const std::string&, const std::string&) {}
void StageEvents::Vibrate() {}
