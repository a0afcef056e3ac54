/*
 * Runs the game from start-up through the lobby to the result of each stage, and judges whether a
 * stage is won or lost. Start loads the tables, then the save, and LoadComplete opens the lobby;
 * InLobby clears away the old stage and schedules LoadStage, and StageStart sets the new one
 * going. Runners then report to the books, such as HumanPass or ZombieDie, which weigh their
 * counts against the stage's demand and call StageClear, StageFail or NextStep. ClearResult or
 * FailResult follows after a delay, and Reset cancels the stage's pending timers.
 */
#include "game/flow/GameManager.h"
#include "game/flow/GameComponents.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TemplateRef.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/services/Screen.h"
#include "engine/ui/Button.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdNetwork.h"
#include "game/characters/AI.h"
#include "game/core/GameSounds.h"
#include "game/flow/StageEvents.h"
#include "game/drawing/LineFactory.h"
#include "game/save/SnapshotManager.h"
#include "game/save/UserDataManager.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageRanges.h"
#include "game/stage/Step.h"
#include "game/tables/DataManager.h"
#include "game/ui/UIManager.h"

namespace {

// The progress bar's share; a stage that demands nothing is full (not a division by zero).
float Share(float count, float threshold) {
    // Not capped: 6 arrivals for a demand of 5 give 1.2.
    return threshold > 0.0f ? count / threshold : 1.0f;
}

bool Contains(const std::vector<AI*>& list, const AI* runner) {
    // Compares addresses and does not look into the runners, so the lists may hold runners whose
    // objects are gone.
    return std::find(list.begin(), list.end(), runner) != list.end();
}

int CurrentStageType() {
    UserDataManager* save = UserDataManager::instance();
    return save ? save->GetCurrentStageType() : 0;
}

}  // namespace

// ---- Start-up

void GameManager::Init() {
    SceneSingleton<GameManager>::Init();
    // A duplicate that the base Init destroyed must not start services or replace the click
    // listener.
    if (destroyed())
        return;
    // The layers below find this controller (and the screens) through their seams.
    InstallGameSeams();
    StageEvents::StartServices();
    engine::ui::Selectable::SetClickListener([] { GameSounds::Button(); });
    engine::Screen::Current().SetTargetFrameRate(60);
    engine::Screen::Current().SetSleepTimeout(engine::Screen::NEVER_SLEEP);
}

void GameManager::Update() {
    if (started_)
        return;
    // Set before the call, so Start runs once, on the first update, whatever it sets off.
    started_ = true;
    Start();
}

void GameManager::Start() {
    if (AdNetwork* network = AdNetwork::instance())
        network->Initialize();
    // The banner waits a second after start-up. The bare AdManager::instance() call is there for
    // its effect of finding or creating the manager; its result is not used.
    StartRoutine(Delay(1.0f, [] {
        AdManager::instance();
        if (AdNetwork* network = AdNetwork::instance())
            network->ShowBanner(true);
    }));
    // The save is loaded from the tables' success callback, so tables are ready when LoadComplete
    // runs. The callbacks look the managers up again instead of keeping pointers, since a load may
    // finish after a manager is gone.
    if (DataManager* tables = DataManager::instance())
        tables->LoadAllTable(
            [] {
                if (UserDataManager* save = UserDataManager::instance())
                    save->Load([] {
                        if (GameManager* game = GameManager::instance())
                            game->LoadComplete();
                    });
            },
            [](const std::string& error) {
                // A load cut short by the app quitting is no failure to start.
                if (engine::Application::isQuitting())
                    return;
                // With a controller the reason is also kept in startError_; without one it can
                // only be logged. The scene quits in both cases.
                if (GameManager* game = GameManager::instance())
                    game->CannotStart("the game cannot start: " + error);
                else
                    engine::log::Error("the game cannot start: {}", error);
                if (engine::Scene* scene = engine::Scene::Current())
                    scene->Quit();
            });
    const engine::Screen& screen = engine::Screen::Current();
    // Does not wait for the tables, so the view already fits while they load.
    FitCamera(screen.width(), screen.height(), screen.dpi(), AdNetwork::IsTablet());
}

float GameManager::BannerPixels(float dpi, bool tablet) {
    // The height is given in units of 1/160 inch and scaled by the screen's density. A phone at
    // 420 dpi gets 131.25, rounded to 131; a tie such as 82.5 at 264 dpi goes to the even 82.
    const float banner = tablet ? 90.0f : 50.0f;
    return std::nearbyint(dpi * banner / 160.0f);  // ties to even (default rounding)
}

float GameManager::BannerBand(float dpi, bool tablet) {
    const float b = BannerPixels(dpi, tablet);
    // The banner's share of the height when it is added to the design height, between 0 and 1 and
    // so usable as a viewport size.
    return b / (b + static_cast<float>(DEFAULT_CAMERA_HEIGHT));
}

