/*
 * Drives templates through their whole life: JSON is loaded or parsed, instantiated into a scene,
 * refused when wrong, and written back out. Most tests take a fixture by path through Load and
 * pass the result to Instantiate. Instantiate is given no scene, yet its objects turn up among the
 * roots of the Scene a test has created, so that Scene has to be declared first. The order in
 * which components wake is read from the shared Journal, which the fixture empties before each
 * test. The refusal tests compare error texts and captured log lines, so a change of wording in
 * the engine has to be matched here.
 */
#include <gtest/gtest.h>

#include <algorithm>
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

namespace {

// Uses EXPECT because ASSERT cannot return from a function that gives back a value. A failed load
// is recorded with its error text and comes back as null, so the test needs its own ASSERT_TRUE to
// stop before dereferencing.
std::shared_ptr<const Template> Load(const char* path) {
    auto t = Resources::LoadTemplate(path);
    EXPECT_TRUE(t) << t.error();
    return t ? t.value() : nullptr;
}

// A path that finds nothing marks the test as failed and names the path, but the null is still
// returned and the test runs on.
Object* Child(Object* o, const char* path) {
    Object* found = o->FindPath(path);
    EXPECT_NE(found, nullptr) << path;
    return found;
}

}  // namespace

using TemplateTest = AssetsTest;

