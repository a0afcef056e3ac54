#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TemplateRef.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"

namespace assets_test {

enum class Mood : int { Calm = 0, Angry = 1, Sleepy = 2 };

// Lines written by the components' Awake, in the order they ran.
std::vector<std::string>& Journal();

struct Label : engine::Component {
    std::string text;
    int size = 12;
    void Awake() override;
};

struct Marker : engine::Component {
    int id = 0;
};

// One field of every kind, plus run-time state that must not travel with copies.
struct Spinner : engine::Component {
    bool spinning = false;
    int turns = 0;
    float speed = 1.0f;
    std::string title;
    engine::Vector2 pivot;
    engine::Vector3 offset;
    engine::Color tint;
    engine::AnimationCurve curve;
    Mood mood = Mood::Calm;
    Mood namedMood = Mood::Calm;
    std::vector<engine::Vector2> points;
    std::vector<std::string> words;
    std::vector<engine::Color> palette;
    engine::Ref<engine::Object> target;
    Spinner* buddy = nullptr;
    engine::Ref<Label> label;
    engine::Component* any = nullptr;
    std::vector<engine::Ref<engine::Object>> waypoints;
    std::vector<Marker*> markers;
    engine::TemplateRef spawn;

    // Run-time only.
    float spun = 0.0f;
    engine::Vector3 awakePosition;

    void Awake() override;
};

// Never registered.
struct Unregistered : engine::Component {
    int x = 0;
};

void RegisterTestComponents();

inline std::string FixturesDir() {
    return std::string(LL_TEST_FIXTURES) + "/engine/assets/fixtures";
}

// Test components registered, resources read from the fixtures, a clean journal.
class AssetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterTestComponents();
        engine::Resources::SetRoot(FixturesDir());
        Journal().clear();
    }
    void TearDown() override { engine::Resources::ResetRoot(); }
};

}  // namespace assets_test
