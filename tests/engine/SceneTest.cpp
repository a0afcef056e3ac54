/*
 * Exercises a scene graph through its public calls: objects are created and parented, components
 * added, frames run, and the results compared with exact expectations. A component that writes
 * hook names into a journal makes lifecycle behaviour visible, so a test can check which hooks ran
 * and in which order. Setup hooks land in the same journal, which is why several tests clear it
 * just before the step they measure. The lookup and transform tests use no journal and compare
 * returned pointers and poses instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// Records every hook it receives into a shared journal.
struct Journal {
    std::vector<std::string> lines;
    // Compares whole lines, so the caller passes the id and the hook together, as in "c.Awake".
    int count(const std::string& l) const {
        int n = 0;
        for (auto& x : lines)
            n += x == l;
        return n;
    }
};

// Several recorders can share one journal. The id prefix tells them apart, and the common list
// keeps their relative order, which separate lists would lose.
class Recorder : public Component {
  public:
    Recorder(Journal& j, std::string id) : j_(j), id_(std::move(id)) {}
    void Awake() override { j_.lines.push_back(id_ + ".Awake"); }
    void OnEnable() override { j_.lines.push_back(id_ + ".OnEnable"); }
    void OnDisable() override { j_.lines.push_back(id_ + ".OnDisable"); }
    void OnDestroy() override { j_.lines.push_back(id_ + ".OnDestroy"); }
    void Update() override { j_.lines.push_back(id_ + ".Update"); }

  private:
    Journal& j_;
    std::string id_;
};

struct Marker : Component {};

}  // namespace

TEST(Scene, AwakeRunsOnFirstActivationOfAnInactiveObject) {
    Journal j;  // outlives the scene, whose teardown still writes to it
    Scene scene;
    Object* parent = scene.CreateObject("Parent");
    // Has to come before the component is added. On an active chain Awake and OnEnable would
    // already have run by the time the journal is checked.
    parent->SetActive(false);
    Object* child = scene.CreateObject("Child", parent);
    child->AddComponent<Recorder>(j, "c");
    EXPECT_TRUE(j.lines.empty()) << "no hook may run while the parent chain is inactive";
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());

    parent->SetActive(true);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    // One more off and on cycle tells the one-time hook from the repeated ones: Awake stays at 1,
    // OnEnable rises to 2 and OnDisable reaches 1.
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(j.count("c.Awake"), 1);
    EXPECT_EQ(j.count("c.OnEnable"), 2);
    EXPECT_EQ(j.count("c.OnDisable"), 1);
}

TEST(Scene, DisabledComponentIsAwakenedButGetsNoUpdate) {
    Journal j;  // outlives the scene, whose teardown still writes to it
    Scene scene;
    Object* o = scene.CreateObject("O");
    auto* r = o->AddComponent<Recorder>(j, "r");
    r->SetEnabled(false);
    // Drops what adding and disabling wrote. Awake has already run by now, so the exact list at
    // the end holds OnEnable and Update but no second Awake.
    j.lines.clear();
    HeadlessRunner(scene).RunFrames(2);
    EXPECT_EQ(j.count("r.Update"), 0);
    r->SetEnabled(true);
    HeadlessRunner(scene).RunFrames(1);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"r.OnEnable", "r.Update"}));
}

TEST(Scene, UpdatesRunInTheOrderComponentsWereAdded) {
    Journal j;  // outlives the scene, whose teardown still writes to it
    Scene scene;
    // B is created before A, but the components are added A, B, A. Creation order would give
    // second, first, third, and grouping by object would give first, third, second, so neither can
    // pass for the order of adding.
    Object* b = scene.CreateObject("B");
    Object* a = scene.CreateObject("A");
    a->AddComponent<Recorder>(j, "first");
    b->AddComponent<Recorder>(j, "second");
    a->AddComponent<Recorder>(j, "third");
    j.lines.clear();
    HeadlessRunner(scene).RunFrames(1);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"first.Update", "second.Update", "third.Update"}));
}

TEST(Scene, DestroyIsDeferredToTheEndOfTheFrame) {
    Journal j;  // outlives the scene, whose teardown still writes to it
    Scene scene;
    Object* victim = scene.CreateObject("Victim");
    victim->AddComponent<Recorder>(j, "v");

    // A component that destroys the victim in its Update, before the victim's own Update.
    struct Killer : Component {
        // Reads as null once the victim is gone, so the second frame of the test skips the Destroy
        // call instead of passing a stale pointer.
        Ref<Object> target;
        void Update() override {
            if (target)
                scene().Destroy(target.get());
        }
    };
    Object* killerObj = scene.CreateObject("Killer");
    killerObj->AddComponent<Killer>()->target = victim;
    // Re-order: killer must run first; add the victim's recorder again after the killer.
    victim->AddComponent<Recorder>(j, "late");
    Ref<Object> victimRef(victim);
    j.lines.clear();

    HeadlessRunner(scene).RunFrames(1);
    EXPECT_EQ(j.count("v.Update"), 1) << "the victim still updates in the frame of Destroy";
    // This recorder was added after Killer, so its Update comes after the Destroy call within the
    // same frame. It is the count that shows the deferral, since "v" was added before Killer and
    // has updated by then.
    EXPECT_EQ(j.count("late.Update"), 1);
    EXPECT_EQ(j.count("v.OnDestroy"), 1);
    EXPECT_EQ(scene.Find("Victim"), nullptr);
    HeadlessRunner(scene).RunFrames(1);
    EXPECT_EQ(j.count("v.Update"), 1);
    EXPECT_FALSE(victimRef) << "a Ref reads as null once its target is destroyed";
}

TEST(Scene, DestroyImmediateRunsHooksAtOnceChildrenIncluded) {
    Journal j;  // outlives the scene, whose teardown still writes to it
    Scene scene;
    Object* p = scene.CreateObject("P");
    p->AddComponent<Recorder>(j, "p");
    Object* c = scene.CreateObject("C", p);
    c->AddComponent<Recorder>(j, "c");
    Object* hidden = scene.CreateObject("Hidden", p);
    // Deactivated before its recorder is added, so that recorder never wakes and "h" leaves no
    // line in the journal, neither OnDisable nor OnDestroy.
    hidden->SetActive(false);
    hidden->AddComponent<Recorder>(j, "h");
    j.lines.clear();

    scene.DestroyImmediate(p);
    // The hooks run in two passes over the subtree, parent before child in each: first OnDisable
    // for both objects, then OnDestroy. A child is therefore disabled before its parent hears
    // OnDestroy.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"p.OnDisable", "c.OnDisable", "p.OnDestroy",
                                                 "c.OnDestroy"}))
        << "a component that never woke gets no OnDestroy";
    EXPECT_TRUE(p->destroyed()) << "memory stays valid until the end of the frame";
    EXPECT_TRUE(scene.roots().empty());
}

TEST(Scene, RemovingAComponentAtRunTime) {
    Journal j;  // outlives the scene, whose teardown still writes to it
    Scene scene;
    Object* o = scene.CreateObject("O");
    auto* r = o->AddComponent<Recorder>(j, "r");
    o->AddComponent<Marker>();
    scene.Destroy(r);
    EXPECT_EQ(o->GetComponent<Recorder>(), r) << "still there until the end of the frame";
    HeadlessRunner(scene).RunFrames(1);
    // Once the frame has run, r may no longer be dereferenced. The test asks the object for its
    // components instead, and the Marker shows that the removal took one component and not the
    // whole object.
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(o->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(j.count("r.OnDestroy"), 1);
}

TEST(Scene, LookupsFollowHierarchyOrderAndActivity) {
    Scene scene;
    Object* root = scene.CreateObject("Root");
    Object* a = scene.CreateObject("A", root);
    Object* a1 = scene.CreateObject("A1", a);
    Object* b = scene.CreateObject("B", root);
    // Added in the order A1, B, Root, which differs from the hierarchy. The expected Root, A1, B
    // can then come only from a depth-first walk; going level by level would put B before A1.
    auto* ma1 = a1->AddComponent<Marker>();
    auto* mb = b->AddComponent<Marker>();
    auto* mroot = root->AddComponent<Marker>();

    EXPECT_EQ(root->GetComponentsInChildren<Marker>(), (std::vector<Marker*>{mroot, ma1, mb}));
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(), (std::vector<Marker*>{mroot, mb}));
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true), (std::vector<Marker*>{mroot, ma1, mb}));
    EXPECT_EQ(a->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(a->GetComponentInChildren<Marker>(true), ma1);
    // A is still inactive here, so these two checks also show that the upward lookup does not
    // filter by activity, unlike the downward one without its flag.
    EXPECT_EQ(a1->GetComponentInParent<Marker>(), ma1) << "the object itself comes first";
    EXPECT_EQ(a->GetComponentInParent<Marker>(), mroot);

    root->SetActive(false);
    EXPECT_EQ(scene.FindObjectOfType<Marker>(), nullptr);
    // A keeps its own inactive flag when the root comes back, so A1's marker stays hidden. With
    // the root's marker disabled as well, B's is the one left to find.
    root->SetActive(true);
    mroot->SetEnabled(false);
    EXPECT_EQ(scene.FindObjectOfType<Marker>(), mb) << "disabled components are not found";
    // The path starts at the root object's name, and the lookup reaches A1 although A is inactive.
    EXPECT_EQ(scene.Find("Root/A/A1"), a1);
    EXPECT_NE(ma1->GetInstanceID(), mb->GetInstanceID());
    EXPECT_NE(a1->GetInstanceID(), ma1->GetInstanceID());
}

TEST(Scene, TransformsComposeThroughTheHierarchy) {
    Scene scene;
    Object* p = scene.CreateObject("P");
    p->transform().SetLocalPosition({1, 2, 0});
    p->transform().SetLocalRotation(90);
    p->transform().SetLocalScale({2, 2, 1});
    Object* c = scene.CreateObject("C", p);
    c->transform().SetLocalPosition({1, 0, -3});

    // The parent's scale, rotation and position apply in that order: (1, 0) doubles to (2, 0),
    // turns by 90 degrees to (0, 2), and moves by (1, 2) to (1, 4). The z of -3 passes through a
    // scale of 1 and an offset of 0.
    Vector3 w = c->transform().position();
    EXPECT_NEAR(w.x, 1.0f, 1e-5);
    EXPECT_NEAR(w.y, 4.0f, 1e-5);
    EXPECT_NEAR(w.z, -3.0f, 1e-5);
    EXPECT_NEAR(c->transform().rotation(), 90.0f, 1e-5);
    // A direction takes the rotation alone. With the parent's scale it would come out as (0, 2).
    Vector2 d = c->transform().TransformDirection({1, 0});
    EXPECT_NEAR(d.x, 0.0f, 1e-5);
    EXPECT_NEAR(d.y, 1.0f, 1e-5);

    // Setting a world position has to undo the parent's pose: (5, 5) less (1, 2) is (4, 3), turned
    // back by 90 degrees (3, -4), and halved (1.5, -2) as the local position.
    c->transform().SetPosition({5, 5, 0});
    Vector3 back = c->transform().position();
    EXPECT_NEAR(back.x, 5.0f, 1e-5);
    EXPECT_NEAR(back.y, 5.0f, 1e-5);

    // Re-parenting to the root keeps the world pose.
    c->SetParent(nullptr);
    // Without a parent, local and world values are the same, so the inherited rotation of 90 and
    // scale of 2 have to move into the object's own transform.
    EXPECT_NEAR(c->transform().localPosition().x, 5.0f, 1e-5);
    EXPECT_NEAR(c->transform().localRotation(), 90.0f, 1e-5);
    EXPECT_NEAR(c->transform().localScale().x, 2.0f, 1e-5);
}

TEST(Scene, ReparentingUnderAnInactiveParentDisables) {
    Journal j;  // outlives the scene, whose teardown still writes to it
    Scene scene;
    Object* off = scene.CreateObject("Off");
    off->SetActive(false);
    Object* o = scene.CreateObject("O");
    o->AddComponent<Recorder>(j, "o");
    j.lines.clear();
    // The object's own active flag is not touched; the new parent makes the chain inactive, and
    // that alone raises OnDisable.
    o->SetParent(off);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"o.OnDisable"}));
    off->SetParent(o);  // a cycle is refused
    EXPECT_EQ(off->parent(), nullptr);
}
