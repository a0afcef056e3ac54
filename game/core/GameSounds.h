#pragma once

#include <string_view>

// Where the game meets the audio service: one call for each moment that makes a sound, each
// naming its file under Sound/ (docs/sound.md lists them). The sound and music switches of the
// settings record reach the service through ApplySettings.
class GameSounds {
  public:
    GameSounds() = delete;

    // The sounds' names, the files' names.
    static constexpr std::string_view BUTTON = "Button";
    static constexpr std::string_view PENCIL = "Pencil";
    static constexpr std::string_view LINE_DONE = "LineDone";
    static constexpr std::string_view ERASER_CUT = "EraserCut";
    static constexpr std::string_view ARRIVAL = "Arrival";
    static constexpr std::string_view DEATH_THORN = "Death_Thorn";
    static constexpr std::string_view DEATH_SAND_MONSTER = "Death_SandMonster";
    static constexpr std::string_view DEATH_FALL = "Death_Fall";
    static constexpr std::string_view DEATH_RIVER = "Death_River";
    static constexpr std::string_view INFECTION = "Infection";
    static constexpr std::string_view PORTAL = "Portal";
    static constexpr std::string_view STAIR = "Stair";
    static constexpr std::string_view PRESS_LAND = "PressLand";
    static constexpr std::string_view GOLD = "Gold";
    static constexpr std::string_view STAR = "Star";
    static constexpr std::string_view CLEAR = "Clear";
    static constexpr std::string_view FAIL = "Fail";
    static constexpr std::string_view ROULETTE_TICK = "RouletteTick";
    static constexpr std::string_view ROULETTE_WIN = "RouletteWin";
    static constexpr std::string_view PURCHASE = "Purchase";
    static constexpr std::string_view REMINDER_OPT_IN = "ReminderOptIn";
    static constexpr std::string_view MUSIC_LOBBY = "Music_Lobby";
    static constexpr std::string_view MUSIC_PLAY = "Music_Play";

    // The pencil's scratch plays at most this often while a line grows (real seconds).
    static constexpr float PENCIL_INTERVAL = 0.09f;
    static constexpr float ERASER_INTERVAL = 0.08f;
    // Music sits under the effects.
    static constexpr float MUSIC_VOLUME = 0.6f;
    // The arrival chime climbs a major pentatonic scale, one step a runner, up to two octaves.
    static constexpr int ARRIVAL_TOP_STEP = 10;

    static void Button();
    static void PencilStroke();
    static void LineDone();
    static void EraserCut();
    // The count-th runner home (from 1).
    static void Arrival(int count);
    static float ArrivalPitch(int count);
    // What the sounds need to know of a runner (AI::SoundState gives it).
    struct Runner {
        bool gone = false;      // dying or falling already
        bool dead = false;      // dead
        bool finished = false;  // home
        bool zombie = false;
    };
    // A runner meets an obstacle, heard as it starts to react: thorns, a sand monster, a
    // river's water (as it lands), a zombie's bite, a portal, a stair goal. Runners already
    // dying or falling make no second sound.
    static void DeathThorn(const Runner& runner);
    static void DeathSandMonster(const Runner& runner);
    static void DeathRiver(const Runner& runner);
    static void Infection(const Runner& runner);
    static void Portal();
    static void Stair(const Runner& runner);
    // A runner drops into a pit (a river's drop is heard as its splash).
    static void PitFall(const Runner& runner);
    static void PressLand();
    static void Gold();
    // The index-th star (from 0) of the clear popup fills.
    static void Star(int index);
    static void Clear();
    static void Fail();
    // The roulette's highlight moved; the wheel stopped on a prize.
    static void RouletteTick();
    static void RouletteWin();
    static void Purchase();
    static void ReminderOptIn();

    static void LobbyMusic();
    static void PlayMusic();

    // The game goes to the background or comes back; a full-screen ad shows or ends.
    static void Background(bool paused);
    static void AdShowing(bool showing);

    // Sound and music on or off, from the settings record (0 on, -1 off).
    static void ApplySettings(int soundState, int musicState);
};