// Compares one instance against the fixture value by value: tree shape, object properties, plain
// fields, then references. A new kind of field needs a value in the fixture and a check here.
TEST_F(TemplateTest, InstantiateBuildsTheTreeWithEveryKindOfField) {
    Scene scene;
    auto t = Load("Prefabs/Test/Everything");
    ASSERT_TRUE(t);
    Object* rig = Instantiate(*t);
    ASSERT_NE(rig, nullptr);
    // A single root shows that Arm, Hand and Tail were attached to the rig and not left loose in
    // the scene.
    ASSERT_EQ(scene.roots().size(), 1u);
    Object* arm = Child(rig, "Arm");
    Object* hand = Child(rig, "Arm/Hand");
    Object* tail = Child(rig, "Tail");
    // The count has to hold before GetChild is given an index. The two checks after it pin sibling
    // order, which a lookup by path would not notice.
    ASSERT_EQ(rig->childCount(), 2);
    EXPECT_EQ(rig->GetChild(0), arm);
    EXPECT_EQ(rig->GetChild(1), tail);

    EXPECT_EQ(rig->tag, "Player");
    EXPECT_EQ(tail->tag, "Respawn");
    EXPECT_EQ(arm->tag, "Untagged");
    EXPECT_EQ(rig->transform().localPosition(), Vector3(1, 2, 0));
    EXPECT_EQ(rig->transform().localRotation(), 90.0f);
    EXPECT_EQ(rig->transform().localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(arm->transform().localPosition(), Vector3(0, 1, -2));
    EXPECT_EQ(tail->transform().localScale(), Vector3(3, 4, 1)) << "[x, y] leaves z at 1";
    // Hand is switched off on its own while its parent Arm stays active, which the Awake test
    // below relies on.
    EXPECT_FALSE(hand->activeSelf());
    EXPECT_TRUE(arm->activeInHierarchy());

    auto* s = rig->GetComponent<Spinner>();
    auto* rigMarker = rig->GetComponent<Marker>();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(rigMarker, nullptr);
    // Enabled belongs to one component: the Marker is off while the Spinner on the same object
    // stays on.
    EXPECT_FALSE(rigMarker->enabled());
    EXPECT_EQ(rigMarker->id, 7);
    EXPECT_TRUE(s->enabled());

    EXPECT_TRUE(s->spinning);
    EXPECT_EQ(s->turns, 3);
    EXPECT_EQ(s->speed, 2.5f);
    EXPECT_EQ(s->title, "Wheel");
    EXPECT_EQ(s->pivot, Vector2(0.5f, -0.5f));
    EXPECT_EQ(s->offset, Vector3(1, 2, 3));
    // Packing the colour to eight bits a channel hides float differences too small to change a
    // byte.
    EXPECT_EQ(s->tint.ToRGBA8(), 0xFF800040u);
    ASSERT_EQ(s->curve.length(), 2);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. The same is needed for the lists below.
    EXPECT_EQ(s->curve.keys()[1], (Keyframe{1, 2, 1, 1}));
    // Both fields have the same enum type but are registered in different forms: mood is read from
    // a whole number, namedMood from one of the value names.
    EXPECT_EQ(s->mood, Mood::Sleepy);
    EXPECT_EQ(s->namedMood, Mood::Angry);
    EXPECT_EQ(s->points, (std::vector<Vector2>{{0, 0}, {1, 1}, {2, 0}}));
    EXPECT_EQ(s->words, (std::vector<std::string>{"left", "right"}));
    EXPECT_EQ(s->palette, (std::vector<Color>{Color::Red(), Color::Green(), Color(0, 0, 1, 0.5f)}));
    EXPECT_EQ(s->spawn.path(), "Prefabs/Test/Goal");

    auto* armSpinner = arm->GetComponent<Spinner>();
    auto* handLabel = hand->GetComponent<Label>();
    auto* handMarker = hand->GetComponent<Marker>();
    // References may point down the tree to objects listed later, so they can be bound only once
    // the whole tree exists. Ref fields are compared through get(), raw pointers directly.
    EXPECT_EQ(s->target.get(), hand);
    EXPECT_EQ(s->buddy, armSpinner);
    EXPECT_EQ(s->label.get(), handLabel) << "the component type follows from the field";
    EXPECT_EQ(s->any, rigMarker);
    // The null entry keeps its place, so the list has three elements and not two. Dropping it
    // would shift the index of whatever followed.
    ASSERT_EQ(s->waypoints.size(), 3u);
    EXPECT_EQ(s->waypoints[0].get(), rig);
    EXPECT_EQ(s->waypoints[1].get(), arm);
    EXPECT_FALSE(s->waypoints[2]);
    // One list gathers components from different objects, here the rig's own Marker and the one on
    // Hand, in the order of the file.
    EXPECT_EQ(s->markers, (std::vector<Marker*>{rigMarker, handMarker}));
    EXPECT_EQ(armSpinner->buddy, s) << "\"\" is the template's root";
    EXPECT_EQ(armSpinner->speed, 4.0f);
    EXPECT_EQ(armSpinner->turns, 0) << "fields not in the file keep their C++ defaults";
    EXPECT_EQ(handLabel->size, 20);
}

// Awake may read its own fields and whatever they refer to, so values and references must be in
// place across the whole tree before the first Awake runs.
TEST_F(TemplateTest, AwakeRunsInHierarchyOrderWithFieldsAndReferencesSet) {
    Scene scene;
    auto t = Load("Prefabs/Test/Everything");
    ASSERT_TRUE(t);
    Object* rig = Instantiate(*t);
    ASSERT_NE(rig, nullptr);
    // The rig wakes before Arm, yet its line already names Arm as buddy and shows "hi" from the
    // Label on Hand, which is inactive. Waking each object as soon as it was built would leave
    // those parts empty.
    EXPECT_EQ(Journal(), (std::vector<std::string>{
                             "Rig.Spinner.Awake speed=2.5 target=Hand buddy=Arm label=hi",
                             "Arm.Spinner.Awake speed=4 target=- buddy=Rig label=-",
                         }))
        << "the inactive Hand has not woken";
    // The position was stored during Awake, so this proves that the transform was set by then and
    // not just by the end of Instantiate.
    EXPECT_EQ(rig->GetComponent<Spinner>()->awakePosition, Vector3(1, 2, 0));

    // Emptying the journal leaves only what the next step adds. The rig and Arm are awake already
    // and must not appear a second time.
    Journal().clear();
    rig->FindPath("Arm/Hand")->SetActive(true);
    // Hand also carries a Marker, but that type has no Awake of its own, so the Label's line is
    // the only one.
    EXPECT_EQ(Journal(), std::vector<std::string>{"Hand.Label.Awake text=hi"});

    // Placed in the world before anything wakes, under a parent.
    Object* holder = scene.CreateObject("Holder");
    // The moved and turned parent tells world placement from local. If (10, 20) were taken as
    // local to the holder, the instance would wake far from x = 10, and its world rotation would
    // be 75 instead of 45.
    holder->transform().SetLocalPosition({100, 0, 0});
    holder->transform().SetLocalRotation(30);
    // The given position and rotation replace those of the template's root, which are (1, 2, 0)
    // and 90 degrees.
    Object* placed = Instantiate(*t, Vector3(10, 20, 0), 45.0f, holder);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->parent(), holder);
    // Reads what Awake saw. Moving the object after it woke would leave the right final position
    // but the wrong value here.
    Vector3 awakeAt = placed->GetComponent<Spinner>()->awakePosition;
    // Going through the parent's rotation and back costs some float precision, hence a tolerance
    // in place of equality.
    EXPECT_NEAR(awakeAt.x, 10.0f, 1e-4f);
    EXPECT_NEAR(awakeAt.y, 20.0f, 1e-4f);
    EXPECT_NEAR(placed->transform().rotation(), 45.0f, 1e-4f);

    // Under an inactive parent nothing wakes until the parent is activated.
    holder->SetActive(false);
    // Cleared after the holder is switched off, so the empty check below speaks for this
    // Instantiate call alone.
    Journal().clear();
    Object* sleeping = Instantiate(*t, holder);
    ASSERT_NE(sleeping, nullptr);
    EXPECT_TRUE(Journal().empty());
    holder->SetActive(true);
    // The holder now has two instances below it. The one placed earlier has already woken and
    // stays quiet, and the new one adds its rig and Arm, with Hand still inactive: two lines, not
    // four.
    ASSERT_EQ(Journal().size(), 2u);
    // Calling rfind with position 0 tests for a prefix. The field values in the rest of the line
    // were checked at the top of the test.
    EXPECT_EQ(Journal()[0].rfind("Rig.Spinner.Awake", 0), 0u);
    EXPECT_EQ(Journal()[1].rfind("Arm.Spinner.Awake", 0), 0u);
}

