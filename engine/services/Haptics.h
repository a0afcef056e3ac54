#pragma once

#include <memory>

namespace engine {

// The device's vibration motor. The local implementation is LocalHaptics; a phone build puts the
// platform's own call behind the same interface, and tests may script one.
class Haptics {
  public:
    virtual ~Haptics() = default;

    // One pulse of the platform's default vibration.
    virtual void Vibrate() = 0;

    // The service the game uses: the one set with SetCurrent, else a LocalHaptics made on first
    // use.
    static Haptics& Current();
    // Replaces the service (tests, tools); none makes the next Current() a fresh local one.
    static void SetCurrent(std::unique_ptr<Haptics> service);
};

// The desktop stand-in: a desktop has no motor, so each pulse is a debug log line and a count.
class LocalHaptics : public Haptics {
  public:
    void Vibrate() override;
    int pulses() const { return pulses_; }

  private:
    int pulses_ = 0;
};

}  // namespace engine