void GameManager::FitCamera(int screenWidth, int screenHeight, float dpi, bool tablet) {
    const float W = static_cast<float>(DEFAULT_CAMERA_WIDTH);
    const float H = static_cast<float>(DEFAULT_CAMERA_HEIGHT);
    const float b = BannerPixels(dpi, tablet);
    // d is the aspect ratio the design needs with the banner's pixels added to its height; e is
    // the screen's own.
    const float d = W / (b + H);
    const float e = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    const float h = BannerBand(dpi, tablet);
    // Cuts off rather than rounds: 0.5601 and 0.5649 both become 0.56 and count as the same ratio,
    // so a tiny difference leaves no bars.
    auto twoDecimals = [](float v) {
        return static_cast<float>(static_cast<int>(v * 100.0f)) / 100.0f;
    };
    engine::Camera* camera = mainCamera.get();
    auto setViewport = [&](float x, float y, float w, float hh) {
        if (camera) {
            camera->viewportPosition = {x, y};
            camera->viewportSize = {w, hh};
        }
    };
    if (twoDecimals(e) == twoDecimals(d)) {
        setViewport(0.0f, h, 1.0f, 1.0f - h);
    } else if (e > d) {
        // The screen is wider than the design: the spare width is split evenly. With d 0.5 and e
        // 0.625, m is 0.2, so the view starts at 0.1 and is 0.8 wide.
        float m = 1.0f - d / e;
        setViewport(m * 0.5f, h, 1.0f - m, 1.0f - h);
    } else {
        // The screen is taller: the spare height is split instead, on top of the banner's band h.
        // With d 0.5 and e 0.4, m is 0.2, the view starts at 0.1 + h and is 0.8 - h high, and the
        // binder moves to y 2.48.
        float m = 1.0f - e / d;
        setViewport(0.0f, m * 0.5f + h, 1.0f, (1.0f - m) - h);
        if (engine::Object* b2 = binder.get())
            b2->transform().SetPosition({0.0f, 3.0f * (1.0f - m) + 0.08f, 50.0f});
    }
}

void GameManager::LoadComplete() {
    if (UIManager* ui = UIManager::instance()) {
        ui->RefreshStar();
        ui->RefreshGold(false);
        ui->CheckCharacterAlarm();
        ui->CheckPenAlarm();
        ui->CheckObjectiveAlarm();
        ui->RefreshUIPencil();
    }
    if (LineFactory* lines = LineFactory::instance())
        lines->RefreshPencil();
    if (UserDataManager* save = UserDataManager::instance()) {
        // Must come before InLobby at the end, which loads whatever level m_currentStage names.
        m_currentStage = save->GetCurrentStageNo();
        GameSounds::ApplySettings(save->GetSoundState(), save->GetMusicState());
    }
    loaded_ = true;
    CheckNotificationTab();
    InLobby(false, false, false);
}

bool GameManager::TutorialStage() const {
    // Without save data no stage counts as the tutorial.
    UserDataManager* save = UserDataManager::instance();
    return save && save->Tutorial();
}

// ---- Lobby and stage loading

void GameManager::InLobby(bool nextStage, bool skipAD, bool directStart) {
    GameSounds::LobbyMusic();
    DataManager* tables = DataManager::instance();
    if (nextStage) {
        int previous = m_currentStage;
        m_currentStage += 1;
        // The next level of the same bundle follows directly, with no ad and no stop in the lobby.
        // Both flags are changed before the lambda below copies directStart.
        if (tables && tables->GetStageBundle(CurrentStageType(), previous) ==
                          tables->GetStageBundle(CurrentStageType(), m_currentStage)) {
            directStart = true;
            skipAD = true;
        }
    }
    // The whole change of stage sits in this callback, because ShowInterstitial decides when it
    // runs. Until then the old stage and its books stay as they are.
    auto lobby = [this, directStart](int) {
        if (UserDataManager* save = UserDataManager::instance())
            if (m_currentStage >= 10 && save->GetNotificationState() == 0)
                save->SetNotificationState(1);
        // Reset still needs the old stage's manager to end its camera move, so it comes before the
        // stage is cleared and the references are dropped.
        Reset();
        if (UIManager* ui = UIManager::instance()) {
            ui->RefreshStar();
            ui->RefreshGold(true);
            ui->CheckObjectiveAlarm();
        }
        if (engine::Object* stage = m_stage.get()) {
            if (StageManager* manager = m_stageManager.get())
                manager->Clear();
            scene().Destroy(stage);
            m_stage = nullptr;
            m_stageManager = nullptr;
        }
        // Two trips to the lobby within a frame (a level chosen right after start-up) must not
        // load two stages: the later loader replaces the one still waiting.
        StopRoutine(m_loadHandle);
        m_loadHandle = StartRoutine(Delay(0.0f, [this, directStart] { LoadStage(directStart); }));
        // LoadStage will start the stage by itself in these two cases, so the lobby screen is
        // skipped.
        if (UIManager* ui = UIManager::instance())
            ui->SetUIRoot(TutorialStage() || directStart ? UIRoot::inGame : UIRoot::lobby);
    };
    if (AdManager* ads = AdManager::instance())
        ads->ShowInterstitial(skipAD, lobby);
    else
        lobby(0);
}

