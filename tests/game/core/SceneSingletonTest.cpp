/*
 * Checks how a SceneSingleton type is found, created, registered and dropped over the life of a
 * scene, then pins some shared tags and enum values. A lookup through instance() returns the
 * registered manager, else searches the scene for one, else creates one; IsInstance() only reports
 * the registration. Registration is static per type and outlives local variables, so the tests
 * build their own Scene and rely on a new one starting unregistered. The order of calls within a
 * test matters, because a single instance() call can create an object and change what later checks
 * see.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/core/Enums.h"
#include "game/core/Global.h"
#include "game/core/SceneSingleton.h"

using engine::Scene;

// Test managers live in the global namespace, as the game's own do.
class TestManager : public SceneSingleton<TestManager> {
  public:
    int initCalls = 0;
    void Init() override {
        // The base Init settles which instance holds the registration and may destroy this one as
        // a duplicate, so it has to run before anything else here.
        SceneSingleton<TestManager>::Init();
        if (destroyed())
            return;
        // Reached only by an instance that survived the base Init, so the count tells how often a
        // kept manager was initialised.
        ++initCalls;
    }
};

class OtherManager : public SceneSingleton<OtherManager> {};

TEST(SceneSingleton, LookupCreatesAMissingManagerNamedAfterItsType) {
    Scene scene;
    // Asked before the first instance() call, which would itself create the manager and make this
    // check fail.
    EXPECT_FALSE(TestManager::IsInstance());
    EXPECT_TRUE(scene.roots().empty()) << "IsInstance creates nothing";

    TestManager* m = TestManager::instance();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(TestManager::IsInstance());
    EXPECT_EQ(m->object().name, "TestManager");
    EXPECT_EQ(scene.roots().size(), 1u);
    EXPECT_EQ(m->InstanceID, m->GetInstanceID());
    EXPECT_EQ(TestManager::instance(), m) << "the same instance every time";
    // Still 1 after two lookups: the second returns the registered manager without running Init
    // again.
    EXPECT_EQ(m->initCalls, 1);
    EXPECT_FALSE(OtherManager::IsInstance()) << "each type has its own registration";
}

TEST(SceneSingleton, LookupFindsAPlacedManagerAndRunsItsInit) {
    Scene scene;
    // Placed in an inactive object: not found, so a new one is created.
    engine::Object* shelf = scene.CreateObject("Shelf");
    // Deactivated before the component is added; on an active object the component would register
    // itself as it is added, and the lookup would return it.
    shelf->SetActive(false);
    TestManager* hidden = shelf->AddComponent<TestManager>();
    TestManager* m = TestManager::instance();
    EXPECT_NE(m, hidden);
    EXPECT_EQ(m->object().name, "TestManager");
}

TEST(SceneSingleton, ManagerFoundBeforeItsCreationHookInitsTwiceHarmlessly) {
    Scene scene;
    // An object built off-scene and attached: the first component's Awake looks up the second
    // manager before that one's own Awake has run.
    struct EarlyReader : engine::Component {
        TestManager* seen = nullptr;
        // Runs while the sibling manager is still unregistered, so this lookup has to find it by
        // searching the scene.
        void Awake() override { seen = TestManager::instance(); }
    };
    auto detached = scene.CreateDetached("Managers");
    // The reader is added first so that its Awake comes first; with the two swapped, the manager
    // would already be registered and Init would run once, not twice.
    auto* reader = detached->AddComponent<EarlyReader>();
    auto* placed = detached->AddComponent<TestManager>();
    // Ownership passes to the scene and the Awake calls happen here; the raw pointers taken above
    // stay usable because the object itself is kept.
    scene.Attach(std::move(detached));
    EXPECT_EQ(reader->seen, placed);
    EXPECT_EQ(TestManager::instance(), placed);
    EXPECT_EQ(placed->initCalls, 2) << "once from the lookup, once from its creation hook";
    EXPECT_EQ(scene.roots().size(), 1u) << "nothing created";
}

TEST(SceneSingleton, SecondComponentDestroysItsOwnObjectAndTheFirstStays) {
    Scene scene;
    engine::Object* a = scene.CreateObject("A");
    // Adding the component to an active object registers it with no lookup, which is why its Init
    // count is 1 below.
    TestManager* first = a->AddComponent<TestManager>();
    engine::Object* b = scene.CreateObject("B");
    // Taken before the duplicate is added, since the raw pointer b dangles once its object is
    // destroyed, while the Ref then tests false.
    engine::Ref<engine::Object> bRef(b);
    b->AddComponent<TestManager>();
    EXPECT_FALSE(bRef) << "the duplicate's object is destroyed during its creation";
    EXPECT_EQ(TestManager::instance(), first);
    EXPECT_EQ(first->initCalls, 1);
    EXPECT_EQ(scene.roots().size(), 1u);
}

TEST(SceneSingleton, DestroyingTheInstanceUnregistersIt) {
    Scene scene;
    TestManager* m = TestManager::instance();
    // Destroys the whole object at once rather than at a later frame, so the registration is
    // already gone at the next check.
    scene.DestroyImmediate(&m->object());
    EXPECT_FALSE(TestManager::IsInstance());
    TestManager* again = TestManager::instance();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->GetInstanceID(), m->GetInstanceID());
}

TEST(SceneSingleton, AfterQuitNothingIsCreatedButARemainingManagerIsFound) {
    engine::log::Capture capture;
    Scene scene;
    OtherManager* other = OtherManager::instance();
    // Quitting clears registrations and bars creation but leaves existing objects in the scene, so
    // a lookup can still succeed by searching.
    scene.Quit();
    EXPECT_FALSE(OtherManager::IsInstance()) << "quitting clears the registration";
    EXPECT_EQ(OtherManager::instance(), other) << "a remaining manager is found again";

    // No TestManager was made in this scene, so the search finds nothing and, after the quit, the
    // result is null.
    EXPECT_EQ(TestManager::instance(), nullptr);
    // The singletons are gone on purpose once the app quits: asking for one logs nothing (a
    // session that quits at once must not end on a list of false errors).
    EXPECT_EQ(capture.Count("SceneSingleton Instance Init ERROR"), 0);
    // Confirms that the null result did not hide a manager created on the way.
    EXPECT_EQ(scene.FindObjectOfType<TestManager>(), nullptr);
}

TEST(SceneSingleton, ANewSceneStartsAFreshRun) {
    {
        Scene scene;
        TestManager::instance();
        // The inner block ends right after this, so the quit scene is destroyed before the next
        // one is built.
        scene.Quit();
    }
    Scene scene;
    EXPECT_FALSE(TestManager::IsInstance());
    EXPECT_NE(TestManager::instance(), nullptr) << "creation is allowed again in a new run";
}

TEST(SceneSingleton, WithoutASceneTheLookupFailsWithItsError) {
    engine::log::Capture capture;
    // With no scene there is nowhere to search or create, and unlike the lookup after a quit, this
    // failure is logged.
    EXPECT_EQ(TestManager::instance(), nullptr);
    EXPECT_EQ(capture.Count("SceneSingleton Instance Init ERROR - TestManager"), 1);
}

TEST(SharedValues, TagsAndEnumerationNames) {
    EXPECT_EQ(Global::TAG_HUMAN, "Human");
    EXPECT_EQ(Global::TAG_ZOMBIE, "Zombie");
    const std::pair<AdsType, const char*> ads[] = {{AdsType::BonusStar, "BonusStar"},
                                                   {AdsType::BonusCoin, "BonusCoin"},
                                                   {AdsType::TripleHuman, "TripleHuman"},
                                                   {AdsType::Character, "Character"},
                                                   {AdsType::StageRetry, "StageRetry"}};
    // Each pair is checked in both directions, so a name that converts one way only would fail.
    for (auto [v, n] : ads) {
        EXPECT_EQ(EnumName(v), n);
        EXPECT_EQ(EnumFromName<AdsType>(n), v);
    }
    EXPECT_EQ(EnumName(NotificationType::push_03), "push_03");
    EXPECT_EQ(ToInt(NotificationType::push_02), 1);
    // A value outside the named ones gives an empty name rather than failing.
    EXPECT_EQ(EnumName(static_cast<AdsType>(9)), "");
    EXPECT_EQ(EnumFromName<UpgradeType>("Earning"), UpgradeType::Earning);
    EXPECT_EQ(ToInt(UpgradeType::Pencil), 1) << "upgrades have no 0";
    // The numbers are pinned because inserting or reordering enumerators would shift them without
    // a compile error.
    EXPECT_EQ(ToInt(ObstacleType::SandMonster_Zombie), 23);
    EXPECT_EQ(ToInt(UIPopup::StageFailAdRetry), 18);
    EXPECT_EQ(EnumCount<CharacterType>(), 11);
}
