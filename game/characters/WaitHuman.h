#pragma once

#include <vector>

#include "game/stage/ObjectRoot.h"

class AI;

// A waiting group: runners standing still until a moving human touches them. Until the groups
// themselves are built nothing sets touch or aIs, so the stage's list of woken humans is empty.
class WaitHuman : public ObjectRoot {
  public:
    bool touch = false;
    std::vector<AI*> aIs;

    bool Touch() const { return touch; }
    const std::vector<AI*>& AIs() const { return aIs; }

    void Awake() override;
};