// References inside a template have to be bound anew for each instance. If they were shared, two
// goals would drive the same Flag.
TEST_F(TemplateTest, EveryInstanceIsItsOwnCopy) {
    Scene scene;
    auto t = Load("Prefabs/Test/Goal");
    ASSERT_TRUE(t);
    Object* a = Instantiate(*t);
    Object* b = Instantiate(*t);
    ASSERT_TRUE(a && b);
    auto* sa = a->GetComponent<Spinner>();
    auto* sb = b->GetComponent<Spinner>();
    EXPECT_EQ(sa->label.get(), a->FindPath("Flag")->GetComponent<Label>());
    EXPECT_EQ(sb->label.get(), b->FindPath("Flag")->GetComponent<Label>());
    EXPECT_NE(sa->label.get(), sb->label.get());

    // Changes both a plain field and an object reached through a reference, then builds a third
    // instance from the same template. Either change would show in it if instances wrote through
    // to the template.
    sa->speed = 99.0f;
    sa->label->text = "changed";
    Object* c = Instantiate(*t);
    EXPECT_EQ(c->GetComponent<Spinner>()->speed, 1.5f) << "the template is never changed";
    EXPECT_EQ(c->GetComponent<Spinner>()->label->text, "goal");
    // The sibling made before the change keeps its value too, so the two instances share no field
    // storage.
    EXPECT_EQ(sb->speed, 1.5f);
}