void GameManager::CannotStart(const std::string& why) {
    // Records the reason but stops nothing; callers return or quit themselves. LoadStage empties
    // startError_ once a stage is accepted.
    engine::log::Error("{}", why);
    startError_ = why;
}

void GameManager::LoadStage(bool directStart) {
    DataManager* tables = DataManager::instance();
    if (!tables || tables->MaxStageCount() < 1) {
        CannotStart("GameManager: the stage tables hold no level; nothing to load");
        return;
    }
    const StageData* row = nullptr;
    // Levels without a row are skipped; the numbering wraps after the last level. One full turn
    // at most: tables without any row for this stage type load nothing.
    for (int tries = 0; tries <= tables->MaxStageCount() && !row; ++tries) {
        // The search writes to m_currentStage itself, so records and saves later name the level
        // really loaded. With three levels and no row for level 3, the number goes to 4, wraps to
        // 1 and level 1 is tried.
        if (m_currentStage > tables->MaxStageCount() || m_currentStage < 1)
            m_currentStage = 1;
        row = tables->GetStageInfo(CurrentStageType(), m_currentStage);
        if (!row)
            m_currentStage += 1;
    }
    if (!row) {
        CannotStart(fmt::format("GameManager: no level of stage type {} has a stage row",
                                CurrentStageType()));
        return;
    }
    // A stage that cannot be played is refused whole, before anything of it runs: its template
    // must load, stay within the stage limits (runners, colliders) and keep every number in its
    // range (StageRanges.h), and its root must be a StageManager.
    const std::string path = "Prefabs/Stage/" + row->prefab;
    const std::string file = path + ".json";
    auto loaded = engine::Resources::TryLoadTemplate(path);
    if (!loaded) {
        CannotStart(fmt::format("GameManager: level {}: {}", m_currentStage, loaded.error()));
        return;
    }
    // Checked on the template, before any object is made from it. One problem is enough to refuse
    // the stage, and the first is the one reported.
    if (auto limits = CheckStageLimits(*loaded.value(), file); !limits.empty()) {
        CannotStart(
            fmt::format("GameManager: level {}: {}", m_currentStage, limits.front().Line()));
        return;
    }
    engine::Object* stage = engine::Instantiate(*loaded.value());
    if (!stage) {
        CannotStart(fmt::format("GameManager: level {}: the stage template '{}' could not be made",
                                m_currentStage, path));
        return;
    }
    StageManager* manager = stage->GetComponent<StageManager>();
    std::vector<AssetProblem> problems;
    if (!manager)
        problems.push_back({file, stage->name, "", "the root has no StageManager"});
    else
        problems = CheckStageRanges(*stage, file);
    if (!problems.empty()) {
        // Switched off at once, since Destroy does not remove the object immediately and a refused
        // stage must not run meanwhile.
        stage->SetActive(false);
        scene().Destroy(stage);
        CannotStart(
            fmt::format("GameManager: level {}: {}", m_currentStage, problems.front().Line()));
        return;
    }
    // From here on the stage is accepted: the reason of an earlier refusal is dropped and the
    // references are set before the calls below that rely on them.
    startError_.clear();
    m_stage = stage;
    m_stageManager = manager;
    // Made with the stage (never inside a physics callback, where a loss reports first).
    m_feedback = {};
    Feedback();
    // The lobby shows the name the stage's root gives, as players read it ("Stage 5").
    if (UIManager* ui = UIManager::instance())
        ui->SetPrefabName(stage->name);
    manager->SetStageText(m_currentStage);
    // Puts the stage in its starting state; unless it starts directly, it then waits behind the
    // lobby for StageStart.
    manager->Reset();
    if (TutorialStage() || directStart)
        StageStart();
}

// ---- A stage's life

