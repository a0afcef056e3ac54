#include "game/stage/StageCheck.h"

#include <fmt/format.h>

#include <cstdint>
#include <map>
#include <set>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/anim/SpriteAnimator.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "game/obstacles/WaitHuman.h"
#include "game/obstacles/WaitZombie.h"
#include "game/obstacles/Charm.h"
#include "game/obstacles/Fall.h"
#include "game/obstacles/Goal.h"
#include "game/obstacles/Hazard.h"
#include "game/obstacles/Portal.h"
#include "game/stage/CameraMove.h"
#include "game/stage/ObjectManager.h"
#include "game/obstacles/ObjectRoot.h"
#include "game/stage/SpawnManager.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageRanges.h"
#include "game/stage/Step.h"

std::string AssetProblem::Line() const {
    std::string out = file;
    for (const std::string* part : {&object, &field, &message})
        if (!part->empty())
            out += ": " + *part;
    return out;
}

std::string ObjectPath(const engine::Object& o) {
    std::string path = o.name;
    for (const engine::Object* p = o.parent(); p; p = p->parent())
        path = p->name + "/" + path;
    return path;
}

namespace {

class Checker {
  public:
    Checker(const std::string& file, std::vector<AssetProblem>& problems)
        : file_(file), problems_(problems) {}

    void Report(const engine::Object& o, std::string field, std::string message) {
        problems_.push_back({file_, ObjectPath(o), std::move(field), std::move(message)});
    }

    template <typename T>
    void Needs(const engine::Object& o, const T& ref, const char* field, const char* what) {
        if (!ref)
            Report(o, field, fmt::format("is not set (needs {})", what));
    }

    // A stage object that reacts to runners entering it needs a trigger collider of its own.
    void NeedsTrigger(const ObjectRoot& s, const char* type) {
        const engine::Collider2D* c = s.object().GetComponent<engine::Collider2D>();
        if (!c)
            Report(s.object(), type, "has no collider: runners can never reach it");
        else if (!c->isTrigger)
            Report(s.object(), type,
                   "its collider is solid (set \"isTrigger\": true on it), so runners bounce "
                   "off it instead of entering");
    }

