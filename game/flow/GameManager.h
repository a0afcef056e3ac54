#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/TemplateRef.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"
#include "game/characters/StageBooks.h"
#include "game/core/GameFlow.h"
#include "game/core/GameHost.h"
#include "game/core/Global.h"
#include "game/core/SceneSingleton.h"

class AI;
class StageManager;

// The game controller: starts the game, loads the tables and the save record, fits the main
// camera to the screen and runs every stage through its life (lobby, load, start, clear or fail
// with their delays and countdowns, the result), moves the player between stages, and keeps the
// books of runners that decide clear, fail and step changes. The layers below reach it only
// through the seams it implements: the world through StageBooks, the screens and the ads
// through GameFlow, and anything through GameHost (InstallGameSeams).
class GameManager : public SceneSingleton<GameManager>,
                    public StageBooks,
                    public GameFlow,
                    public GameHost {
  public:
    static constexpr int DEFAULT_CAMERA_WIDTH = Global::DEFAULT_CAMERA_WIDTH;
    static constexpr int DEFAULT_CAMERA_HEIGHT = Global::DEFAULT_CAMERA_HEIGHT;
    static constexpr float VIBRATE_INTERVAL = 0.1f;

    // Serialised (the scene template).
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::Object> binder;
    int m_stumbleRatio = 0;
    // The stage's feedback effects (GameManagerFeedback.cpp): children "Burst" and "Confetti"
    // (emitters played at a clear), "LostMarks" (one particle on each lost human at a fail) and
    // "DeathFlash" (one at each loss while the stage runs).
    // None: no effects (the game's scene names Prefabs/Effect/Stage_Feedback).
    engine::TemplateRef feedbackEffect;

    // Run-time state.
    int m_currentStage = 0;
    bool m_stageClear = false;
    bool m_stageFail = false;
    engine::Ref<engine::Object> m_stage;
    engine::Ref<StageManager> m_stageManager;
    engine::RoutineHandle m_clearHandle;
    engine::RoutineHandle m_failHandle;
    engine::RoutineHandle m_retryAlarmHandle;
    engine::RoutineHandle m_countdownHandle;
    // The stage loader InLobby scheduled; a later InLobby replaces it, so one stage is loaded.
    engine::RoutineHandle m_loadHandle;
    float m_prevVibrateTIme = 0.0f;
    bool m_fastForward = false;      // the in-game x2 button is on
    bool m_fastForwardHeld = false;  // the window's fast-forward key is held
    engine::Ref<engine::Object> m_feedback;

    // The books (emptied by Reset before any runner they name is destroyed).
    int m_createCount = 0;
    int m_createZombieCount = 0;
    int m_waitHumanCount = 0;
    int m_passNeedCount = 0;
    std::vector<AI*> m_dieZombieList;
    std::vector<AI*> m_outZombieList;
    std::vector<AI*> m_goalHumanList;
    std::vector<AI*> m_outHumanList;
    std::vector<AI*> m_nextStepHumanList;

    int StumbleRatio() const override { return m_stumbleRatio; }
    engine::Camera* MainCamera() const override { return mainCamera.get(); }
    bool IsStageEnd() const override { return m_stageClear; }
    engine::Object* CurrentStage() const override { return m_stage.get(); }
    int CurrentStageNo() const override { return m_currentStage; }
    bool TutorialStage() const override;
    int RemainHuman() const override;
    int MoveHuman() const;
    int RemainZombie() const override;
    // How many of the three star shares (StarRatio) of the demand the arrivals (the kills, on a
    // zombie map) have reached so far, judged as the clear is: n × share ≤ count. A clear has
    // reached the three-star share, so every clear earns 3.
    int StarsEarned() const;

    // Whether the game's screens may start a level (GameFlow).
    using LevelLock = GameFlow::LevelLock;
    LevelLock LockOf(int level) const override;
    // The furthest level the player may start: the saved level, which only a clear moves on.
    int FurthestLevel() const;
    // The furthest level LockOf calls open (level 1 when none is).
    int FurthestOpenLevel() const;

    // True once start-up has loaded the tables and the save record (LoadComplete ran).
    bool IsLoaded() const { return loaded_; }
    // Why the game could not start or the last stage asked for could not be built (the line
    // it logged as an error), empty while all is well. A front end ends on it.
    const std::string& StartError() const { return startError_; }

    void Init() override;
    void Start();  // start-up, on the first frame
    void LoadComplete();
    void InLobby(bool nextStage, bool skipAD, bool directStart) override;
    void StageStart() override;
    void StageRestart(bool ad) override;
    // The lobby at that level; with directStart the level starts as soon as it is loaded. No
    // lock is asked: the screens ask LockOf before they call it.
    void SetStage(int stage, bool directStart = false) override;
    void NextStage() override;
    void PrevStage() override;
    void StageClear();
    void StageFail();
    void Reset();
    void ResetRetryAlarm();
    void StopCountdownTimer();
    void StopClearTimer();
    void StopFailTimer();
    engine::Routine Delay(float time, std::function<void()> action);
    engine::Routine Countdown(float time);
    void PenChange() override;
    void CameraMoveEnd() override;
    engine::Object* GetFirstHuman(bool axisX, bool increase) override;
    void Vibrate() override;

    // Pause and reminders (GameManagerPause.cpp): going to the background (paused) schedules
    // the reminders, coming back cancels them and reports a return through one of them.
    void OnApplicationPause(bool paused) override;
    void CheckNotificationTab();
    void ReserveNotificationMessage();

    // The camera fit of start-up: the main camera's viewport around the 900 × 1600 design frame
    // plus the banner band, and binder's place on taller screens.
    void FitCamera(int screenWidth, int screenHeight, float dpi, bool tablet);
    // The banner's height in pixels, and the share of the screen's height the fit keeps free
    // for it at the bottom.
    static float BannerPixels(float dpi, bool tablet);
    static float BannerBand(float dpi, bool tablet);

    // The books.
    void SetAddCreateCount(int n) override;
    void SetAddCreateZombieCount(int n) override;
    void SetAddWaitHumanCount(int n) override;
    void SetAddPassCount(int n) override;
    void HumanPass(AI* runner, bool increase) override;
    void HumanOut(AI* runner) override;
    void HumanNextStep(AI* runner) override;
    void ZombieDie(AI* runner) override;
    void ZombieOut(AI* runner) override;
    bool IsPassHuman(AI* runner) const override;
    bool IsPassZombie(AI* runner) const override;
    void NextStep();
    void DoubleHuman() override;

    void Update() override;

    // Fast-forward (GameManagerFeedback.cpp): while runners are on their way (a stage is loaded
    // and neither cleared nor failed) the in-game button or a held key runs the game at
    // FAST_FORWARD_SCALE. A clear, a fail and every new attempt go back to normal speed; a
    // paused game stays paused and comes back at the speed chosen.
    static constexpr float FAST_FORWARD_SCALE = 2.0f;
    void ToggleFastForward() override;
    void SetFastForwardHeld(bool held);
    void StopFastForward();
    bool IsFastForward() const;
    float PlayTimeScale() const override;
    void ApplyPlayTimeScale();

    // Feedback hooks: each shows its effect at that moment (and is where a sound goes).
    void OnClearFeedback();            // a burst and confetti over the view
    void OnFailFeedback();             // a mark on every lost human, shown for the delay
    void OnDeathFeedback(AI& runner);  // a short flash where a human was lost

  private:
    engine::Object* Feedback();
    void ClearFeedback();
    engine::Vector2 ViewCentre() const;
    void LoadStage(bool directStart);
    // Logs the error, keeps it as StartError(), and builds nothing.
    void CannotStart(const std::string& why);
    void ClearResult();
    void TakeClearSnapshot();
    void FailResult();
    // T: the three-star share of the demand; T1: the one-star share.
    float ClearThreshold() const;
    float EscapeThreshold() const;

    bool started_ = false;
    bool loaded_ = false;
    std::string startError_;
};