void GameManager::StageStart() {
    GameSounds::PlayMusic();
    UIManager* ui = UIManager::instance();
    StageManager* manager = m_stageManager.get();
    if (ui)
        ui->ClosePopup();
    if (manager)
        manager->StageStart();
    if (LineFactory* lines = LineFactory::instance())
        lines->GameStart();
    if (ui) {
        // Without a manager the UI starts in pencil mode.
        ui->Reset(manager ? manager->IsPencilStart() : true);
        ui->SetUIRoot(UIRoot::inGame);
        ui->SetStageProgress(0.0f);
        // Doubling the runners is not offered on a zombie map.
        ui->SetDoubleButton(!(manager && manager->IsZombieMap()));
    }
    DataManager* tables = DataManager::instance();
    const StageData* row =
        tables ? tables->GetStageInfo(CurrentStageType(), m_currentStage) : nullptr;
    // Cancels the alarm of an earlier start, so one start has one alarm. Without a stage row the
    // delay is 0.
    ResetRetryAlarm();
    float retry = row ? static_cast<float>(row->retryAlarm) : 0.0f;
    m_retryAlarmHandle = StartRoutine(Delay(retry, [] {
        if (UIManager* u = UIManager::instance())
            u->RetryAlarm(true);
    }));
    StageEvents::StageRecord(CurrentStageType(), m_currentStage, "Start", row ? row->prefab : "");
}

void GameManager::Reset() {
    // Takes books, flags, timers, camera and lines back to the state before a stage. The stage
    // object stays, which lets StageRestart replay it without loading.
    m_createCount = 0;
    m_createZombieCount = 0;
    m_waitHumanCount = 0;
    m_passNeedCount = 0;
    m_dieZombieList.clear();
    m_outZombieList.clear();
    m_goalHumanList.clear();
    m_outHumanList.clear();
    m_nextStepHumanList.clear();
    // Clearing both flags also disarms ClearResult and FailResult, which check them before doing
    // anything.
    m_stageClear = false;
    m_stageFail = false;
    StopFastForward();
    ClearFeedback();
    if (SnapshotManager::IsInstance())  // a clear left during its delay keeps no picture
        SnapshotManager::instance()->DeleteSnapshot();
    ResetRetryAlarm();
    StopCountdownTimer();
    StopClearTimer();
    StopFailTimer();
    if (engine::Camera* camera = mainCamera.get())
        camera->transform().SetPosition({0.0f, 0.0f, -100.0f});
    if (StageManager* manager = m_stageManager.get())
        manager->CameraMoveEnd();
    if (LineFactory* lines = LineFactory::instance()) {
        // Removes the drawn lines and then stops drawing; StageStart allows it again.
        lines->Reset();
        lines->GameStop();
    }
}

void GameManager::ResetRetryAlarm() {
    // Stops the pending alarm and also takes back one that is already showing.
    StopRoutine(m_retryAlarmHandle);
    if (UIManager* ui = UIManager::instance())
        ui->RetryAlarm(false);
}

void GameManager::StopCountdownTimer() {
    StopRoutine(m_countdownHandle);
    if (UIManager* ui = UIManager::instance())
        ui->SetCountdown(false);
}

void GameManager::StopClearTimer() {
    StopRoutine(m_clearHandle);
}

void GameManager::StopFailTimer() {
    StopRoutine(m_failHandle);
}

engine::Routine GameManager::Delay(float time, std::function<void()> action) {
    // The action is a by-value parameter, so the coroutine keeps its own copy through the wait; a
    // reference could point to a lambda that is gone by then. An empty action makes this a plain
    // wait.
    co_await engine::WaitSeconds(time);
    if (action)
        action();
}

engine::Routine GameManager::Countdown(float time) {
    UIManager* ui = UIManager::instance();
    if (ui)
        ui->SetCountdown(true);
    // For a time of 3 it shows 2, 1 and 0 for one second each and ends after three seconds, in
    // step with the Delay of the same length that its callers start beside it.
    int n = static_cast<int>(std::nearbyint(time));
    while (n > 0) {
        // Looked up again each second, since the UI may go away during a wait.
        if (UIManager* u = UIManager::instance())
            u->SetCountdown(n - 1);
        n -= 1;
        co_await engine::WaitSeconds(1.0f);
    }
}

void GameManager::StageClear() {
    // The first verdict stands: later reports from runners cannot clear twice or turn a clear into
    // a failure. Of the code here, Reset takes back either verdict, and DoubleHuman a failure.
    if (m_stageClear || m_stageFail)
        return;
    m_stageClear = true;
    GameSounds::Clear();
    StopClearTimer();
    StopFailTimer();
    StopCountdownTimer();
    ResetRetryAlarm();
    if (StageManager* manager = m_stageManager.get())
        manager->StageClear();
    // Taken before the clear's feedback begins, so the picture shows the field without it.
    TakeClearSnapshot();
    StopFastForward();
    OnClearFeedback();
    // The result and the visible countdown are separate routines of equal length; cancelling a
    // clear means stopping both, as Reset does.
    m_clearHandle = StartRoutine(Delay(3.0f, [this] { ClearResult(); }));
    m_countdownHandle = StartRoutine(Countdown(3.0f));
}

