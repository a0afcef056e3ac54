#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/stage/StageCheck.h"

namespace engine {
class Component;
class Object;
class Template;
}  // namespace engine

// The sane range of every stage field that could make a stage unplayable rather than merely odd:
// a wait that never ends, a speed no runner survives, more runners than the game can carry. One
// table, read by the stage loader (a stage outside it is refused when it loads) and by
// `lifelines validate`; docs/stage-format.md ("Limits and ranges") lists it for designers.

// Per stage, all spawner rows together (SpawnData CreateCount) and every collider the stage
// template makes (its obstacle templates expanded). A stage beyond either is refused before
// anything of it is built.
constexpr int MAX_STAGE_RUNNERS = 1000;
constexpr int MAX_STAGE_COLLIDERS = 2000;

struct FieldRange {
    // The component as a designer names it, and the field ("SpawnManager", "Delay"). Fields of
    // record lists read "SpawnData[].CreateCount".
    std::string component;
    std::string field;
    double min = 0.0;
    double max = 0.0;
    // True: min itself is refused ("above 0").
    bool aboveMin = false;
    // "seconds", "world units", ... ; "length" marks a 2D vector whose length is bounded.
    std::string unit;
    // The values of this field on a component, none when the component is not of this kind;
    // each with the field as a message names it ("SpawnData[2].CreateCount", "BorderLine01.x").
    struct Value {
        std::string field;
        double value = 0.0;
    };
    std::function<std::vector<Value>(const engine::Component&)> read;

    // "from 0 to 600 seconds", "above 0, at most 100".
    std::string Describe() const;
};

const std::vector<FieldRange>& StageFieldRanges();

// One field of one component outside its range.
struct RangeViolation {
    std::string field;    // "SpawnManager.Delay", "SpawnManager.SpawnData[2].CreateCount"
    std::string message;  // "must be from 0 to 60 seconds (is 1e+38)"
};

// The range violations of one component's fields (none for a component the table does not
// cover). The component may be a live one or a template's prototype.
std::vector<RangeViolation> CheckRanges(const engine::Component& component);

// Every range violation on the objects of a stage (live or just made), and a portal whose exit
// is itself, as asset problems of `file`.
std::vector<AssetProblem> CheckStageRanges(const engine::Object& root, const std::string& file);

// What must be refused before a stage template is made at all: a spawner row beyond
// MAX_STAGE_RUNNERS, more runners than that in all, more than MAX_STAGE_COLLIDERS colliders.
std::vector<AssetProblem> CheckStageLimits(const engine::Template& stage, const std::string& file);
