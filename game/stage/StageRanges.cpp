/*
 * Holds one table of the ranges that numeric stage fields must lie in, and checks components and
 * whole stages against it. Each row carries its bounds and a read function that accepts any
 * component and returns the values to test, or none when the type does not match, so every row can
 * be run on every component. CheckRanges does this for one component and CheckStageRanges for a
 * tree of made objects. CheckStageLimits works on the template's prototypes instead, and bounds
 * what the stage creates in total.
 */
#include "game/stage/StageRanges.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Template.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "game/characters/AI.h"
#include "game/obstacles/Fall.h"
#include "game/obstacles/Goal.h"
#include "game/obstacles/Hazard.h"
#include "game/obstacles/Portal.h"
#include "game/obstacles/WaitZombie.h"
#include "game/obstacles/ZombieCount.h"
#include "game/stage/CameraMove.h"
#include "game/stage/SpawnManager.h"
#include "game/stage/StageManager.h"
#include "game/stage/Step.h"

namespace {

using Value = FieldRange::Value;

// aboveMin makes the lower bound exclusive, for fields where the minimum itself is not allowed;
// the upper bound is inclusive in every row.
FieldRange Entry(std::string component, std::string field, double min, double max, bool aboveMin,
                 std::string unit,
                 std::function<std::vector<Value>(const engine::Component&)> read) {
    FieldRange r;
    r.component = std::move(component);
    r.field = std::move(field);
    r.min = min;
    r.max = max;
    r.aboveMin = aboveMin;
    r.unit = std::move(unit);
    r.read = std::move(read);
    return r;
}

// A number field of C (or of a class C derives from, or a mixin it carries).
template <typename C, typename Owner, typename V>
FieldRange Number(std::string component, const char* field, V Owner::*member, double min,
                  double max, bool aboveMin, std::string unit) {
    // The closure keeps the bare pointer `field`, and the table lives until the program ends, so
    // callers must pass a string literal or something that lasts as long.
    return Entry(std::move(component), field, min, max, aboveMin, std::move(unit),
                 [field, member](const engine::Component& c) -> std::vector<Value> {
                     // The cast also matches classes derived from C, which is how the SpawnManager
                     // rows cover StairSpawnerManager without rows of their own.
                     auto* t = dynamic_cast<const C*>(&c);
                     if (!t)
                         return {};
                     // A pointer to an inherited member has the type of the class that declares
                     // it, so Owner can differ from C. Converting to Owner first lets the member
                     // pointer apply.
                     const Owner& owner = *t;
                     return {{field, static_cast<double>(owner.*member)}};
                 });
}

// A 2D vector field of C whose length is bounded.
template <typename C, typename Owner>
FieldRange Length(std::string component, const char* field, engine::Vector2 Owner::*member,
                  double min, double max, bool aboveMin, std::string unit) {
    // The "length, " put before the unit is a marker that FieldRange::Describe looks for and cuts
    // off again; change both together.
    return Entry(
        std::move(component), field, min, max, aboveMin, "length, " + unit,
        [field, member](const engine::Component& c) -> std::vector<Value> {
            auto* t = dynamic_cast<const C*>(&c);
            if (!t)
                return {};
            const engine::Vector2 v = static_cast<const Owner&>(*t).*member;
            // The bounds apply to the length, not to the coordinates: (3, 4) is tested as 5, and a
            // zero vector as 0, which a row with aboveMin refuses.
            return {{field, std::hypot(static_cast<double>(v.x), static_cast<double>(v.y))}};
        });
}

// A 2D vector field of C, each coordinate bounded.
template <typename C>
FieldRange Point(std::string component, const char* field, engine::Vector2 C::*member, double min,
                 double max, std::string unit) {
    // Both bounds are inclusive here. Each coordinate is returned as its own value, so a violation
    // names the one at fault, such as "BorderLine01.x", and a point can give two violations.
    return Entry(std::move(component), field, min, max, false, std::move(unit),
                 [field, member](const engine::Component& c) -> std::vector<Value> {
                     auto* t = dynamic_cast<const C*>(&c);
                     if (!t)
                         return {};
                     const engine::Vector2 v = t->*member;
                     return {{std::string(field) + ".x", v.x}, {std::string(field) + ".y", v.y}};
                 });
}

// A number field of every row of a spawner's SpawnData.
template <typename V>
FieldRange Row(const char* field, V SpawnData::*member, double min, double max, bool aboveMin,
               std::string unit) {
    // The row's own field name has empty brackets because it stands for all rows of the spawner;
    // the values read below carry the real index, as in "SpawnData[2].CreateCount". A spawner with
    // no rows yields no values and so passes.
    return Entry("SpawnManager", fmt::format("SpawnData[].{}", field), min, max, aboveMin,
                 std::move(unit), [field, member](const engine::Component& c) {
                     std::vector<Value> out;
                     if (auto* s = dynamic_cast<const SpawnManager*>(&c))
                         for (std::size_t i = 0; i < s->spawnData.size(); ++i)
                             out.push_back({fmt::format("SpawnData[{}].{}", i, field),
                                            static_cast<double>(s->spawnData[i].*member)});
                     return out;
                 });
}

// The order of the rows is the order in which CheckRanges reports violations. The component string
// is only a label for people; which components a row applies to is decided by the template
// argument.
std::vector<FieldRange> MakeTable() {
    const std::string goals = "Goal, Goal_Pass, Goal_Stair";
    const std::string counters = "every zombie counter (Thorn_Zombie, ..., *_Parent)";
    const double runners = MAX_STAGE_RUNNERS;
    std::vector<FieldRange> t;
    // Spawners (StairSpawnerManager too).
    t.push_back(Number<SpawnManager>("SpawnManager", "StartDelay", &SpawnManager::StartDelay, 0,
                                     600, false, "seconds"));
    t.push_back(Number<SpawnManager>("SpawnManager", "WaitForLine", &SpawnManager::WaitForLine, 0,
                                     600, false, "seconds"));
    t.push_back(Number<SpawnManager>("SpawnManager", "Delay", &SpawnManager::Delay, 0, 60, false,
                                     "seconds"));
    t.push_back(Number<SpawnManager>("SpawnManager", "CreateWide", &SpawnManager::CreateWide, 0, 50,
                                     false, "world units"));
    t.push_back(Number<SpawnManager>("SpawnManager", "LimitSpeed", &SpawnManager::LimitSpeed, 0,
                                     100, true, ""));
    t.push_back(Number<SpawnManager>("SpawnManager", "AccelSpeed", &SpawnManager::AccelSpeed, 0,
                                     100, false, ""));
    // Steps count from 1: StageManager::currentStep starts at 1 and MoveNextStep only adds to it,
    // so a spawner with step 0 would never match the current step.
    t.push_back(
        Number<SpawnManager>("SpawnManager", "step", &SpawnManager::step, 1, 100, false, ""));
    // A row may ask for 0 runners, but the size in the next row must be above 0.
    t.push_back(Row("CreateCount", &SpawnData::CreateCount, 0, runners, false, "runners"));
    t.push_back(Row("HumanSize", &SpawnData::HumanSize, 0, 10, true, ""));
    // Runners placed in the stage (waiting groups).
    t.push_back(Number<AI>("AI", "limitSpeed", &AI::limitSpeed, 0, 100, true, ""));
    t.push_back(Number<AI>("AI", "accelSpeed", &AI::accelSpeed, 0, 100, false, ""));
    t.push_back(
        Number<WaitZombie>("WaitZombie", "limitSpeed", &WaitZombie::limitSpeed, 0, 100, true, ""));
    t.push_back(
        Number<WaitZombie>("WaitZombie", "accelSpeed", &WaitZombie::accelSpeed, 0, 100, false, ""));
    // The field.
    t.push_back(Point<StageManager>("StageManager", "BorderLine01", &StageManager::BorderLine01,
                                    -1000, 1000, "world units"));
    t.push_back(Point<StageManager>("StageManager", "BorderLine02", &StageManager::BorderLine02,
                                    -1000, 1000, "world units"));
    // 0 is a legal value for both patience and stamina: StageManager::OnDestroy sets the global
    // copies to 0 for runners that never tire.
    t.push_back(Number<StageManager>("StageManager", "RunnerPatience",
                                     &StageManager::RunnerPatience, 0, 600, false, "seconds"));
    t.push_back(Number<StageManager>("StageManager", "RunnerStamina", &StageManager::RunnerStamina,
                                     0, 3600, false, "seconds"));
    t.push_back(Number<Step>("Step, Step_Stair", "step", &Step::step, 1, 100, false, ""));
    t.push_back(
        Number<Step>("Step, Step_Stair", "angle", &Step::angle, -360, 360, false, "degrees"));
    t.push_back(Number<CameraMove>("every camera mover", "cameraSpeed", &CameraMove::cameraSpeed, 0,
                                   1000, true, ""));
    // Goals and counters: what they ask for can be delivered.
    t.push_back(Number<Goal>(goals, "PassCount", &Goal::PassCount, 1, runners, false, "runners"));
    t.push_back(Number<Goal_Zombie>("Goal_Zombie", "PassCount", &Goal_Zombie::PassCount, 1, runners,
                                    false, "zombies"));
    t.push_back(Number<ZombieCount>(counters, "PassCount", &ZombieCount::PassCount, 1, runners,
                                    false, "zombies"));
    // Obstacles: every wait and stroke ends.
    t.push_back(Number<KillingHazard>("Thorn, SandMonster (and their zombie forms)", "emissionTime",
                                      &KillingHazard::emissionTime, 0, 60, false, "seconds"));
    t.push_back(Number<Press>("Press", "pressTime", &Press::pressTime, 0, 60, true, "seconds"));
    t.push_back(
        Number<Press>("Press", "releaseTime", &Press::releaseTime, 0, 60, false, "seconds"));
    t.push_back(Number<FallRiver>("FallRiver, FallRiver_Zombie", "fallHeight",
                                  &FallRiver::fallHeight, 0, 100, false, "world units"));
    t.push_back(Number<FallRiver>("FallRiver, FallRiver_Zombie", "width", &FallRiver::width, 0, 100,
                                  false, "world units"));
    // Bounding the length refuses a flow with no direction and caps its speed, while leaving the
    // direction itself free.
    t.push_back(Length<FallRiver>("FallRiver, FallRiver_Zombie", "flowDirection",
                                  &FallRiver::flowDirection, 0, 100, true, "units per second"));
    t.push_back(Number<FloorInOut>("FloorInOut", "maxDistance", &FloorInOut::maxDistance, 0, 100,
                                   true, "world units"));
    t.push_back(Number<FloorInOut>("FloorInOut", "depth", &FloorInOut::depth, -10, 10, false,
                                   "world units"));
    // Only the direction matters here, so any length above 0 will do. The large upper bound still
    // refuses an infinite vector, and the unit "any" tells Describe to print no unit.
    t.push_back(Length<Stair_Portal_Out>("Stair_Portal_Out", "direction",
                                         &Stair_Portal_Out::direction, 0, 1e6, true, "any"));
    return t;
}

// Six significant digits without trailing zeros: 0.5 gives "0.5", 600 gives "600" and 1e6 gives
// "1e+06". The text is for messages only; Inside compares the full doubles.
std::string Short(double v) {
    return fmt::format("{:g}", v);
}

// With bounds 0 and 100, the value 0 passes only if aboveMin is false, 100 passes either way, and
// infinity fails on the upper bound.
bool Inside(const FieldRange& r, double v) {
    // NaN is outside every range.
    return (r.aboveMin ? v > r.min : v >= r.min) && v <= r.max;
}

}  // namespace

