/*
 * Runs the game's screens against a recording audio service and checks which sounds, music and
 * pulses come out, how often and on which frame. The screen tests share one pattern: install the
 * recorder, start the game, act through taps or direct game calls, run frames, then read counts
 * and records from the recorder. Because the recorder must be current before the game starts, each
 * run puts a fresh one in place first. Two plain tests need no scene: one checks the arrival pitch
 * formula, the other loads the baked sound files.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/audio/SoundBank.h"
#include "game/core/GameSounds.h"
#include "game/ui/Popup.h"
#include "game/ui/ShopPopups.h"
#include "game/ui/StagePopups.h"
#include "tests/game/ui/ScreensKit.h"

using namespace screens_test;

namespace {

const std::string OPTION = "Popups/Option/Panel/";

class GameSoundsUi : public ScreensTest {
  protected:
    // A fresh recording audio, as a new run of the program has.
    engine::RecordingAudio* FreshAudio() {
        auto audio = std::make_unique<engine::RecordingAudio>();
        // The plain pointer is taken before the move, since the audio service owns the recorder
        // afterwards. Use it only until the next SetCurrent.
        engine::RecordingAudio* raw = audio.get();
        engine::Audio::SetCurrent(std::move(audio));
        return raw;
    }
    // The program again on the same store: a new scene of the game, a new audio service.
    engine::RecordingAudio* NextRun() {
        // The recorder goes in before the new run, so that what the game asks for while starting,
        // such as the lobby music, lands in it.
        engine::RecordingAudio* audio = FreshAudio();
        NewRun();
        return audio;
    }
    // The scene is torn down first, while the services it may still call are in place. Clearing
    // both afterwards keeps one test's recorder and motor from reaching the next.
    void TearDown() override {
        ScreensTest::TearDown();
        engine::Audio::SetCurrent(nullptr);
        engine::Haptics::SetCurrent(nullptr);
    }
    // A name that was never played has no entry, so it counts as 0.
    int Heard(engine::RecordingAudio* audio, std::string_view name) {
        auto it = audio->sounds().find(std::string(name));
        return it == audio->sounds().end() ? 0 : it->second.count;
    }
};

}  // namespace

// Sound, music and vibration switched off in the options: silent at once, kept in the settings
// record, and still off when the game starts again; switched on again, heard again.
TEST_F(GameSoundsUi, SwitchesSilenceAtOnceAndInTheNextRun) {
    engine::RecordingAudio* audio = FreshAudio();
    ASSERT_NO_FATAL_FAILURE(StartGame());
    auto* motor = dynamic_cast<engine::LocalHaptics*>(&engine::Haptics::Current());
    ASSERT_NE(motor, nullptr);
    ASSERT_NO_FATAL_FAILURE(EnterLobby(1, 0));
    EXPECT_EQ(audio->music(), GameSounds::MUSIC_LOBBY);
    ui->SetPopup(UIPopup::Option);
    Run(1);
    for (const char* row : {"Sound", "Music", "Vibration"}) {
        EXPECT_TRUE(Shown(OPTION + row + "/On")) << row << " starts on";
        EXPECT_FALSE(Shown(OPTION + row + "/Off")) << row;
    }
    // Counts are compared with this baseline, because getting here may already have clicked.
    const int clicks = Heard(audio, GameSounds::BUTTON);
    Tap(OPTION + "Sound/On");
    EXPECT_EQ(Heard(audio, GameSounds::BUTTON), clicks + 1) << "the tap that turns it off is heard";
    Tap(OPTION + "Music/On");
    Tap(OPTION + "Vibration/On");
    EXPECT_EQ(Heard(audio, GameSounds::BUTTON), clicks + 1) << "sound is off";
    // In the settings record -1 means off and 0 means on.
    EXPECT_EQ(save->GetSoundState(), -1);
    EXPECT_EQ(save->GetMusicState(), -1);
    EXPECT_EQ(save->GetVibrateState(), -1);
    EXPECT_FALSE(audio->soundOn());
    EXPECT_FALSE(audio->musicOn());
    EXPECT_EQ(audio->records().back().kind, "stop") << "the lobby music stops";
    // Taken after the three taps, so any pulse they gave is already counted and only the Vibrate
    // call below is tested.
    const int pulses = motor->pulses();
    RunSeconds(0.2);
    game->Vibrate();
    EXPECT_EQ(motor->pulses(), pulses) << "vibration off silences the motor";

    // From here on only the new recorder is read. The motor is not replaced, so its pulse count
    // carries on from the first run.
    engine::RecordingAudio* next = NextRun();
    ASSERT_TRUE(game->IsLoaded());
    EXPECT_FALSE(next->soundOn());
    EXPECT_FALSE(next->musicOn());
    EXPECT_TRUE(next->records().empty()) << "no lobby music, no sound";
    EXPECT_EQ(next->music(), GameSounds::MUSIC_LOBBY) << "asked for, kept for when music is on";
    ui->SetPopup(UIPopup::Option);
    Run(1);
    EXPECT_TRUE(Shown(OPTION + "Sound/Off"));
    EXPECT_TRUE(Shown(OPTION + "Music/Off"));
    EXPECT_TRUE(Shown(OPTION + "Vibration/Off"));
    Tap(OPTION + "Sound/Off");
    EXPECT_TRUE(next->soundOn());
    EXPECT_EQ(save->GetSoundState(), 0);
    Tap(OPTION + "Music/Off");
    // The click comes before the switch changes, as in the first run: the tap on Sound/Off is
    // still silent, and the tap on Music/Off is the one counted.
    EXPECT_EQ(Heard(next, GameSounds::BUTTON), 1) << "the second tap is heard";
    // The lobby music asked for at the start is played now, once, without the lobby being entered
    // again.
    EXPECT_EQ(next->musicPlayed(), (std::vector<std::string>{"Music_Lobby"}));
    Tap(OPTION + "Vibration/Off");
    RunSeconds(0.2);
    game->Vibrate();
    EXPECT_EQ(motor->pulses(), pulses + 1);
}

// A record written before music and vibration had switches reads them as on.
TEST_F(GameSoundsUi, AnOlderRecordWithOnlySoundStateLoads) {
    FreshAudio();
    ASSERT_NO_FATAL_FAILURE(StartGame());
    // Written while the first run is up and read by the next one. The -1 for sound proves that
    // this record was loaded, and not defaults; the two missing fields then read as 0, which is
    // on.
    ASSERT_TRUE(engine::Preferences::Current().Set(
        "EtcUserInfo", R"({"soundState":-1,"notificationState":1,"languageType":0,)"
                       R"("reviewState":0,"lastLoginDay":0,"loginDay":0})"));
    engine::RecordingAudio* next = NextRun();
    EXPECT_EQ(save->GetSoundState(), -1);
    EXPECT_EQ(save->GetMusicState(), 0);
    EXPECT_EQ(save->GetVibrateState(), 0);
    EXPECT_FALSE(next->soundOn());
    EXPECT_TRUE(next->musicOn());
}

// The chime climbs a pentatonic step a runner and stays at its top after two octaves.
TEST(GameSoundsPitch, ArrivalChimeClimbsThenHolds) {
    // Steps within an octave are 0, 2, 4, 7 and 9 semitones, then 12 more for the next one. Count
    // 4 gives 2^(7/12), about 1.498; count 11 gives 2^(24/12) = 4, the top. Count 0 sounds like
    // count 1.
    const struct {
        int count;
        double semitones;
    } cases[] = {{0, 0}, {1, 0},  {2, 2},   {3, 4},   {4, 7},
                 {5, 9}, {6, 12}, {11, 24}, {12, 24}, {400, 24}};
    for (const auto& c : cases)
        EXPECT_NEAR(GameSounds::ArrivalPitch(c.count), std::pow(2.0, c.semitones / 12.0), 1e-5)
            << c.count;
    // Stops at the pair 10 and 11: from 11 on the pitch is held, so a strict rise would fail.
    for (int n = 1; n < 11; ++n)
        EXPECT_LT(GameSounds::ArrivalPitch(n), GameSounds::ArrivalPitch(n + 1)) << n;
}

// Every sound the game names is baked by the build, and loads.
TEST(GameSoundsFiles, EverySoundTheGameNamesIsBaked) {
    // Captures from before the first load, so that anything logged while loading fails the check
    // at the end.
    engine::log::Capture log;
    engine::Paths::SetGeneratedDir(LL_GENERATED_DIR);
    engine::SoundBank bank;
    for (std::string_view name : {GameSounds::BUTTON,
                                  GameSounds::PENCIL,
                                  GameSounds::LINE_DONE,
                                  GameSounds::ERASER_CUT,
                                  GameSounds::ARRIVAL,
                                  GameSounds::DEATH_THORN,
                                  GameSounds::DEATH_SAND_MONSTER,
                                  GameSounds::DEATH_FALL,
                                  GameSounds::DEATH_RIVER,
                                  GameSounds::INFECTION,
                                  GameSounds::PORTAL,
                                  GameSounds::STAIR,
                                  GameSounds::PRESS_LAND,
                                  GameSounds::GOLD,
                                  GameSounds::STAR,
                                  GameSounds::CLEAR,
                                  GameSounds::FAIL,
                                  GameSounds::ROULETTE_TICK,
                                  GameSounds::ROULETTE_WIN,
                                  GameSounds::PURCHASE,
                                  GameSounds::REMINDER_OPT_IN,
                                  GameSounds::MUSIC_LOBBY,
                                  GameSounds::MUSIC_PLAY}) {
        auto samples = bank.Get(name);
        // A null result fails here too, and the size bound catches a file that loads but is nearly
        // empty.
        EXPECT_TRUE(samples && samples->size() > 1000) << name;
    }
    EXPECT_EQ(log.lines().size(), 0u);
    // The directory is a global setting, so it is put back to empty for later tests.
    engine::Paths::SetGeneratedDir({});
}

// The pen roulette ticks with each highlight, slower and slower as they slow, and rings once
// when it stops on the pen won.
TEST_F(GameSoundsUi, TheRouletteTicksWithItsSlowingHighlightsAndRingsItsWin) {
    engine::RecordingAudio* audio = FreshAudio();
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(EnterLobby(5, 2000));
    // Adds every pen but 6 and 7, leaving those two to be won.
    for (int pen = 0; pen < EnumCount<PenType>(); ++pen)
        if (pen != 6 && pen != 7)
            save->AddNewPen(pen);
    ui->SetPopup(UIPopup::Pen);
    Run(1);
    Tap("Popups/Pen/Panel/RandomBuy");
    RunSeconds(7.5);
    ASSERT_TRUE(ui->IsOpenPopup(UIPopup::PenGet));
    const auto highlights = Get<Popup_Pen>("Popups/Pen")->shownHistory.size();
    ASSERT_GT(highlights, 10u);
    // One highlight in the history has no tick of its own: 11 highlights make 10 ticks. The bound
    // above therefore also means enough ticks for the gaps measured below.
    EXPECT_EQ(Heard(audio, GameSounds::ROULETTE_TICK), static_cast<int>(highlights) - 1);
    EXPECT_EQ(Heard(audio, GameSounds::ROULETTE_WIN), 1);
    std::vector<std::uint64_t> ticks;
    // Stays 0 if the win never rings, which fails the last check.
    std::uint64_t win = 0;
    for (const auto& r : audio->records()) {
        if (r.name == GameSounds::ROULETTE_TICK)
            ticks.push_back(r.frame);
        if (r.name == GameSounds::ROULETTE_WIN)
            win = r.frame;
    }
    // Compares neighbouring gaps, so it starts at the third tick. Equal gaps pass: ticks on frames
    // 10, 12, 14 and 17 have gaps 2, 2 and 3.
    for (std::size_t i = 2; i < ticks.size(); ++i)
        EXPECT_GE(ticks[i] - ticks[i - 1], ticks[i - 1] - ticks[i - 2]) << "tick " << i;
    EXPECT_GT(ticks.back() - ticks[ticks.size() - 2], 20u) << "the last ticks are slow";
    EXPECT_GT(win, ticks.back());
}

// A clear is heard at once (the sting), then on the clear popup the stars filling one after
// another, each higher, and back in the lobby the reward's gold counted.
TEST_F(GameSoundsUi, AClearPlaysItsStingThenStarsThenGold) {
    engine::RecordingAudio* audio = FreshAudio();
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(EnterLobby(5, 0));
    game->StageStart();
    Run(2);
    EXPECT_EQ(audio->music(), GameSounds::MUSIC_PLAY);
    // No frame runs between this and StageClear, so an equal first frame shows that the sting is
    // played within the call itself.
    const auto at = scene->time.frameCount;
    game->StageClear();
    ASSERT_EQ(Heard(audio, GameSounds::CLEAR), 1);
    EXPECT_EQ(audio->sounds().at(std::string(GameSounds::CLEAR)).firstFrame, at);
    RunSeconds(3.2);
    ASSERT_TRUE(ui->hasResult);
    auto* popup = Get<Popup_StageClear>(CLEAR);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Heard(audio, GameSounds::STAR), 0) << "the stars wait for the popup";
    RunSeconds(1.0);
    EXPECT_EQ(Heard(audio, GameSounds::STAR), popup->shownStars) << "one chime a star shown";
    // Three stars: three chimes, 0.3 s apart, each higher.
    const int before = Heard(audio, GameSounds::STAR);
    // Opens the popup directly with three stars, whatever the clear above earned.
    popup->OpenPopup({100, 2, 3});
    RunSeconds(0.5);
    EXPECT_EQ(Heard(audio, GameSounds::STAR), before + 1);
    // With chimes 0.3 s apart and only one heard by 0.5 s, the third comes at most 0.6 s after the
    // first, so by 1.1 s all three have sounded.
    RunSeconds(0.6);
    EXPECT_EQ(Heard(audio, GameSounds::STAR), before + 3);
    std::vector<float> pitches;
    for (const auto& r : audio->records())
        if (r.name == GameSounds::STAR)
            pitches.push_back(r.pitch);
    ASSERT_GE(pitches.size(), 3u);
    // Only the last three pitches belong to this opening; earlier ones come from the first. Sorted
    // order allows equal values, so the next check also asks that the last be higher than the
    // first of the three.
    EXPECT_TRUE(std::is_sorted(pitches.end() - 3, pitches.end()));
    EXPECT_LT(pitches[pitches.size() - 3], pitches.back());
    // Still none after both popup openings, so the single one counted below comes from the return
    // to the lobby.
    EXPECT_EQ(Heard(audio, GameSounds::GOLD), 0);
    game->InLobby(true, true, false);
    Run(3);
    EXPECT_EQ(Heard(audio, GameSounds::GOLD), 1) << "the reward counted in the lobby";
    EXPECT_EQ(audio->music(), GameSounds::MUSIC_LOBBY);
    EXPECT_EQ(Heard(audio, GameSounds::FAIL), 0);
}