// Stage holds two instances of the Goal template, one as it stands and one overridden. Comparing
// them shows which values come from the nested file and which from the outer one.
TEST_F(TemplateTest, NestedInstancesTakeOverridesAndAdditions) {
    Scene scene;
    auto t = Load("Prefabs/Test/Stage");
    ASSERT_TRUE(t);
    Object* stage = Instantiate(*t);
    ASSERT_NE(stage, nullptr);
    Object* goal = Child(stage, "Goals/Goal");
    Object* goal2 = Child(stage, "Goals/Goal2");
    Object* start = Child(stage, "Start");
    ASSERT_TRUE(goal && goal2 && start);

    // As the nested template has it.
    EXPECT_EQ(goal->tag, "Goal");
    EXPECT_EQ(goal->transform().localPosition(), Vector3(5, 5, 0));
    auto* g1 = goal->GetComponent<Spinner>();
    EXPECT_EQ(g1->turns, 1);
    EXPECT_EQ(g1->label.get(), goal->FindPath("Flag")->GetComponent<Label>());
    EXPECT_EQ(g1->target.get(), goal->FindPath("Flag"));
    EXPECT_EQ(g1->label->text, "goal");

    // Name, tag, transform and field overrides; the nested references still point inside.
    EXPECT_EQ(goal2->tag, "Finish");
    EXPECT_EQ(goal2->transform().localPosition(), Vector3(1, 2, 0));
    // Turns is overridden to 5 while speed keeps the nested 1.5, so an override replaces single
    // fields and not the whole component.
    auto* g2 = goal2->GetComponent<Spinner>();
    EXPECT_EQ(g2->turns, 5);
    EXPECT_EQ(g2->speed, 1.5f);
    // Start lies outside the nested instance, so a path taken from the instance's own root could
    // not reach it.
    EXPECT_EQ(g2->target.get(), start) << "an override's path is relative to the outer file";
    Label* flag2 = goal2->FindPath("Flag")->GetComponent<Label>();
    // The label was not overridden and must lead to this instance's own Flag, whose text is the
    // overridden "second", not to the Flag of the first goal.
    EXPECT_EQ(g2->label.get(), flag2);
    EXPECT_EQ(flag2->text, "second");
    EXPECT_FALSE(flag2->enabled());

    // Components and children added to the instance come after its own.
    ASSERT_NE(goal2->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(goal2->GetComponent<Marker>()->id, 2);
    EXPECT_EQ(goal2->components().back()->GetInstanceID(),
              goal2->GetComponent<Marker>()->GetInstanceID());
    // Flag comes from the nested template at index 0 and Extra is appended at index 1, so indexes
    // into the nested part stay valid.
    ASSERT_EQ(goal2->childCount(), 2);
    EXPECT_EQ(goal2->GetChild(1)->name, "Extra");

    // The outer file refers into the instance.
    auto* st = start->GetComponent<Spinner>();
    // The outer file can name objects and components that exist only once the nested template has
    // been expanded.
    EXPECT_EQ(st->buddy, g2);
    EXPECT_EQ(st->label.get(), flag2);

    // The cached nested template is untouched by the overrides.
    auto goalTemplate = Load("Prefabs/Test/Goal");
    // Built after the stage, so an override that had leaked into the cached Goal would show as 5
    // turns or the text "second".
    Object* plain = Instantiate(*goalTemplate);
    EXPECT_EQ(plain->GetComponent<Spinner>()->turns, 1);
    EXPECT_EQ(plain->FindPath("Flag")->GetComponent<Label>()->text, "goal");
}

// Every row must give one error whose text leads from the file through the object path to the
// component and field. Only the listed fragments are searched for, so wording outside them may
// change freely.
TEST_F(TemplateTest, BadTemplatesAreRefusedWithOneMessageNamingFileObjectAndField) {
    struct Case {
        const char* path;
        std::vector<const char*> says;
    };
    // An object without a name is shown by its index, as in "children[1]". For a nested template
    // the outer file and object come first and the inner error follows, so the whole route can be
    // read from one message.
    const Case cases[] = {
        {"Bad/Syntax", {"Bad/Syntax.json:3:", "JSON syntax error", "parsing object"}},
        {"Bad/UnknownComponent",
         {"Bad/UnknownComponent.json: Stage_01/Goals/Goal: components[0]: unknown component "
          "type 'Spiner'"}},
        {"Bad/UnknownField",
         {"Bad/UnknownField.json: Stage_01/Wheel: Spinner: unknown field 'sped'", "speed"}},
        {"Bad/WrongType",
         {"Bad/WrongType.json: Stage_01/Wheel: Spinner.speed: expected a number, got string "
          "\"fast\""}},
        {"Bad/WrongElement",
         {"Stage_01/Wheel: Spinner.points[1]: expected [x, y], got a list of 1"}},
        {"Bad/WrongColor", {"Stage_01/Wheel: Spinner.tint: ", "components are 0-1"}},
        {"Bad/UnknownKey", {"Bad/UnknownKey.json: Stage_01/Wheel: unknown key 'positon'"}},
        {"Bad/BrokenRef",
         {"Bad/BrokenRef.json: Stage_01/Wheel: Spinner.target: reference 'Goals/Gaol' does not "
          "resolve: no object 'Gaol' under 'Stage_01/Goals'"}},
        {"Bad/WrongComponentRef",
         {"Stage_01/Wheel: Spinner.label: reference 'Goals' does not resolve: a Marker cannot be "
          "held by this field"}},
        {"Bad/NoHoldableComponent",
         {"Stage_01/Wheel: Spinner.markers[0]: reference 'Wheel' does not resolve: "
          "'Stage_01/Wheel' has no component this field can hold"}},
        {"Bad/ObjectRefWithComponent",
         {"Stage_01/Wheel: Spinner.target: the field holds an object, so its reference takes no "
          "\"component\""}},
        {"Bad/MissingNested",
         {"Bad/MissingNested.json: Stage_01/Goals/Goal3: template 'Prefabs/Test/Nope': "
          "Prefabs/Test/Nope.json: template not found"}},
        {"Bad/NestedBad",
         {"Bad/NestedBad.json: Stage_01/Inner: template 'Bad/WrongType': Bad/WrongType.json: "
          "Stage_01/Wheel: Spinner.speed: expected a number"}},
        {"Bad/BadOverride",
         {"Bad/BadOverride.json: Stage_01/Goal: Spinner: unknown field 'turnz'"}},
        {"Bad/BadOverrideRef",
         {"Stage_01/Goal: Spinner.target: reference 'Flag' does not resolve: no object 'Flag' "
          "under 'Stage_01'"}},
        {"Bad/MissingSpawn",
         {"Stage_01/Spawner: Spinner.spawn: Prefabs/Test/Nothing.json: template not found"}},
        {"Prefabs/Cycle/A",
         {"Prefabs/Cycle/A.json: A/children[0]: template 'Prefabs/Cycle/B': Prefabs/Cycle/B.json: "
          "B/Deep/children[0]: template 'Prefabs/Cycle/A': ",
          "template cycle: Prefabs/Cycle/A -> Prefabs/Cycle/B -> Prefabs/Cycle/A"}},
        {"Bad/UnnamedChild",
         {"Bad/UnnamedChild.json: Stage_01/children[1]: Spinner.speed: expected a number"}},
        {"Bad/UnnamedParent",
         {"Bad/UnnamedParent.json: Stage_01/Goals/children[0]/Wheel: Spinner.target: reference "
          "'Goals/Object/Gaol' does not resolve: no object 'Gaol' under "
          "'Stage_01/Goals/children[0]'"}},
        {"Prefabs/Cycle/Self", {"template cycle: Prefabs/Cycle/Self -> Prefabs/Cycle/Self"}},
    };
    Scene scene;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Declared inside the loop so that each case counts only its own log lines.
        log::Capture logs;
        auto t = Resources::LoadTemplate(c.path);
        // Has to be an ASSERT, since the checks below read the error, which exists only when
        // loading failed.
        ASSERT_FALSE(t);
        for (const char* s : c.says)
            EXPECT_NE(t.error().find(s), std::string::npos) << t.error();
        // For Bad/NestedBad the inner file fails first and the outer one fails because of it. Only
        // the outermost load may log, or this would count two.
        ASSERT_EQ(logs.lines().size(), 1u) << "one message, even for nested files";
        EXPECT_EQ(logs.lines()[0].level, log::Level::Error);
        EXPECT_EQ(logs.lines()[0].text, t.error());
        EXPECT_TRUE(scene.roots().empty());
        EXPECT_FALSE(Resources::TryLoadTemplate(c.path)) << "a refused template is not cached";
    }
}