// Builds the phrase that follows "must be" or "must have" in CheckRanges. Press.pressTime gives
// "above 0, at most 60 seconds", and FallRiver.flowDirection gives "a length above 0, at most 100
// units per second".
std::string FieldRange::Describe() const {
    std::string what = aboveMin ? fmt::format("above {}, at most {}", Short(min), Short(max))
                                : fmt::format("from {} to {}", Short(min), Short(max));
    const bool length = unit.starts_with("length, ");
    // 8 is the number of characters in "length, ", so what remains is the unit as the table gave
    // it.
    const std::string u = length ? unit.substr(8) : unit;
    if (!u.empty() && u != "any")
        what += " " + u;
    return length ? "a length " + what : what;
}

const std::vector<FieldRange>& StageFieldRanges() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls cost nothing.
    static const std::vector<FieldRange> table = MakeTable();
    return table;
}

// Runs the whole table on one component; rows for other types read no values and add nothing. An
// empty result means that no row objects, which is also the answer for a component that has no
// rows at all.
std::vector<RangeViolation> CheckRanges(const engine::Component& component) {
    std::vector<RangeViolation> out;
    std::string type;
    for (const FieldRange& r : StageFieldRanges())
        for (const Value& v : r.read(component)) {
            if (Inside(r, v.value))
                continue;
            // The name is looked up at the first violation only and then reused, so a component
            // within its ranges never costs a registry search.
            if (type.empty()) {
                const engine::ComponentType* t =
                    engine::ComponentRegistry::Global().FindFor(component);
                // The registered name of the actual type is more exact than the row's label, which
                // may list several types, as "Step, Step_Stair" does. The label is used only when
                // the registry does not know the component.
                type = t ? t->name() : r.component;
            }
            const std::string range = r.Describe();
            // A Delay of 75 reads "must be from 0 to 60 seconds (is 75)". Ranges on a length begin
            // with "a length" and so need "have" instead of "be".
            out.push_back(
                {type + "." + v.field,
                 fmt::format("must {} {} (is {})", range.starts_with("a length") ? "have" : "be",
                             range, Short(v.value))});
        }
    return out;
}