    void Art(const engine::Object& root) {
        root.VisitHierarchy(true, [&](const engine::Object& o) {
            for (const auto& c : o.components()) {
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
        if (it == atlases_.end())
            it = atlases_.emplace(path, engine::SpriteAtlas::Get(path)).first;
        return it->second;
    }

    void Sprite(const engine::Object& o, const engine::SpriteRenderer& s) {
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
        if (!library)
            Report(o, "SpriteAnimator.library", library.error());
        else if (!a.clip.empty() && !(*library)->Find(a.clip))
            Report(o, "SpriteAnimator.clip",
                   fmt::format("no clip \"{}\" in the library \"{}\"", a.clip, a.library));
    }

    void Clips(const engine::Object& o, const engine::AnimationPlayer& p) {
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
    if (!manager) {
        problems.push_back({file, root.name, "", "the root has no StageManager"});
        return problems;
    }
    if (!root.GetComponent<ObjectManager>())
        check.Report(root, "", "the root has no ObjectManager: no stage object would ever act");
    if (manager->EraserMap && !manager->erasableLine)
        check.Report(root, "StageManager.erasableLine",
                     "is not set on an eraser map (EraserMap is true)");
    const engine::Vector2 low = manager->BorderLine01, high = manager->BorderLine02;
    if (!(low.x < high.x && low.y < high.y))
        check.Report(root, "StageManager.BorderLine01",
                     fmt::format("the border [{}, {}] to [{}, {}] is empty: BorderLine01 must lie "
                                 "below and left of BorderLine02",
                                 low.x, low.y, high.x, high.y));

    // Steps that have a marker, spawners started by a trigger, the stair markers.
    std::set<int> markedSteps;
    std::set<const ::SpawnManager*> called;
    bool stairMarker = false, stepMover = false;
    std::vector<const ::SpawnManager*> spawners;
    auto goal = [&](const engine::Object& o, const char* type, bool labelled) {
        if (!labelled)
            check.Report(o, fmt::format("{}.label", type), "is not set (needs a TextLabel)");
    };
    root.VisitHierarchy(true, [&](const engine::Object& o) {
        for (const auto& c : o.components()) {
            const engine::Component* p = c.get();
            // Numbers that could make the stage unplayable: one table, shared with the loader.
            for (RangeViolation& v : CheckRanges(*p))
                check.Report(o, std::move(v.field), std::move(v.message));
            if (dynamic_cast<const ::FloorInOut*>(p))
                continue;
            if (auto* s = dynamic_cast<const ::SpawnManager*>(p)) {
                spawners.push_back(s);
                continue;
            }
            auto* so = dynamic_cast<const ObjectRoot*>(p);
            if (!so)
                continue;
            if (auto* step = dynamic_cast<const Step*>(so)) {
                markedSteps.insert(step->step);
                check.NeedsTrigger(*so, "Step");
                if (auto* stair = dynamic_cast<const Step_Stair*>(so)) {
                    stairMarker = true;
                    check.Needs(o, stair->floorInOut, "Step_Stair.floorInOut", "a FloorInOut");
                    check.Needs(o, stair->outStair, "Step_Stair.outStair", "a Stair_Portal_Out");
                }
            } else if (auto* call = dynamic_cast<const SpawnerCall*>(so)) {
                check.NeedsTrigger(*so, "SpawnerCall");
                check.Needs(o, call->spawnManager, "SpawnerCall.SpawnManager", "a SpawnManager");
                if (call->spawnManager)
                    called.insert(call->spawnManager.get());
            } else if (auto* g = dynamic_cast<const Goal*>(so)) {
                const char* type = dynamic_cast<const Goal_Stair*>(g)  ? "Goal_Stair"
                                   : dynamic_cast<const Goal_Pass*>(g) ? "Goal_Pass"
                                                                       : "Goal";
                check.NeedsTrigger(*so, type);
                goal(o, type, static_cast<bool>(g->label));
                if (auto* stair = dynamic_cast<const Goal_Stair*>(g))
                    check.Needs(o, stair->floorInOut, "Goal_Stair.floorInOut", "a FloorInOut");
            } else if (auto* z = dynamic_cast<const Goal_Zombie*>(so)) {
                check.NeedsTrigger(*so, "Goal_Zombie");
                goal(o, "Goal_Zombie", static_cast<bool>(z->label));
            } else if (auto* portal = dynamic_cast<const Portal*>(so)) {
                check.NeedsTrigger(*so, "Portal");
                check.Needs(o, portal->Exit, "Portal.Exit", "an exit object");
                if (portal->Exit.get() == &o)
                    check.Report(o, "Portal.Exit",
                                 "is the portal itself: its runners would never move");
            } else if (auto* foot = dynamic_cast<const Stair_Portal_In*>(so)) {
                check.NeedsTrigger(*so, "Stair_Portal_In");
                check.Needs(o, foot->portal_Out, "Stair_Portal_In.portal_Out",
                            "a Stair_Portal_Out");
            } else if (auto* head = dynamic_cast<const Stair_Portal_Out*>(so)) {
                check.Needs(o, head->floorInOut, "Stair_Portal_Out.floorInOut", "a FloorInOut");
            } else if (auto* kill = dynamic_cast<const KillingHazard*>(so)) {
                check.NeedsTrigger(*so, dynamic_cast<const Thorn*>(kill) ? "Thorn" : "SandMonster");
            } else if (auto* press = dynamic_cast<const Press*>(so)) {
                check.NeedsTrigger(*so, "Press");
                check.Needs(o, press->pressObject, "Press.pressObject", "the moving block");
            } else if (dynamic_cast<const Fall*>(so)) {
                check.NeedsTrigger(*so, "Fall");
            } else if (dynamic_cast<const FallRiver*>(so)) {
                check.NeedsTrigger(*so, "FallRiver");
            } else if (dynamic_cast<const Charm*>(so)) {
                check.NeedsTrigger(*so, "Charm");
            } else if (dynamic_cast<const Stumble*>(so)) {
                check.NeedsTrigger(*so, "Stumble");
            } else if (auto* wait = dynamic_cast<const WaitHuman*>(so)) {
                check.NeedsTrigger(*so, "WaitHuman");
                check.Needs(o, wait->root, "WaitHuman.root", "the object holding the group");
            } else if (auto* waitZ = dynamic_cast<const WaitZombie*>(so)) {
                check.Needs(o, waitZ->root, "WaitZombie.root", "the object holding the group");
            } else if (dynamic_cast<const CameraMoveStep*>(so)) {
                stepMover = true;
            } else if (dynamic_cast<const CameraMoveWithHuman*>(so)) {
                check.NeedsTrigger(*so, "CameraMoveWithHuman");
            } else if (dynamic_cast<const CameraMoveEnd*>(so)) {
                check.NeedsTrigger(*so, "CameraMoveEnd");
            } else if (dynamic_cast<const CameraMove*>(so)) {
                check.NeedsTrigger(*so, "CameraMove");
            }
        }
        return true;
    });

    for (const ::SpawnManager* s : spawners) {
        const engine::Object& o = s->object();
        std::int64_t runners = 0;
        for (std::size_t i = 0; i < s->spawnData.size(); ++i) {
            const SpawnData& row = s->spawnData[i];
            if (row.CreateCount > 0)
                runners += row.CreateCount;
        }
        if (runners == 0)
            check.Report(o, "SpawnManager.SpawnData", "the spawner has no runners");
        if (auto* stair = dynamic_cast<const StairSpawnerManager*>(s))
            check.Needs(o, stair->floorInOut, "StairSpawnerManager.FloorInOut", "a FloorInOut");
        // A spawner of a later step waits for every step before it to end at its marker;
        // spawners started by a trigger are left out (they carry a step play never reaches).
        if (called.contains(s))
            continue;
        for (int k = 1; k < s->step; ++k)
            if (!markedSteps.contains(k)) {
                check.Report(o, "SpawnManager.step",
                             fmt::format("the spawner starts at step {}, but no step marker "
                                         "(Step) ends step {}",
                                         s->step, k));
                break;
            }
    }
    if (stairMarker && !stepMover)
        check.Report(root, "",
                     "a stair step marker (Step_Stair) needs a camera step mover (CameraMoveStep)");

    check.Art(root);
    return problems;
}
