#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// Records what it can still see of the scene when it goes.
struct Witness : Component {
    std::vector<std::string>* seen = nullptr;
    std::string look;
    void OnDestroy() override {
        Object* found = scene().Find(look);
        seen->push_back(object().name + " sees " + look + ": " + (found ? "there" : "gone"));
    }
};

}  // namespace

// Many objects destroyed in one frame leave the tree together: the survivors keep their order,
// and while the batch runs, the objects already destroyed are not found any more, whether they
// went earlier in the batch or are about to.
TEST(SceneBatchDestroy, SurvivorsKeepTheirOrderAndTheDestroyedAreNotFound) {
    std::vector<std::string> seen;
    Scene scene;
    std::vector<Object*> objects;
    for (int i = 0; i < 8; ++i)
        objects.push_back(scene.CreateObject("O" + std::to_string(i)));
    objects[5]->AddComponent<Witness>()->look = "O2";
    objects[2]->AddComponent<Witness>()->look = "O6";
    objects[6]->AddComponent<Witness>()->look = "O7";
    objects[0]->AddComponent<Witness>()->look = "O5";  // went first, still listed until the sweep
    for (Object* o : objects)
        if (auto* w = o->GetComponent<Witness>())
            w->seen = &seen;
    Object* child = scene.CreateObject("Child", objects[3]);
    child->AddComponent<Witness>()->look = "O3";
    child->GetComponent<Witness>()->seen = &seen;

    for (int i : {5, 2, 6, 3, 0})
        scene.Destroy(objects[static_cast<std::size_t>(i)]);
    HeadlessRunner(scene).RunFrames(1);

    std::vector<std::string> names;
    for (const auto& r : scene.roots())
        names.push_back(r->name);
    EXPECT_EQ(names, (std::vector<std::string>{"O1", "O4", "O7"}));
    EXPECT_EQ(seen, (std::vector<std::string>{"O5 sees O2: there", "O2 sees O6: there",
                                              "O6 sees O7: there", "Child sees O3: gone",
                                              "O0 sees O5: gone"}));
    EXPECT_EQ(scene.Find("O4"), objects[4]);
    EXPECT_EQ(scene.Find("O2"), nullptr);
}
