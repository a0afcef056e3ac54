/*
 * Turns moments of the game into calls on the engine's current audio service. Effects go through
 * Play with their own volume and pitch, while music, muting and settings speak to the service
 * directly. Calls that take a Runner test its flags and may stay silent. The pencil and eraser
 * sounds are rate-limited by Due, each with a clock of its own.
 */
#include "game/core/GameSounds.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"

namespace {

engine::Audio& Audio() {
    return engine::Audio::Current();
}

void Play(std::string_view name, float volume = 1.0f, float pitch = 1.0f) {
    Audio().PlaySound(name, volume, pitch);
}

double RealTime() {
    engine::Scene* scene = engine::Scene::Current();
    return scene ? scene->time.realtimeSinceStartup : 0.0;
}

// True at most once every `interval` real seconds for the given clock.
bool Due(double& last, float interval) {
    // A time earlier than last also counts as due, so a clock that restarts does not silence the
    // sound. With interval 0.09 and last 1.00, 1.05 is refused and 1.10 passes, becoming the new
    // last.
    const double now = RealTime();
    if (now >= last && now - last < interval)
        return false;
    last = now;
    return true;
}

// Only -1 is off; any other value, not just 0, counts as on.
bool SettingOn(int state) {
    return state != -1;
}

}  // namespace

void GameSounds::Button() {
    Play(BUTTON, 0.7f);
}

void GameSounds::PencilStroke() {
    static double last = -1.0;
    if (Due(last, PENCIL_INTERVAL))
        Play(PENCIL, 0.5f);
}

void GameSounds::LineDone() {
    Play(LINE_DONE, 0.6f);
}

void GameSounds::EraserCut() {
    static double last = -1.0;
    if (Due(last, ERASER_INTERVAL))
        Play(ERASER_CUT, 0.7f);
}

// Five notes fill an octave, and step 5 starts the next one. Count 7 gives step 6, 12 + 2 = 14
// semitones and a pitch of about 2.24; from count 11 on the step stays at 10, 24 semitones, pitch
// 4. A count below 1 is treated as 1.
float GameSounds::ArrivalPitch(int count) {
    static constexpr int SCALE[] = {0, 2, 4, 7, 9};
    const int step = std::clamp(count - 1, 0, ARRIVAL_TOP_STEP);
    const int semitones = 12 * (step / 5) + SCALE[step % 5];
    return static_cast<float>(std::pow(2.0, semitones / 12.0));
}

void GameSounds::Arrival(int count) {
    Play(ARRIVAL, 0.8f, ArrivalPitch(count));
}

// Runners already dying or falling make no second death sound.

void GameSounds::DeathThorn(const Runner& runner) {
    if (!runner.gone)
        Play(DEATH_THORN);
}

void GameSounds::DeathSandMonster(const Runner& runner) {
    if (!runner.gone)
        Play(DEATH_SAND_MONSTER);
}

void GameSounds::DeathRiver(const Runner& runner) {
    // The runner has fallen already (the river drops it first): only a dead one is silent.
    if (!runner.dead)
        Play(DEATH_RIVER);
}

void GameSounds::Infection(const Runner& runner) {
    if (!runner.gone && !runner.finished && !runner.zombie)
        Play(INFECTION, 0.8f);
}

void GameSounds::Portal() {
    Play(PORTAL, 0.7f);
}

void GameSounds::Stair(const Runner& runner) {
    if (!runner.zombie)
        Play(STAIR, 0.7f);
}

void GameSounds::PitFall(const Runner& runner) {
    if (!runner.gone)
        Play(DEATH_FALL, 0.8f);
}

void GameSounds::PressLand() {
    Play(PRESS_LAND, 0.8f);
}

void GameSounds::Gold() {
    Play(GOLD, 0.6f);
}

// Index 3 gives 6 semitones, a pitch of about 1.41; index 6 reaches the octave, pitch 2, and the
// clamp holds higher ones there.
void GameSounds::Star(int index) {
    // Each star a whole tone above the one before.
    Play(STAR, 0.8f, static_cast<float>(std::pow(2.0, 2.0 * std::clamp(index, 0, 6) / 12.0)));
}

void GameSounds::Clear() {
    Play(CLEAR);
}

void GameSounds::Fail() {
    Play(FAIL);
}

void GameSounds::RouletteTick() {
    Play(ROULETTE_TICK, 0.6f);
}

void GameSounds::RouletteWin() {
    Play(ROULETTE_WIN);
}

void GameSounds::Purchase() {
    Play(PURCHASE);
}

void GameSounds::ReminderOptIn() {
    Play(REMINDER_OPT_IN, 0.8f);
}

void GameSounds::LobbyMusic() {
    Audio().PlayMusic(MUSIC_LOBBY);
}

void GameSounds::PlayMusic() {
    Audio().PlayMusic(MUSIC_PLAY);
}

void GameSounds::Background(bool paused) {
    Audio().SetMuted(engine::Audio::Mute::Background, paused);
}

void GameSounds::AdShowing(bool showing) {
    Audio().SetMuted(engine::Audio::Mute::Ad, showing);
}

void GameSounds::ApplySettings(int soundState, int musicState) {
    Audio().SetSoundOn(SettingOn(soundState));
    Audio().SetMusicVolume(MUSIC_VOLUME);
    Audio().SetMusicOn(SettingOn(musicState));
}
