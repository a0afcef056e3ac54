/*
 * Checks Instantiate when its source is a live Object tree instead of a Template. The copy takes
 * the current values of registered fields, points references inside the tree at their copied
 * counterparts and keeps those that lead out of it. Fields and references are set before Awake
 * runs, which the first test reads from Journal(), where the test components record their waking.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestComponents.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

using namespace engine;
using namespace assets_test;

using TemplateCloneTest = AssetsTest;

TEST_F(TemplateCloneTest, CopiesSerialisedFieldsRemapsInsideReferencesKeepsOutsideOnes) {
    Scene scene;
    auto t = Resources::LoadTemplate("Prefabs/Test/Everything");
    ASSERT_TRUE(t) << t.error();
    Object* rig = Instantiate(*t.value());
    Object* outside = scene.CreateObject("Outside");
    auto* outsideSpinner = outside->AddComponent<Spinner>();

    // Live state that differs from the template.
    auto* s = rig->GetComponent<Spinner>();
    s->speed = 9.0f;
    // This run-time value is not carried over: it is 5 here and must be 0 in the copy.
    s->spun = 5.0f;
    // The template had both references inside the tree, at Hand and at Arm's Spinner. They now
    // lead out of it, one to an object and one to a component.
    s->target = outside;
    s->buddy = outsideSpinner;
    Object* arm = rig->FindPath("Arm");
    // An unregistered component is left out of the copy, so this reference points inside the tree
    // at something that will have no counterpart.
    s->any = arm->AddComponent<Unregistered>();
    // Drops the lines written while rig was built, so that the journal checked below holds those
    // of the copy alone.
    Journal().clear();

    log::Capture logs;
    Object* copy = Instantiate(*rig);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, rig);
    EXPECT_EQ(logs.Count("component assets_test::Unregistered on 'Rig/Arm' is not registered"), 1);
    EXPECT_EQ(logs.Count(""), 1);

    EXPECT_EQ(copy->name, "Rig");
    EXPECT_EQ(copy->tag, "Player");
    EXPECT_EQ(copy->transform().localRotation(), 90.0f);
    EXPECT_EQ(copy->transform().localScale(), Vector3(2, 2, 2));
    Object* copyArm = copy->FindPath("Arm");
    Object* copyHand = copy->FindPath("Arm/Hand");
    ASSERT_TRUE(copyArm && copyHand);
    EXPECT_NE(copyArm, arm);
    EXPECT_FALSE(copyHand->activeSelf());
    EXPECT_EQ(copyArm->transform().localPosition(), Vector3(0, 1, -2));
    EXPECT_EQ(copyArm->GetComponent<Unregistered>(), nullptr);

    auto* cs = copy->GetComponent<Spinner>();
    auto* copyMarker = copy->GetComponent<Marker>();
    ASSERT_TRUE(cs && copyMarker);
    EXPECT_FALSE(copyMarker->enabled());
    EXPECT_EQ(cs->speed, 9.0f) << "the live value, not the template's";
    EXPECT_EQ(cs->spun, 0.0f) << "run-time fields start fresh";
    EXPECT_EQ(cs->tint, s->tint);
    EXPECT_EQ(cs->curve, s->curve);
    EXPECT_EQ(cs->points, s->points);
    EXPECT_EQ(cs->namedMood, Mood::Angry);
    EXPECT_EQ(cs->spawn, s->spawn);

    EXPECT_EQ(cs->target.get(), outside) << "outside the copied tree: the original";
    EXPECT_EQ(cs->buddy, outsideSpinner);
    EXPECT_EQ(cs->label.get(), copyHand->GetComponent<Label>()) << "inside: the copy";
    EXPECT_EQ(cs->any, nullptr) << "a component left out of the copy is not pointed back to";
    ASSERT_EQ(cs->waypoints.size(), 3u);
    EXPECT_EQ(cs->waypoints[0].get(), copy);
    EXPECT_EQ(cs->waypoints[1].get(), copyArm);
    // A null reference keeps its slot, so the list keeps its length and order.
    EXPECT_FALSE(cs->waypoints[2]);
    EXPECT_EQ(cs->markers, (std::vector<Marker*>{copyMarker, copyHand->GetComponent<Marker>()}));
    // This reference runs from a child up to the root, the opposite way to label, so remapping
    // must not depend on which object is created first.
    EXPECT_EQ(copyArm->GetComponent<Spinner>()->buddy, cs);

    // Awake saw the copied fields and remapped references.
    EXPECT_EQ(Journal(), (std::vector<std::string>{
                             "Rig.Spinner.Awake speed=9 target=Outside buddy=Outside label=hi",
                             "Arm.Spinner.Awake speed=4 target=- buddy=Rig label=-",
                         }));
    EXPECT_EQ(copyArm->GetComponent<Spinner>()->buddy->object().parent(), nullptr);

    // The original is untouched.
    EXPECT_EQ(s->label.get(), rig->FindPath("Arm/Hand")->GetComponent<Label>());
    EXPECT_EQ(s->spun, 5.0f);
}

TEST_F(TemplateCloneTest, ParentAndPlacement) {
    Scene scene;
    Object* original = scene.CreateObject("Runner");
    original->transform().SetLocalPosition({1, 1, 0});
    original->AddComponent<Spinner>()->speed = 3.0f;
    Object* holder = scene.CreateObject("Holder");
    // The offset makes local and world values differ. Keeping local (1, 1, 0) puts a copy at world
    // (11, 1, 0), while placing one at world (4, 5, 0) takes a local position of (-6, 5, 0).
    holder->transform().SetLocalPosition({10, 0, 0});

    Object* local = Instantiate(*original, holder);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->parent(), holder);
    EXPECT_EQ(local->transform().localPosition(), Vector3(1, 1, 0)) << "local kept under parent";
    EXPECT_EQ(local->GetComponent<Spinner>()->speed, 3.0f);

    Object* placed = Instantiate(*original, Vector3(4, 5, 0), 30.0f, holder);
    // The position is the one seen during Awake, so placement has to be finished before the copy
    // wakes.
    EXPECT_EQ(placed->GetComponent<Spinner>()->awakePosition, Vector3(4, 5, 0));

    // The source sits under holder, yet its copy is a root: the parent comes from the argument and
    // not from the source.
    Object* ofCopy = Instantiate(*local);
    EXPECT_EQ(ofCopy->parent(), nullptr);
    EXPECT_EQ(ofCopy->GetComponent<Spinner>()->speed, 3.0f);

    log::Capture logs;
    scene.DestroyImmediate(original);
    // A destroyed source gives null and one message, which still quotes the object's name.
    EXPECT_EQ(Instantiate(*original), nullptr);
    EXPECT_EQ(logs.Count("'Runner' is destroyed"), 1);
}
