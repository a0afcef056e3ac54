#pragma once

#include <string>

// Where the game controller meets the platform services it reports to: analytics and
// attribution at start-up, the "StageRecord" events, and the haptic pulse.
class StageEvents {
  public:
    StageEvents() = delete;

    static void StartServices();
    static void StageRecord(int stageType, int stageNo, const std::string& step,
                            const std::string& prefabName);
    static void Vibrate();
};
