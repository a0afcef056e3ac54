#pragma once

#include <string>
#include <vector>

namespace engine {
class Object;
}

// One thing wrong with a packaged asset: the file, the object inside it ("Stage_004/Objects/
// Goal", empty for the file as a whole), the field ("Goal.PassCount", empty when no single field
// is at fault) and what is wrong.
struct AssetProblem {
    std::string file;
    std::string object;
    std::string field;
    std::string message;

    // "file: object: field: message", leaving out the parts that are empty.
    std::string Line() const;
};

// The path of an object from its root, by names ("Stage_004/Objects/Goal").
std::string ObjectPath(const engine::Object& o);

// Checks a stage made from its template (not yet started): every stage object, spawner, step
// marker and camera mover has the fields and references it needs within range, every sprite,
// sprite clip, line texture and animation clip it names exists. Objects made inactive in the
// template are checked too (they may be switched on in play). Each kind of stage object brings
// its own rules (ObjectRoot::Check, SpawnManager::Check); this adds the ranges, the root's and
// the whole stage's rules, and the art.
std::vector<AssetProblem> CheckStage(const engine::Object& root, const std::string& file);

// The sprites, clips and textures every component below root names (any template, not only a
// stage's).
void CheckArt(const engine::Object& root, const std::string& file,
              std::vector<AssetProblem>& problems);