std::vector<AssetProblem> CheckStageRanges(const engine::Object& root, const std::string& file) {
    std::vector<AssetProblem> problems;
    // The argument true takes in inactive objects as well, since play may switch them on later.
    root.VisitHierarchy(true, [&](const engine::Object& o) {
        for (const auto& c : o.components()) {
            for (RangeViolation& v : CheckRanges(*c))
                problems.push_back({file, ObjectPath(o), std::move(v.field), std::move(v.message)});
            // This rule relates a reference to the object that holds it, so it cannot be a row of
            // the table. An unset Exit is not reported here, because null never equals the address
            // of o.
            if (auto* portal = dynamic_cast<const Portal*>(c.get());
                portal && portal->Exit.get() == &o)
                problems.push_back({file, ObjectPath(o), "Portal.Exit",
                                    "is the portal itself: its runners would never move"});
        }
        return true;
    });
    return problems;
}

// Counts what the stage would create from the prototypes in its template, so no object has to be
// made to find out that there are too many.
std::vector<AssetProblem> CheckStageLimits(const engine::Template& stage, const std::string& file) {
    std::vector<AssetProblem> problems;
    const auto& nodes = stage.nodes();
    // 64 bits, because many rows that each hold a large int could overflow an int sum before it is
    // compared with the limit.
    std::int64_t runners = 0;
    std::int64_t colliders = 0;
    for (const auto& node : nodes)
        for (const auto& entry : node.components) {
            const engine::Component* c = entry.prototype.get();
            // A null prototype would pass through harmlessly: dynamic_cast of a null pointer gives
            // null, here and for the spawner below.
            if (dynamic_cast<const engine::Collider2D*>(c))
                ++colliders;
            auto* spawner = dynamic_cast<const SpawnManager*>(c);
            if (!spawner)
                continue;
            for (std::size_t i = 0; i < spawner->spawnData.size(); ++i) {
                const int n = spawner->spawnData[i].CreateCount;
                // One row that exceeds the limit alone is reported with its own index, which
                // points to the exact entry to change.
                if (n > MAX_STAGE_RUNNERS)
                    problems.push_back(
                        {file, node.path, fmt::format("SpawnManager.SpawnData[{}].CreateCount", i),
                         fmt::format("must be at most {} runners (is {})", MAX_STAGE_RUNNERS, n)});
                // Negative counts are left out of the sum, or they would cancel runners from other
                // rows and hide a total that is too high. CheckRanges reports them through the
                // minimum of 0 on CreateCount.
                if (n > 0)
                    runners += n;
            }
        }
    const std::string rootPath = nodes.empty() ? std::string() : nodes.front().path;
    // The total is reported only if no single row was, since a row over the limit already puts the
    // total over it. This catches rows that are fine alone but not together, such as two that each
    // ask for 60% of the limit.
    if (problems.empty() && runners > MAX_STAGE_RUNNERS)
        problems.push_back({file, rootPath, "SpawnManager.SpawnData.CreateCount",
                            fmt::format("the stage's spawners make {} runners in all; a stage "
                                        "makes at most {}",
                                        runners, MAX_STAGE_RUNNERS)});
    // Independent of the runner checks, so a stage can be reported for both. The problem is placed
    // on the first node's path because no single object is at fault.
    if (colliders > MAX_STAGE_COLLIDERS)
        problems.push_back({file, rootPath, "Collider2D",
                            fmt::format("the stage makes {} colliders; a stage makes at most {}",
                                        colliders, MAX_STAGE_COLLIDERS)});
    return problems;
}