// A file with several mistakes is refused with all of them, a line each and the file named on
// every line, so that one edit can mend them; mistakes that only follow from another (a
// reference into a component that could not be read) are not added.
TEST_F(TemplateTest, EveryProblemOfAFileIsReportedAtOnce) {
    // Five mistakes spread over four children. The misspelt reference "Gaol" on Wheel is a sixth,
    // but it stays out of the list because references are judged only once all parts have been
    // read.
    const char* text = R"({"children": [
        {"name": "Goal", "positon": [1, 2], "components": [{"type": "Spinner", "sped": 2}]},
        {"name": "Wheel", "components": [
            {"type": "Spinner", "turns": "three", "target": {"ref": "Gaol"}, "speed": 1}]},
        {"name": "Hub", "components": [{"type": "Spiner"}]},
        {"name": "Rim", "components": [{"type": "Spinner", "spinning": 1}]}
    ]})";
    log::Capture logs;
    // The JSON gives its root no name, so the object paths below start with "Many", taken from the
    // file name.
    auto t = Template::TryParse(text, "Many.json");
    ASSERT_FALSE(t);
    // Whole lines are compared, in file order, including the suggestions. A value of the wrong
    // type, such as "three", gets no suggestion.
    const std::vector<std::string> says = {
        "Many.json: Many/Goal: unknown key 'positon' (did you mean \"position\"?)",
        "Many.json: Many/Goal: Spinner: unknown field 'sped' (did you mean \"speed\"?)",
        "Many.json: Many/Wheel: Spinner.turns: expected a whole number, got string \"three\"",
        "Many.json: Many/Hub: components[0]: unknown component type 'Spiner' (did you mean "
        "\"Spinner\"?)",
        "Many.json: Many/Rim: Spinner.spinning: expected true or false, got number 1",
    };
    std::vector<std::string> lines;
    // Splits the error at line breaks. The bound is <= so that the last line, which has no break
    // after it, is still taken: "a\nb" gives "a" at 0 and "b" at 2, then at becomes 4 and the loop
    // ends. A trailing break would add an empty line and fail the comparison.
    for (std::size_t at = 0, end; at <= t.error().size(); at = end + 1) {
        end = std::min(t.error().find('\n', at), t.error().size());
        lines.push_back(t.error().substr(at, end - at));
    }
    EXPECT_EQ(lines, says);
    EXPECT_EQ(logs.lines().size(), 0u);

    // With the parts all read, every reference that does not resolve is reported too.
    auto refs = Template::TryParse(R"({"children": [
        {"name": "Goal"},
        {"name": "Wheel", "components": [{"type": "Spinner", "target": {"ref": "Gaol"},
                                          "label": {"ref": "Whel"}}]}]})",
                                   "Refs.json");
    ASSERT_FALSE(refs);
    // The line break at the end of the expected text shows that another problem follows. The
    // label's message comes last and is searched for without one.
    EXPECT_NE(refs.error().find("Spinner.target: reference 'Gaol' does not resolve: no object "
                                "'Gaol' under 'Refs' (did you mean \"Goal\"?)\n"),
              std::string::npos)
        << refs.error();
    EXPECT_NE(refs.error().find("Spinner.label: reference 'Whel' does not resolve: no object "
                                "'Whel' under 'Refs' (did you mean \"Wheel\"?)"),
              std::string::npos)
        << refs.error();
}