// The stage list shows the player's own picture of a cleared level: the field at the moment of
// the clear, with the lines as they were drawn, where the main camera looked (a later step of a
// stage that moves on). It is taken at the clear and stored with the clear's record at the end
// of the delay (ClearResult), so a stage left during the delay leaves no picture either.
void GameManager::TakeClearSnapshot() {
    // Only a scene that has the snapshot camera takes pictures (never a made-up manager).
    SnapshotManager* snapshots =
        SnapshotManager::IsInstance() ? SnapshotManager::instance() : nullptr;
    if (!snapshots || m_currentStage < 1)
        return;
    if (engine::Camera* camera = snapshots->snapShotCamera.get())
        if (const engine::Camera* main = mainCamera.get()) {
            // Takes over where the main camera looks, but keeps the snapshot camera's own depth.
            const engine::Vector3 at = main->transform().position();
            const engine::Vector3 own = camera->transform().position();
            camera->transform().SetPosition({at.x, at.y, own.z});
        }
    snapshots->GetSnapshot();
}

// The clear is recorded at the end of its delay, not at the moment of the clear: the stars, the
// saved level and the reward (paid as the result popup opens) then reach the store together in
// one write, and a stage left during the delay records nothing. The count cannot change in
// between: the clear has reached the three-star share already.
void GameManager::ClearResult() {
    // A clear that was reset during its delay must not be paid or recorded.
    if (!m_stageClear)
        return;
    // Drawing ends here and not at the clear, so the player can still draw during the delay.
    if (LineFactory* lines = LineFactory::instance())
        lines->GameStop();
    UIManager* ui = UIManager::instance();
    // A stage outside the numbered levels shows its popup without reward, stars or any saving.
    if (m_currentStage < 1) {
        if (ui)
            ui->StageResult(UIPopup::StageComplete, 0, 0);
        return;
    }
    DataManager* tables = DataManager::instance();
    UserDataManager* save = UserDataManager::instance();
    const StageData* row =
        tables ? tables->GetStageInfo(CurrentStageType(), m_currentStage) : nullptr;
    // A clear is worth three times the row's reward: 40 in the table pays 120. Without a row it is
    // 300.
    int reward = row ? 3 * row->reward : 300;
    const int stars = StarsEarned();
    // Lives to the end of the function, past the opening of the result popup, so that the reward
    // paid there falls into the same batch.
    UserDataManager::ClearBatch batch(save);
    // A level inside a bundle keeps its stars at once, though the saved level stays at the
    // bundle's start until the bundle's last level is cleared.
    if (save)
        if (int rise = save->AddStageStar(m_currentStage, stars); rise > 0)
            save->AddStar(rise);
    UIPopup popup = UIPopup::StageStepClear;
    // With levels 4 to 6 in one bundle, clearing 4 finds 5 in the same bundle and shows the step
    // popup; clearing 6 finds 7 in another, saves 7 and shows the complete popup. Without tables
    // each level counts as complete.
    if (!tables || tables->GetStageBundle(CurrentStageType(), m_currentStage) !=
                       tables->GetStageBundle(CurrentStageType(), m_currentStage + 1)) {
        // Replaying an earlier level never takes the saved level back.
        if (save && save->GetCurrentStageNo() < m_currentStage + 1)
            save->SetCurrentStageNo(m_currentStage + 1);
        popup = UIPopup::StageComplete;
    }
    if (SnapshotManager* snapshots =
            SnapshotManager::IsInstance() ? SnapshotManager::instance() : nullptr;
        snapshots && !snapshots->saveSnapshot.empty()) {
        // Stored first, then dropped from memory, so the picture cannot be stored again for
        // another level.
        snapshots->SaveSnapshot(m_currentStage);
        snapshots->DeleteSnapshot();
    }
    if (ui) {
        // Comes after the stars were added, so the display shows the new total.
        ui->RefreshStar();
        ui->StageResult(popup, reward, tables ? tables->GetVideoRewardTimes() : 0, stars);
    }
    StageEvents::StageRecord(CurrentStageType(), m_currentStage, "Clear", row ? row->prefab : "");
}

void GameManager::StageFail() {
    // A stage already cleared cannot fail afterwards, and a second failure does not restart the
    // timer.
    if (m_stageClear || m_stageFail)
        return;
    m_stageFail = true;
    GameSounds::Fail();
    StopClearTimer();
    StopFailTimer();
    StopFastForward();
    OnFailFeedback();
    // The four seconds leave room for DoubleHuman, which can lift the failure before the result
    // opens.
    m_failHandle = StartRoutine(Delay(4.0f, [this] { FailResult(); }));
    StopCountdownTimer();
    m_countdownHandle = StartRoutine(Countdown(4.0f));
}

