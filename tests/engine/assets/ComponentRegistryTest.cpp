/*
 * Checks component registration on registries that are local to each test: a name and a C++ type
 * are bound to each other once, field names are screened while they are declared, and the
 * resulting ComponentType can create a component and copy its declared fields. A refusal shows up
 * as a log message, so a log::Capture is opened before the calls whose messages are counted.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {
struct Plain : Component {
    int a = 0;
    int type = 0;
    int enabledToo = 0;
};
struct Derived : Plain {
    float b = 0;
};
struct Other : Component {};
}  // namespace

TEST(ComponentRegistry, RegistersOnceByNameAndByType) {
    ComponentRegistry r;
    const ComponentType* plain =
        r.Register<Plain>("Plain", [](FieldList<Plain>& f) { f.Add("a", &Plain::a); });
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(r.Find("Plain"), plain);
    EXPECT_EQ(r.Find<Plain>(), plain);
    EXPECT_EQ(r.Find("Nope"), nullptr);
    EXPECT_EQ(r.Find<Other>(), nullptr);

    log::Capture logs;
    int declared = 0;
    // The repeat returns the existing entry and does not run the declaring lambda, so a second
    // registration cannot add or change fields.
    EXPECT_EQ(r.Register<Plain>("Plain", [&](FieldList<Plain>&) { ++declared; }), plain)
        << "the same registration again is harmless";
    EXPECT_EQ(declared, 0);
    EXPECT_EQ(logs.Count(""), 0);

    // The two halves of the binding are tried in turn: a taken name with a new type, then a taken
    // type with a new name. Neither attempt may leave a trace in names().
    EXPECT_EQ(r.Register<Other>("Plain"), nullptr);
    EXPECT_EQ(logs.Count("'Plain' is already registered"), 1);
    EXPECT_EQ(r.Register<Plain>("Plain2"), nullptr);
    EXPECT_EQ(logs.Count("registered twice, as 'Plain' and as 'Plain2'"), 1);
    EXPECT_EQ(r.names(), std::vector<std::string>{"Plain"});

    // A live component's own dynamic type is what counts.
    Plain p;
    Component& base = p;
    EXPECT_EQ(r.FindFor(base), plain);
}

TEST(ComponentRegistry, FieldNamesAreUniqueAndNotTheEntryKeys) {
    ComponentRegistry r;
    log::Capture logs;
    const ComponentType* t = r.Register<Plain>("Plain", [](FieldList<Plain>& f) {
        f.Add("a", &Plain::a).Add("a", &Plain::enabledToo);
        f.Add("type", &Plain::type).Add("enabled", &Plain::enabledToo);
    });
    ASSERT_NE(t, nullptr);
    // Of the four Add calls only the first survives. A refused field is logged and dropped, while
    // the chain and the registration itself carry on.
    ASSERT_EQ(t->fields().size(), 1u);
    EXPECT_EQ(logs.Count("field 'a' is declared twice"), 1);
    EXPECT_EQ(logs.Count("cannot be named 'type'"), 1);
    EXPECT_EQ(logs.Count("cannot be named 'enabled'"), 1);
}

TEST(ComponentRegistry, FieldsOfABaseClassAndCopyingThemAll) {
    ComponentRegistry r;
    // Since a is declared in the base, &Derived::a has the type int Plain::*, and a
    // FieldList<Derived> has to accept it.
    const ComponentType* t = r.Register<Derived>(
        "Derived", [](FieldList<Derived>& f) { f.Add("a", &Derived::a).Add("b", &Derived::b); });
    ASSERT_NE(t, nullptr);
    auto made = t->Create();
    ASSERT_NE(dynamic_cast<Derived*>(made.get()), nullptr);

    Derived from;
    from.a = 4;
    from.b = 2.5f;
    from.type = 99;  // not registered: stays at its default in the copy
    Derived to;
    t->CopyFields(from, to, CloneMap{});
    EXPECT_EQ(to.a, 4);
    EXPECT_EQ(to.b, 2.5f);
    EXPECT_EQ(to.type, 0);
    EXPECT_EQ(DynamicTypeName(to), "(anonymous namespace)::Derived");
}
