/*
 * Registers hazards, falls, rivers, charms, stumbles and waiting groups under their names, with
 * the fields each takes from its data. Small templates hold the fields a family shares: the plain
 * kind calls its family's template alone, and the zombie-counting kind adds CountFields. A field
 * added to a family's template therefore reaches both kinds.
 */
#include "engine/assets/ComponentRegistry.h"
#include "game/obstacles/Charm.h"
#include "game/obstacles/Fall.h"
#include "game/obstacles/Hazard.h"
#include "game/obstacles/ObstacleComponents.h"
#include "game/obstacles/WaitHuman.h"
#include "game/obstacles/WaitZombie.h"

namespace {

// The counter's fields, the same on every zombie-counting obstacle.
template <typename T>
void CountFields(engine::FieldList<T>& f) {
    // The members are named through ZombieCount, so T must be built on it, as Thorn_Zombie and the
    // two group counters are.
    f.Add("label", &ZombieCount::label).Add("PassCount", &ZombieCount::PassCount);
}

template <typename T>
void ThornFields(engine::FieldList<T>& f) {
    // Run-time members such as emissionHandle and the link to the group counter are not listed,
    // because code sets them.
    f.Add("blood", &KillingHazard::blood)
        .Add("blood2", &Thorn::blood2)
        .Add("emissionTime", &KillingHazard::emissionTime);
}

template <typename T>
void SandMonsterFields(engine::FieldList<T>& f) {
    f.Add("blood", &KillingHazard::blood).Add("emissionTime", &KillingHazard::emissionTime);
}

template <typename T>
void FallFields(engine::FieldList<T>& f) {
    f.Add("layer", &Fall::layer);
}

template <typename T>
void RiverFields(engine::FieldList<T>& f) {
    // Serves FallRiver and FallRiver_Zombie alike, so both kinds read the same four values.
    f.Add("fallHeight", &FallRiver::fallHeight)
        .Add("width", &FallRiver::width)
        .Add("flowDirection", &FallRiver::flowDirection)
        .Add("layer", &FallRiver::layer);
}

}  // namespace

void RegisterHazardComponents(engine::ComponentRegistry& registry) {
    // Hazards.
    registry.Register<Thorn>("Thorn", [](engine::FieldList<Thorn>& f) { ThornFields(f); });
    // Ends up with five fields: blood, blood2 and emissionTime from the thorn, label and PassCount
    // from the counter.
    registry.Register<Thorn_Zombie>("Thorn_Zombie", [](engine::FieldList<Thorn_Zombie>& f) {
        ThornFields(f);
        CountFields(f);
    });
    registry.Register<SandMonster>("SandMonster",
                                   [](engine::FieldList<SandMonster>& f) { SandMonsterFields(f); });
    registry.Register<SandMonster_Zombie>("SandMonster_Zombie",
                                          [](engine::FieldList<SandMonster_Zombie>& f) {
                                              SandMonsterFields(f);
                                              CountFields(f);
                                          });
    // The group counters need no list of hazards in their data: they find them on and below their
    // own object in Awake.
    registry.Register<Thorn_Zombie_Parent>(
        "Thorn_Zombie_Parent", [](engine::FieldList<Thorn_Zombie_Parent>& f) { CountFields(f); });
    registry.Register<SandMonster_Zombie_Parent>(
        "SandMonster_Zombie_Parent",
        [](engine::FieldList<SandMonster_Zombie_Parent>& f) { CountFields(f); });
    // The raised and lowered positions are not fields; Press::Awake measures them from where the
    // template puts the block and the press.
    registry.Register<Press>("Press", [](engine::FieldList<Press>& f) {
        f.Add("pressObject", &Press::pressObject)
            .Add("pressTime", &Press::pressTime)
            .Add("releaseTime", &Press::releaseTime)
            .Add("animationCurve", &Press::animationCurve);
    });

    // Falls and rivers.
    registry.Register<Fall>("Fall", [](engine::FieldList<Fall>& f) { FallFields(f); });
    registry.Register<Fall_Zombie>("Fall_Zombie", [](engine::FieldList<Fall_Zombie>& f) {
        FallFields(f);
        CountFields(f);
    });
    registry.Register<FallRiver>("FallRiver",
                                 [](engine::FieldList<FallRiver>& f) { RiverFields(f); });
    // Six fields in all: the river's four, then label and PassCount.
    registry.Register<FallRiver_Zombie>("FallRiver_Zombie",
                                        [](engine::FieldList<FallRiver_Zombie>& f) {
                                            RiverFields(f);
                                            CountFields(f);
                                        });

    // Charms and stumbles.
    registry.Register<Charm>("Charm",
                             [](engine::FieldList<Charm>& f) { f.Add("Color", &Charm::color); });
    // No field callback: a stumble takes nothing from its data.
    registry.Register<Stumble>("Stumble");

    // Waiting groups.
    registry.Register<WaitHuman>(
        "WaitHuman", [](engine::FieldList<WaitHuman>& f) { f.Add("root", &WaitHuman::root); });
    // Takes a root as WaitHuman does, plus three values for its movement.
    registry.Register<WaitZombie>("WaitZombie", [](engine::FieldList<WaitZombie>& f) {
        f.Add("root", &WaitZombie::root)
            .Add("direction", &WaitZombie::direction)
            .Add("limitSpeed", &WaitZombie::limitSpeed)
            .Add("accelSpeed", &WaitZombie::accelSpeed);
    });
}