void GameManager::FailResult() {
    // Guards against a failure that was lifted or reset while the delay ran.
    if (!m_stageFail)
        return;
    DataManager* tables = DataManager::instance();
    const StageData* row =
        tables ? tables->GetStageInfo(CurrentStageType(), m_currentStage) : nullptr;
    // Failing inside a bundle costs the levels already passed, so the ad retry is offered there.
    // In a bundle that starts at 4, failing 6 offers it; failing 4 itself shows the plain popup.
    int first = tables ? tables->GetStageBundleFirstStage(CurrentStageType(), m_currentStage, 0)
                       : m_currentStage;
    if (UIManager* ui = UIManager::instance())
        ui->StageResult(first == m_currentStage ? UIPopup::StageFail : UIPopup::StageFailAdRetry,
                        row ? row->reward : 0, tables ? tables->GetVideoRewardTimes() : 0);
    if (LineFactory* lines = LineFactory::instance())
        lines->GameStop();
}

void GameManager::StageRestart(bool ad) {
    if (ad) {
        // The ad retry replays the same level with the same stage object: first the controller's
        // books, then the stage's own state, then the start.
        Reset();
        if (StageManager* manager = m_stageManager.get())
            manager->Reset();
        StageStart();
        return;
    }
    DataManager* tables = DataManager::instance();
    const StageData* row =
        tables ? tables->GetStageInfo(CurrentStageType(), m_currentStage) : nullptr;
    // Sent before m_currentStage goes back to the bundle's first level, so the record names the
    // level that was failed.
    StageEvents::StageRecord(CurrentStageType(), m_currentStage, "Fail", row ? row->prefab : "");
    if (tables)
        m_currentStage = tables->GetStageBundleFirstStage(CurrentStageType(), m_currentStage, 0);
    InLobby(false, false, false);
}

// ---- Navigation

void GameManager::SetStage(int stage, bool directStart) {
    // Taken as given, without asking LockOf; LoadStage replaces a number outside the table with 1.
    m_currentStage = stage;
    InLobby(false, false, directStart);
}

// The lobby's arrows move three levels at a time and wrap around, but never onto a level the
// player may not start: a move onto one goes to the furthest level that may be started instead,
// or round to the first level from there.
void GameManager::NextStage() {
    DataManager* tables = DataManager::instance();
    int max = tables ? tables->MaxStageCount() : 0;
    // With 30 levels, 4 leads to 7 and 29 wraps to 1. If 7 is locked and 5 is the furthest open
    // level, 4 leads to 5 and 5 leads to 1.
    int target = m_currentStage + 3;
    if (target > max) {
        target = 1;
    } else if (LockOf(target) != LevelLock::Open) {
        const int furthest = FurthestOpenLevel();
        target = m_currentStage < furthest ? furthest : 1;
    }
    m_currentStage = target;
    InLobby(false, true, false);
}

void GameManager::PrevStage() {
    DataManager* tables = DataManager::instance();
    int max = tables ? tables->MaxStageCount() : 0;
    int target = m_currentStage - 3;
    // With 30 levels, 2 gives -1 and wraps to 28, the last stop of a walk 1, 4, 7 and so on. If
    // that is locked, the furthest open level is taken.
    if (target <= 0)
        target = max - 2;
    if (target < 1 || LockOf(target) != LevelLock::Open)
        target = FurthestOpenLevel();
    m_currentStage = target;
    InLobby(false, true, false);
}

int GameManager::FurthestOpenLevel() const {
    // Walks down from the saved level, since a level already reached may still lack the stars its
    // book asks for. Level 1 is returned unchecked, so there is an answer in any case.
    for (int level = FurthestLevel(); level > 1; --level)
        if (LockOf(level) == LevelLock::Open)
            return level;
    return 1;
}

void GameManager::PenChange() {
    if (StageManager* manager = m_stageManager.get())
        manager->LineChange();
}

void GameManager::CameraMoveEnd() {
    if (StageManager* manager = m_stageManager.get())
        manager->CameraMoveEnd();
}

engine::Object* GameManager::GetFirstHuman(bool axisX, bool increase) {
    StageManager* manager = m_stageManager.get();
    return manager ? manager->GetFirstHuman(axisX, increase) : nullptr;
}

void GameManager::Vibrate() {
    auto t = static_cast<float>(scene().time.realtimeSinceStartup);
    // Each point drawn asks for a pulse, so requests within VIBRATE_INTERVAL of the last granted
    // one are dropped. A dropped request does not move the time, so steady drawing still pulses at
    // intervals.
    if (t - m_prevVibrateTIme > VIBRATE_INTERVAL) {
        m_prevVibrateTIme = t;
        StageEvents::Vibrate();
    }
}

// ---- The books

int GameManager::RemainHuman() const {
    // Runners neither arrived nor lost: of 10 created, 3 arrived and 2 lost leave 5. Those still
    // waiting are included.
    return m_createCount - static_cast<int>(m_goalHumanList.size()) -
           static_cast<int>(m_outHumanList.size());
}

