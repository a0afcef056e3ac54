// What a player sees besides the rules, through the real scene and layout: the x2 button, the
// clear popup's stars filling one by one, and the stage's feedback effects at a clear and a fail,
// which never touch the game's random source.
#include "tests/game/ui/ScreensKit.h"

#include "engine/core/Random.h"
#include "engine/render/ParticleEmitter.h"
#include "game/characters/AI.h"

namespace screens_test {
namespace {

const std::string FAST = "SafeArea/Play/FastForwardButton";
const std::string PAUSE_POPUP = "Popups/StagePause";

int Particles(engine::Object* root) {
    int n = 0;
    if (root)
        for (auto* e : root->GetComponentsInChildren<engine::ParticleEmitter>(true))
            n += e->particleCount();
    return n;
}

// x2 doubles the game's time while the stage runs; a pause keeps 0 and gives the fast speed
// back; a second tap, a clear and a fail each end it, and a new attempt starts at normal speed.
TEST_F(ScreensTest, FastForwardDoublesTimeUntilTheStageEnds) {
    StartGame();
    EnterLobby(2, 0);
    Tap(START);
    ASSERT_TRUE(Shown(FAST)) << "shown with the restart button while playing";
    EXPECT_EQ(scene->time.timeScale, 1.0f);
    Tap(FAST);
    EXPECT_EQ(scene->time.timeScale, GameManager::FAST_FORWARD_SCALE);
    EXPECT_TRUE(game->IsFastForward());
    EXPECT_NE(Get<engine::ui::Button>(FAST)->normalColor, engine::Color::White()) << "lit";

    Tap("SafeArea/Play/RestartButton");
    ASSERT_TRUE(ui->IsOpenPopup(UIPopup::StagePause));
    EXPECT_EQ(scene->time.timeScale, 0.0f) << "a pause is a pause";
    Tap(PAUSE_POPUP + "/Panel/ResumeButton");
    EXPECT_EQ(scene->time.timeScale, GameManager::FAST_FORWARD_SCALE) << "back at x2";

    Tap(FAST);
    EXPECT_EQ(scene->time.timeScale, 1.0f);
    EXPECT_EQ(Get<engine::ui::Button>(FAST)->normalColor, engine::Color::White());

    for (bool clear : {true, false}) {
        SCOPED_TRACE(clear ? "clear" : "fail");
        game->StageRestart(true);
        Run(2);
        Tap(FAST);
        ASSERT_EQ(scene->time.timeScale, GameManager::FAST_FORWARD_SCALE);
        clear ? game->StageClear() : game->StageFail();
        EXPECT_EQ(scene->time.timeScale, 1.0f) << "the end of a stage plays at normal speed";
        EXPECT_FALSE(game->IsFastForward());
    }
    game->StageRestart(true);
    Run(2);
    EXPECT_EQ(scene->time.timeScale, 1.0f);

    // The window's held key: on while held, and it leaves the button's choice alone.
    game->SetFastForwardHeld(true);
    EXPECT_EQ(scene->time.timeScale, GameManager::FAST_FORWARD_SCALE);
    game->SetFastForwardHeld(false);
    EXPECT_EQ(scene->time.timeScale, 1.0f);
}

// The clear popup fills the stars it is given one by one, a fraction of a second apart, and
// never more than it is given; a later opening starts empty again.
TEST_F(ScreensTest, TheClearPopupFillsItsStarsOneByOne) {
    struct Case {
        int stars;
        std::vector<int> seen;  // lit counts in the order they appear
    };
    const Case cases[] = {{0, {0}}, {2, {0, 1, 2}}, {3, {0, 1, 2, 3}}, {5, {0, 1, 2, 3}}};
    StartGame();
    EnterLobby(2, 0);
    if (ui->IsOpenPopup(UIPopup::CharacterSkin))
        ui->ClosePopup();
    Tap(START);
    auto lit = [&] {
        int n = 0;
        for (int i = 0; i < 3; ++i)
            n += Shown(CLEAR + "/Panel/Stars/Star" + std::to_string(i) + "/On");
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        ui->StageResult(UIPopup::StageComplete, 10, 2, c.stars);
        ASSERT_TRUE(ui->IsOpenPopup(UIPopup::StageComplete));
        std::vector<int> seen{lit()};
        int frameOfFirst = -1, frameOfLast = -1;
        for (int f = 0; f < 120; ++f) {
            Run(1);
            if (lit() != seen.back()) {
                seen.push_back(lit());
                (frameOfFirst < 0 ? frameOfFirst : frameOfLast) = f;
            }
        }
        EXPECT_EQ(seen, c.seen);
        if (c.stars >= 2) {
            EXPECT_GT(frameOfLast - frameOfFirst, 10) << "one by one, not all at once";
        }
        ui->ClosePopup();
        Run(1);
    }
}

// A clear bursts and throws confetti over the view; a fail marks every lost human, shown while
// the field stays visible before the result; a loss while the stage runs flashes. None of it
// draws from the game's random source, so replays play the same with the effects or without.
TEST_F(ScreensTest, ClearAndFailEffectsShowAndLeaveTheRandomSourceAlone) {
    StartGame();
    EnterLobby(2, 0);
    Tap(START);
    Run(2);
    engine::Object* feedback = game->m_stage->FindChild("Stage_Feedback");
    ASSERT_NE(feedback, nullptr) << "made with the stage";
    EXPECT_EQ(Particles(feedback), 0);

    engine::Random before = engine::Random::Global();
    game->OnClearFeedback();
    // The bursts leave in the emitters' next step; step them alone, so that nothing else of the
    // game draws from the source meanwhile.
    for (auto* e : feedback->GetComponentsInChildren<engine::ParticleEmitter>(true))
        e->Simulate(1.0f / 60.0f);
    EXPECT_GT(Particles(feedback->FindChild("Confetti")), 20);
    EXPECT_GT(Particles(feedback->FindChild("Burst")), 10);
    EXPECT_EQ(engine::Random::Global().NextU32(), before.NextU32())
        << "the effects drew from the game's random source";

    game->StageRestart(true);
    Run(2);
    EXPECT_EQ(Particles(feedback), 0) << "a new attempt starts clean";
    std::vector<AI*> lost;
    for (int i = 0; i < 3; ++i) {
        engine::Object* o = scene->CreateObject("Lost" + std::to_string(i));
        o->tag = "Human";
        o->transform().SetPosition({0.5f * static_cast<float>(i), 1.0f, 0.0f});
        lost.push_back(o->AddComponent<AI>());
    }
    game->m_createCount = 100;  // three losses do not decide the stage
    for (AI* a : lost)
        game->HumanOut(a);
    ASSERT_FALSE(game->m_stageFail);
    EXPECT_EQ(Particles(feedback->FindChild("DeathFlash")), 3) << "one flash per loss";
    game->StageFail();
    auto* marks = feedback->FindChild("LostMarks")->GetComponent<engine::ParticleEmitter>();
    ASSERT_EQ(marks->particleCount(), 3);
    EXPECT_NEAR(marks->particles()[2].position.x, 1.0f, 1e-5f) << "on the runner";
    RunSeconds(3.5);
    EXPECT_FALSE(ui->hasResult) << "the field stays in view for the delay";
    EXPECT_EQ(marks->particleCount(), 3) << "the marks stay up until the result";
    RunSeconds(1.0);
    EXPECT_TRUE(ui->hasResult);
    game->Reset();
}

}  // namespace
}  // namespace screens_test