// Past the bound, a file's problems are counted rather than listed.
TEST_F(TemplateTest, AFileOfManyProblemsListsTheFirstAndCountsTheRest) {
    std::string text = R"({"children": [)";
    // Seven over the bound makes the number in the closing line known whatever MAX_PROBLEMS is set
    // to.
    const std::size_t n = Template::MAX_PROBLEMS + 7;
    // Each child has a name of its own and a single unknown key, so the number of problems equals
    // the number of children.
    for (std::size_t i = 0; i < n; ++i)
        text += std::string(i ? "," : "") + R"({"name": "O)" + std::to_string(i) + R"(", "x": 1})";
    auto t = Template::TryParse(text + "]}", "Lots.json");
    ASSERT_FALSE(t);
    // MAX_PROBLEMS listed lines and one counting line are joined by exactly MAX_PROBLEMS line
    // breaks.
    EXPECT_EQ(std::count(t.error().begin(), t.error().end(), '\n'),
              static_cast<std::ptrdiff_t>(Template::MAX_PROBLEMS));
    EXPECT_TRUE(t.error().ends_with("Lots.json: and 7 more problems")) << t.error();
}

// Puts one wrong value at a time into a Spinner that is otherwise empty, so the error can come
// only from that field.
TEST_F(TemplateTest, EveryFieldKindRefusesAWrongValue) {
    struct Case {
        const char* field;
        const char* value;
        const char* says;
    };
    // The value column is raw JSON, which is why strings carry their own quotes. Several rows are
    // nearly right: [1, "2"] has a valid length but a wrong element, and "Angry" is refused for
    // mood although namedMood accepts it.
    const Case cases[] = {
        {"spinning", "1", "Spinner.spinning: expected true or false, got number 1"},
        {"turns", "1.5", "Spinner.turns: expected a whole number, got number 1.5"},
        {"turns", "\"3\"", "Spinner.turns: expected a whole number, got string \"3\""},
        {"speed", "null", "Spinner.speed: expected a number, got null"},
        {"title", "5", "Spinner.title: expected a string"},
        {"pivot", "[1, 2, 3]", "Spinner.pivot: expected [x, y], got a list of 3"},
        {"offset", "[1]", "Spinner.offset: expected [x, y] or [x, y, z]"},
        {"offset", "[1, \"2\"]", "Spinner.offset: expected [x, y] or [x, y, z]"},
        {"tint", "\"#12\"", "Spinner.tint: expected [r, g, b]"},
        {"tint", "[1, 0]", "Spinner.tint: expected [r, g, b]"},
        {"curve", "{\"time\": 0}", "Spinner.curve: expected a list of keys"},
        {"curve", "[[0, 1], [0]]", "Spinner.curve[1]: expected a key"},
        {"curve", "[{\"time\": 0, \"value\": 1, \"slope\": 2}]",
         "Spinner.curve[0]: expected a key"},
        {"mood", "\"Angry\"", "Spinner.mood: expected a whole number"},
        {"namedMood", "\"Happy\"",
         "Spinner.namedMood: expected one of Calm, Angry, Sleepy, got "
         "string \"Happy\""},
        {"words", "[\"a\", 2]", "Spinner.words[1]: expected a string, got number 2"},
        {"palette", "[[0.5, 0, 0], [2, 0, 0]]", "Spinner.palette[1]: expected [r, g, b]"},
        {"target", "\"Wheel\"", "Spinner.target: expected {\"ref\": \"Path/To/Object\"} or null"},
        {"buddy", "{\"ref\": 3}",
         "Spinner.buddy: expected {\"ref\": \"Path/To/Object\", "
         "\"component\": \"Type\"} or null"},
        {"buddy", "{\"ref\": \".\", \"component\": \"Sprocket\"}",
         "Spinner.buddy: reference '.' does not resolve: unknown component type 'Sprocket'"},
        {"buddy", "{\"ref\": \"Wheel//Hub\"}",
         "Spinner.buddy: reference 'Wheel//Hub' does not "
         "resolve: empty name in the path"},
        {"waypoints", "{\"ref\": \".\"}", "Spinner.waypoints: expected a list of references"},
        {"markers", "[{\"ref\": \".\", \"extra\": 1}]",
         "Spinner.markers[0]: unknown key 'extra' in a reference"},
        {"spawn", "5", "Spinner.spawn: expected a template path"},
        {"spawn", "\"../Goal\"", "Spinner.spawn: resource path '../Goal' leaves the assets folder"},
        {"enabled", "\"no\"", "Spinner.enabled: expected true or false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value);
        // For turns and 1.5 the component reads {"type": "Spinner", "turns": 1.5}. The closing
        // brackets end the component, its list, Wheel, the children and the root, in that order.
        std::string text = std::string(R"({"children": [{"name": "Wheel", "components": [)") +
                           R"({"type": "Spinner", ")" + c.field + "\": " + c.value + "}]}]}";
        log::Capture logs;
        auto t = Template::TryParse(text, "Inline.json");
        ASSERT_FALSE(t);
        // The file and object are the same for all rows, so that prefix is added here and left out
        // of the table.
        EXPECT_NE(t.error().find(std::string("Inline.json: Inline/Wheel: ") + c.says),
                  std::string::npos)
            << t.error();
        EXPECT_EQ(logs.lines().size(), 0u) << "TryParse leaves logging to its caller";
    }
    log::Capture logs;
    // An empty list is valid JSON but not an object. Parse logs the refusal itself, unlike
    // TryParse in the loop above.
    EXPECT_FALSE(Template::Parse("[]", "List.json"));
    EXPECT_EQ(logs.Count("List.json: the file must hold one object"), 1);
}