int GameManager::MoveHuman() const {
    // Leaves out the waiting runners: 5 remaining with 1 waiting means 4 on the move.
    return RemainHuman() - m_waitHumanCount;
}

int GameManager::RemainZombie() const {
    // Killed and escaped zombies are both gone from the field, but only the killed ones count
    // towards a clear.
    return m_createZombieCount - static_cast<int>(m_dieZombieList.size()) -
           static_cast<int>(m_outZombieList.size());
}

int GameManager::StarsEarned() const {
    DataManager* tables = DataManager::instance();
    StageManager* manager = m_stageManager.get();
    const auto count = static_cast<float>(
        manager && manager->IsZombieMap() ? m_dieZombieList.size() : m_goalHumanList.size());
    int stars = 0;
    for (int n = 1; n <= 3; ++n) {
        const float ratio = tables ? tables->GetStartRatio(n) : 1.0f;
        // The highest share reached wins. With a demand of 10 and shares of 0.5, 0.7 and 1, a
        // count of 8 earns two stars. Without tables each share is 1, so the result is three stars
        // or none.
        if (ratio * static_cast<float>(m_passNeedCount) <= count)
            stars = n;
    }
    return stars;
}

int GameManager::FurthestLevel() const {
    UserDataManager* save = UserDataManager::instance();
    // At least 1, so a new or missing save still has a level to play.
    return std::max(1, save ? save->GetCurrentStageNo() : 1);
}

GameManager::LevelLock GameManager::LockOf(int level) const {
    DataManager* tables = DataManager::instance();
    // The order decides which reason is given: a missing row before an unreached level, and that
    // before a lack of stars.
    if (!tables || !tables->GetStageInfo(CurrentStageType(), level))
        return LevelLock::NoLevel;
    if (level > FurthestLevel())
        return LevelLock::PastFurthest;
    UserDataManager* save = UserDataManager::instance();
    if ((save ? save->GetStar() : 0) < tables->GetStageBookUnlockStar(level))
        return LevelLock::BookLocked;
    return LevelLock::Open;
}

float GameManager::ClearThreshold() const {
    DataManager* tables = DataManager::instance();
    // The demand for a clear is the three-star share. It is not rounded: a share of 0.8 of 8
    // runners is 6.4, which takes 7 arrivals.
    float ratio = tables ? tables->GetStartRatio(3) : 1.0f;
    return ratio * static_cast<float>(m_passNeedCount);
}

float GameManager::EscapeThreshold() const {
    DataManager* tables = DataManager::instance();
    // The one-star share, the lowest bar; ZombieOut uses it to tell when even one star is out of
    // reach.
    float ratio = tables ? tables->GetStartRatio(1) : 1.0f;
    return ratio * static_cast<float>(m_passNeedCount);
}

void GameManager::SetAddCreateCount(int n) {
    // This and the three adders below just keep sums, which Reset sets to zero. They judge
    // nothing: a changed count takes effect with the next report from a runner.
    m_createCount += n;
}

void GameManager::SetAddCreateZombieCount(int n) {
    m_createZombieCount += n;
}

void GameManager::SetAddWaitHumanCount(int n) {
    m_waitHumanCount += n;
}

void GameManager::SetAddPassCount(int n) {
    m_passNeedCount += n;
}

void GameManager::HumanPass(AI* runner, bool increase) {
    if (Contains(m_goalHumanList, runner))
        return;
    (increase ? m_goalHumanList : m_outHumanList).push_back(runner);
    if (increase)
        GameSounds::Arrival(static_cast<int>(m_goalHumanList.size()));
    const float T = ClearThreshold();
    const auto goal = static_cast<float>(m_goalHumanList.size());
    const auto lost = static_cast<int>(m_outHumanList.size());
    // The order matters: a clear comes before the failure tests. Next, a demand of 8 with 3 of 10
    // runners lost fails, as 7 cannot meet it. Then a field holding nothing but waiting runners
    // fails, and last, movers who have all gathered go on to the next step.
    if (T <= goal)
        StageClear();
    else if (T > static_cast<float>(m_createCount - lost))
        StageFail();
    else if (RemainHuman() == m_waitHumanCount)
        StageFail();
    else if (RemainHuman() - m_waitHumanCount == static_cast<int>(m_nextStepHumanList.size()))
        NextStep();
    if (UIManager* ui = UIManager::instance()) {
        // Updated after the verdict, so the arrival that decides the stage is shown as well.
        ui->SetStageProgress(Share(goal, T));
        ui->SetStar(StarsEarned());
    }
}

