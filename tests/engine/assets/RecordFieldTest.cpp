/*
 * Checks component fields that are records of their own, singly and in lists, on the whole way
 * from JSON to a live object and back. The first test parses a template, instantiates it, copies
 * the live object, writes it out and reads that text again. The second feeds in wrong values and
 * compares the messages. Both register the same component and wrap their fields in the same small
 * template, so the cases differ in the fields alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

using namespace engine;

namespace {

// The defaults matter to the test: count and size start at 1, so a reader that zeroed left-out
// members would be noticed.
struct Row {
    int count = 1;
    float size = 1.0f;
    bool zombie = false;
    Color tint;
    std::vector<Vector2> path;
};

struct Flock : Component {
    std::vector<Row> rows;
    Row leader;
};

void RegisterFlock() {
    // One description serves the list and the single record, so a member has the same name and
    // type rules in both places.
    auto rowFields = [](RecordFieldList<Row>& r) {
        // The order of these calls is the order in which an unknown-field message lists the names.
        r.Add("count", &Row::count)
            .Add("size", &Row::size)
            .Add("zombie", &Row::zombie)
            .Add("tint", &Row::tint)
            .Add("path", &Row::path);
    };
    ComponentRegistry::Global().Register<Flock>("Flock", [&](FieldList<Flock>& f) {
        f.AddRecords("rows", &Flock::rows, rowFields)
            .AddRecord("leader", &Flock::leader, rowFields);
    });
}

// Takes JSON members without their braces and places them after "type" and a comma. The text must
// not be empty, or that comma would be left dangling and the JSON would not parse.
std::string Entry(const std::string& fields) {
    return R"({"children": [{"name": "Pen", "components": [{"type": "Flock", )" + fields + "}]}]}";
}

}  // namespace

// Rows read in order, left-out members keep their defaults, a copy of a live object carries them,
// and a written tree reads back the same.
TEST(RecordField, ListsOfRecordsReadCopyAndWriteBack) {
    RegisterFlock();
    Scene scene;
    auto t = Template::TryParse(Entry(R"("rows": [{"count": 3, "tint": "#FF0000"},
                          {"count": 2, "zombie": true, "size": 0.8, "path": [[0, 1], [2, 3]]}],
                 "leader": {"size": 2})"),
                                "Inline.json");
    ASSERT_TRUE(t) << t.error();
    Object* root = Instantiate(*t.value());
    ASSERT_NE(root, nullptr);
    auto* flock = root->FindPath("Pen")->GetComponent<Flock>();
    ASSERT_NE(flock, nullptr);
    ASSERT_EQ(flock->rows.size(), 2u);
    EXPECT_EQ(flock->rows[0].count, 3);
    EXPECT_FLOAT_EQ(flock->rows[0].size, 1.0f) << "left out: the record's default";
    EXPECT_FALSE(flock->rows[0].zombie);
    EXPECT_FLOAT_EQ(flock->rows[0].tint.r, 1.0f);
    EXPECT_FLOAT_EQ(flock->rows[0].tint.g, 0.0f);
    EXPECT_EQ(flock->rows[1].count, 2);
    EXPECT_TRUE(flock->rows[1].zombie);
    EXPECT_FLOAT_EQ(flock->rows[1].size, 0.8f);
    ASSERT_EQ(flock->rows[1].path.size(), 2u);
    EXPECT_FLOAT_EQ(flock->rows[1].path[1].y, 3.0f);
    EXPECT_FLOAT_EQ(flock->leader.size, 2.0f);
    EXPECT_EQ(flock->leader.count, 1);

    // Copies the live object this time, not the template, so the records have to be carried over
    // from the component's current values.
    Object* copy = Instantiate(*root);
    auto* copied = copy->FindPath("Pen")->GetComponent<Flock>();
    ASSERT_EQ(copied->rows.size(), 2u);
    EXPECT_EQ(copied->rows[1].count, 2);
    EXPECT_TRUE(copied->rows[1].zombie);

    Json written = ToTemplateJson(*root);
    // The written tree goes through text and the normal parser, so it has to pass the same checks
    // as a file written by hand.
    auto again = Template::TryParse(written.dump(), "Written.json");
    ASSERT_TRUE(again) << again.error() << "\n" << written.dump(2);
    Object* reread = Instantiate(*again.value());
    auto* back = reread->FindPath("Pen")->GetComponent<Flock>();
    ASSERT_EQ(back->rows.size(), 2u);
    EXPECT_EQ(back->rows[0].count, 3);
    EXPECT_FLOAT_EQ(back->rows[1].size, 0.8f);
    EXPECT_FLOAT_EQ(back->rows[1].path[0].y, 1.0f);
}

TEST(RecordField, WrongValuesNameTheFileObjectFieldElementAndMember) {
    RegisterFlock();
    struct Case {
        const char* fields;
        const char* says;
    };
    // Messages lead to the exact spot: component, field, element index, then member, as in
    // "Flock.rows[1].count". A near miss such as "cuont" gets a suggestion, while "colour" is
    // close to none and gets the list of fields.
    const Case cases[] = {
        {R"("rows": {"count": 1})", "Flock.rows: expected a list of objects, got an object"},
        {R"("rows": [{"count": 1}, 5])",
         "Flock.rows[1]: expected an object of named fields, got number 5"},
        {R"("rows": [{"count": 1}, {"count": "three"}])",
         "Flock.rows[1].count: expected a whole number, got string \"three\""},
        {R"("rows": [{"cuont": 1}])",
         "Flock.rows[0]: unknown field 'cuont' (did you mean \"count\"?)"},
        {R"("rows": [{"colour": 1}])",
         "Flock.rows[0]: unknown field 'colour' (its fields: count, size, zombie, tint, path)"},
        {R"("rows": [{"path": [[0, 0], [1]]}])", "Flock.rows[0].path[1]: expected [x, y]"},
        {R"("leader": {"zombie": 1})", "Flock.leader.zombie: expected true or false, got number 1"},
        {R"("leader": [])", "Flock.leader: expected an object of named fields, got a list of 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        log::Capture logs;
        auto t = Template::TryParse(Entry(c.fields), "Inline.json");
        ASSERT_FALSE(t);
        // The root has no name in the JSON and is called after the file, so "Inline.json" gives
        // the object path "Inline/Pen".
        EXPECT_NE(t.error().find(std::string("Inline.json: Inline/Pen: ") + c.says),
                  std::string::npos)
            << t.error();
    }
}
