/*
 * Collects a stage's authoring mistakes as a list of problems instead of stopping at the first. A
 * single walk over the hierarchy checks number ranges and lets each stage object apply its own
 * rules, which also record facts about steps and triggers in the shared checker. Rules that depend
 * on those facts run after the walk, and a second walk then checks that the named sprites, clips
 * and textures exist. The art walk can also be run alone on any object tree.
 */
#include "game/stage/StageCheck.h"

#include <fmt/format.h>

#include <map>
#include <set>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/anim/SpriteAnimator.h"
#include "engine/core/Object.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "game/obstacles/ObjectRoot.h"
#include "game/obstacles/StageObjectCheck.h"
#include "game/stage/ObjectManager.h"
#include "game/stage/SpawnManager.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageRanges.h"

std::string AssetProblem::Line() const {
    std::string out = file;
    // Empty parts are skipped together with their separator: file "a", object "Root", no field and
    // message "m" give "a: Root: m".
    for (const std::string* part : {&object, &field, &message})
        if (!part->empty())
            out += ": " + *part;
    return out;
}

std::string ObjectPath(const engine::Object& o) {
    std::string path = o.name;
    // Each parent is put in front, so the path reads from the root down, as in
    // "Stage/Floor/Spike".
    for (const engine::Object* p = o.parent(); p; p = p->parent())
        path = p->name + "/" + path;
    return path;
}

namespace {

// Holds references to the caller's file name and problem list, so both must outlive it. The atlas
// cache lasts as long as the checker.
class Checker final : public StageObjectCheck {
  public:
    Checker(const std::string& file, std::vector<AssetProblem>& problems)
        : file_(file), problems_(problems) {}

    void Report(const engine::Object& o, std::string field, std::string message) override {
        problems_.push_back({file_, ObjectPath(o), std::move(field), std::move(message)});
    }

    void Art(const engine::Object& root) {
        root.VisitHierarchy(true, [&](const engine::Object& o) {
            for (const auto& c : o.components()) {
                // Each component takes at most one branch, but an object with several art
                // components has all of them checked.
                if (auto* s = dynamic_cast<const engine::SpriteRenderer*>(c.get()))
                    Sprite(o, *s);
                else if (auto* a = dynamic_cast<const engine::SpriteAnimator*>(c.get()))
                    SpriteClips(o, *a);
                else if (auto* p = dynamic_cast<const engine::AnimationPlayer*>(c.get()))
                    Clips(o, *p);
                else if (auto* l = dynamic_cast<const engine::LineRenderer*>(c.get()))
                    LineTexture(o, *l);
            }
            return true;
        });
    }

  private:
    std::shared_ptr<engine::SpriteAtlas> Atlas(const std::string& path) {
        auto it = atlases_.find(path);
        // The test is for the key, not the pointer: a failed load is stored as null too, so a
        // missing atlas is looked up once however many sprites name it.
        if (it == atlases_.end())
            it = atlases_.emplace(path, engine::SpriteAtlas::Get(path)).first;
        return it->second;
    }

    void Sprite(const engine::Object& o, const engine::SpriteRenderer& s) {
        // A renderer with neither atlas nor sprite is accepted; a sprite name without an atlas is
        // not. With an atlas and no sprite name, only the atlas has to exist.
        if (s.atlasPath.empty()) {
            if (!s.sprite.empty())
                Report(o, "SpriteRenderer.sprite",
                       fmt::format("names \"{}\" but no atlas (atlas is empty)", s.sprite));
            return;
        }
        auto atlas = Atlas(s.atlasPath);
        if (!atlas)
            Report(o, "SpriteRenderer.atlas", fmt::format("no atlas \"{}\"", s.atlasPath));
        else if (!s.sprite.empty() && !atlas->Find(s.sprite))
            Report(o, "SpriteRenderer.sprite",
                   fmt::format("no sprite \"{}\" in the atlas \"{}\"", s.sprite, s.atlasPath));
    }

    void SpriteClips(const engine::Object& o, const engine::SpriteAnimator& a) {
        if (a.library.empty()) {
            if (!a.clip.empty())
                Report(o, "SpriteAnimator.clip",
                       fmt::format("names \"{}\" but no library (library is empty)", a.clip));
            return;
        }
        auto library = engine::ClipLibrary::Load(a.library);
        // A failed load reports the loader's own error text, and the clip name is then not looked
        // up, so one bad library gives one problem.
        if (!library)
            Report(o, "SpriteAnimator.library", library.error());
        else if (!a.clip.empty() && !(*library)->Find(a.clip))
            Report(o, "SpriteAnimator.clip",
                   fmt::format("no clip \"{}\" in the library \"{}\"", a.clip, a.library));
    }