// Writes a live tree to JSON, parses it, builds it again and writes that copy. Equal JSON at both
// ends means nothing the writer covers was lost on the way.
TEST_F(TemplateTest, AWrittenTreeReadsBackTheSame) {
    Scene scene;
    auto t = Load("Prefabs/Test/Everything");
    ASSERT_TRUE(t);
    Object* rig = Instantiate(*t);
    Object* outside = scene.CreateObject("Outside");
    // Points Arm at an object that is not below the rig, so no path from the root could name it.
    rig->FindPath("Arm")->GetComponent<Spinner>()->target = outside;

    Json written = ToTemplateJson(*rig);
    const Json& spinner = written["components"][0];
    EXPECT_EQ(spinner["type"], "Spinner");
    EXPECT_EQ(spinner["speed"], 2.5);
    // An object reference needs only the path. A component reference also names its type, as buddy
    // does on the next line.
    EXPECT_EQ(spinner["target"], Json({{"ref", "Arm/Hand"}}));
    EXPECT_EQ(spinner["buddy"], Json({{"ref", "Arm"}, {"component", "Spinner"}}));
    EXPECT_EQ(spinner["namedMood"], "Angry");
    EXPECT_EQ(written["children"][0]["components"][0]["target"], nullptr)
        << "a reference leaving the tree cannot be written";
    EXPECT_EQ(written["components"][1]["enabled"], false);

    // Goes through text rather than handing the Json over directly, so the parser has to accept
    // what the writer makes.
    auto reread = Template::TryParse(written.dump(2), "Written.json");
    ASSERT_TRUE(reread) << reread.error();
    Object* copy = Instantiate(*reread.value());
    // Comparing the JSON avoids comparing pointers, which differ between the two trees. Arm's lost
    // target is null in both, so it does not upset the result.
    EXPECT_EQ(ToTemplateJson(*copy), written);
}