void GameManager::HumanOut(AI* runner) {
    // A runner who has arrived can no longer be lost, and one already lost is not counted or shown
    // dying twice.
    if (Contains(m_goalHumanList, runner) || Contains(m_outHumanList, runner))
        return;
    m_outHumanList.push_back(runner);
    if (runner)
        OnDeathFeedback(*runner);
    const float T = ClearThreshold();
    const auto lost = static_cast<int>(m_outHumanList.size());
    // Losing a runner can also complete a gathering: when the last mover who had not gathered is
    // lost, those gathered equal those moving and the stage goes on.
    if (T > static_cast<float>(m_createCount - lost) || RemainHuman() == m_waitHumanCount)
        StageFail();
    else if (static_cast<int>(m_nextStepHumanList.size()) == RemainHuman() - m_waitHumanCount)
        NextStep();
}

void GameManager::HumanNextStep(AI* runner) {
    if (Contains(m_nextStepHumanList, runner))
        return;
    m_nextStepHumanList.push_back(runner);
    // Waiting runners are not expected at the marker: of 10 created with 1 lost and 2 waiting, the
    // stage moves on when 7 have gathered.
    if (RemainHuman() - m_waitHumanCount == static_cast<int>(m_nextStepHumanList.size()))
        NextStep();
}

void GameManager::ZombieDie(AI* runner) {
    if (Contains(m_dieZombieList, runner) || Contains(m_outZombieList, runner))
        return;
    // Booked on any map, but judged only on a zombie map, where kills take the place of arrivals.
    m_dieZombieList.push_back(runner);
    StageManager* manager = m_stageManager.get();
    if (!manager || !manager->IsZombieMap())
        return;
    const float T = ClearThreshold();
    const auto killed = static_cast<float>(m_dieZombieList.size());
    // Remaining plus killed is the best count still possible. With 6 created, 2 escaped and a
    // demand of 5, at most 4 can be killed and the stage fails.
    if (T <= killed)
        StageClear();
    else if (T > static_cast<float>(RemainZombie()) + killed || RemainZombie() == 0)
        StageFail();
    if (UIManager* ui = UIManager::instance()) {
        ui->SetStageProgress(Share(killed, T));
        ui->SetStar(StarsEarned());
    }
}

void GameManager::ZombieOut(AI* runner) {
    if (Contains(m_dieZombieList, runner) || Contains(m_outZombieList, runner))
        return;
    m_outZombieList.push_back(runner);
    StageManager* manager = m_stageManager.get();
    if (!manager || !manager->IsZombieMap())
        return;
    // An escape is measured against the one-star share, while ZombieDie uses the three-star one.
    // The kills do not change here, so progress and stars need no update.
    const float T1 = EscapeThreshold();
    const auto killed = static_cast<float>(m_dieZombieList.size());
    if (T1 > static_cast<float>(RemainZombie()) + killed || RemainZombie() == 0)
        StageFail();
}

bool GameManager::IsPassHuman(AI* runner) const {
    return Contains(m_outHumanList, runner) || Contains(m_goalHumanList, runner);
}

bool GameManager::IsPassZombie(AI* runner) const {
    // Unlike IsPassHuman this leaves out the escaped: a zombie that got out gives false.
    return Contains(m_dieZombieList, runner);
}

void GameManager::NextStep() {
    StageManager* manager = m_stageManager.get();
    if (!manager)
        return;
    Step* step = manager->GetCurrentStep();
    if (!step) {
        engine::log::Error("GameManager: every moving human gathered, but step {} has no marker",
                           manager->CurrentStep());
        return;
    }
    // The callback runs after the camera move, when the stage may be gone. The Ref is checked
    // there, where a plain pointer could dangle.
    engine::Ref<Step> marker = step;
    manager->MoveNextStep(step->NextCameraPosition(), [this, marker] {
        Step* s = marker.get();
        StageManager* m = m_stageManager.get();
        if (!s || !m)
            return;
        engine::Vector2 direction = s->NextDirection().Normalized();
        // Works on a copy, so a runner that reports to the books while being set going cannot
        // change the list under the loop.
        std::vector<AI*> gathered = m_nextStepHumanList;
        for (AI* runner : gathered) {
            runner->object().SetActive(true);
            runner->Setting(direction);
            s->StepStart(*runner);
        }
        // Emptied before new runners spawn, so gathering for the next step starts from zero and
        // the same runners can gather again.
        m_nextStepHumanList.clear();
        m->SpawnStart();
    });
}

void GameManager::DoubleHuman() {
    if (StageManager* manager = m_stageManager.get())
        manager->DoubleSpawn();
    if (!m_stageFail)
        return;
    const float T = ClearThreshold();
    // Judges the count rule again with the doubled runners: with 5 created, 3 lost and a demand of
    // 4 the stage has failed, but 10 created leave 7 and lift it. Arrivals do not matter here.
    m_stageFail = T > static_cast<float>(m_createCount - static_cast<int>(m_outHumanList.size()));
    if (m_stageFail)
        return;
    // The failure is lifted, so its countdown and its pending result popup must go too.
    StopCountdownTimer();
    StopFailTimer();
}