    void Clips(const engine::Object& o, const engine::AnimationPlayer& p) {
        // Holds the names stored inside the loaded clips, which are what playOnEnable is matched
        // against, not the entries of the clips list. A clip that fails to load adds no name, so
        // if playOnEnable asks for it, both problems are reported.
        std::set<std::string> names;
        for (std::size_t i = 0; i < p.clips.size(); ++i) {
            auto clip = engine::AnimationClip::Load(p.clips[i]);
            if (!clip)
                Report(o, fmt::format("AnimationPlayer.clips[{}]", i), clip.error());
            else
                names.insert((*clip)->name);
        }
        if (!p.playOnEnable.empty() && !names.contains(p.playOnEnable))
            Report(o, "AnimationPlayer.playOnEnable",
                   fmt::format("no clip \"{}\" among its clips", p.playOnEnable));
    }

    void LineTexture(const engine::Object& o, const engine::LineRenderer& l) {
        // Without a sprite name the line counts as untextured and its texture path isn't checked.
        if (l.textureSprite.empty())
            return;
        auto atlas = Atlas(l.texturePath);
        if (!atlas)
            Report(o, "LineRenderer.texture", fmt::format("no atlas \"{}\"", l.texturePath));
        else if (!atlas->Find(l.textureSprite))
            Report(o, "LineRenderer.textureSprite",
                   fmt::format("no sprite \"{}\" in the atlas \"{}\"", l.textureSprite,
                               l.texturePath));
    }

    const std::string& file_;
    std::vector<AssetProblem>& problems_;
    std::map<std::string, std::shared_ptr<engine::SpriteAtlas>> atlases_;
};

}  // namespace

void CheckArt(const engine::Object& root, const std::string& file,
              std::vector<AssetProblem>& problems) {
    Checker(file, problems).Art(root);
}

std::vector<AssetProblem> CheckStage(const engine::Object& root, const std::string& file) {
    std::vector<AssetProblem> problems;
    Checker check(file, problems);

    const StageManager* manager = root.GetComponent<StageManager>();
    // The only problem that ends the check early, because the rules below read the manager's
    // fields. It is added directly with the root's name and no field.
    if (!manager) {
        problems.push_back({file, root.name, "", "the root has no StageManager"});
        return problems;
    }
    if (!root.GetComponent<ObjectManager>())
        check.Report(root, "", "the root has no ObjectManager: no stage object would ever act");
    if (manager->IsEraserMap() && !manager->erasableLine)
        check.Report(root, "StageManager.erasableLine",
                     "is not set on an eraser map (EraserMap is true)");
    const engine::Vector2 low = manager->BorderLine01, high = manager->BorderLine02;
    // Both axes must be strictly ordered, so (-3, -5) to (3, 5) passes while an equal x or y is
    // reported. Written as a negated "less than", the test also catches NaN, for which every
    // comparison is false.
    if (!(low.x < high.x && low.y < high.y))
        check.Report(root, "StageManager.BorderLine01",
                     fmt::format("the border [{}, {}] to [{}, {}] is empty: BorderLine01 must lie "
                                 "below and left of BorderLine02",
                                 low.x, low.y, high.x, high.y));

    // Every component's ranges, then each stage object's own rules, in hierarchy order. The
    // spawners are judged after the walk, once the steps with a marker and the spawners a
    // trigger starts are known.
    std::vector<const ::SpawnManager*> spawners;
    root.VisitHierarchy(true, [&](const engine::Object& o) {
        for (const auto& c : o.components()) {
            const engine::Component* p = c.get();
            // Numbers that could make the stage unplayable: one table, shared with the loader.
            for (RangeViolation& v : CheckRanges(*p))
                check.Report(o, std::move(v.field), std::move(v.message));
            // Spawners aren't ObjectRoots, so the two branches don't overlap. A SpawnerCall takes
            // the second one, and its check registers the spawner it starts.
            if (auto* s = dynamic_cast<const ::SpawnManager*>(p))
                spawners.push_back(s);
            else if (auto* so = dynamic_cast<const ObjectRoot*>(p))
                so->Check(check);
        }
        return true;
    });
    // A spawner of step 3 asks whether steps 1 and 2 have ended at a marker, and that marker may
    // sit after the spawner in the hierarchy. Judged during the walk, it could be reported
    // wrongly.
    for (const ::SpawnManager* s : spawners)
        s->Check(check);
    // Also waits for the end of the walk, since the marker and the mover can come in either order.
    if (check.StairMarker() && !check.StepMover())
        check.Report(root, "",
                     "a stair step marker (Step_Stair) needs a camera step mover (CameraMoveStep)");

    check.Art(root);
    return problems;
}
