/*
 * Builds the game's sound effects and two music loops from code, then writes them out as WAV
 * files. An effect function starts from a silent buffer, adds notes and noise bursts to it with
 * Play and Hiss, and ends with Normalise. The music functions fill in a Groove instead and hand it
 * to Loop, which wraps its notes round the end of the buffer. Catalogue ties a file name to the
 * function that makes it, and BakeAll runs the entries in turn. Noise generators are seeded with
 * fixed numbers inside the functions, so one sound does not affect another.
 */
#include "tools/soundgen/Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/Wav.h"

namespace soundgen {

namespace {

// Sustain is 0, so the level falls away by itself during the decay. A note of length 0 is still
// held for 0.003 s plus the decay: Pluck(0.06, 0.02) is held 0.063 s and takes 0.083 s in all.
Envelope Pluck(double decay, double release = 0.05) {
    return Envelope{0.003, decay, 0.0, release};
}
Envelope Pad(double attack, double release) {
    return Envelope{attack, 0.2, 0.8, release};
}

// The two layers glide down by nearly the same ratio, an octave apart at the start. The longer one
// takes 0.083 s, inside the 0.12 s buffer; Play drops samples beyond the end when it does not
// wrap.
Buffer Button() {
    Buffer b = Silence(0.12);
    Play(b, {0.0, 0.0, 1400, 900, Wave::Sine, Pluck(0.06, 0.02), 0.8});
    Play(b, {0.0, 0.0, 2800, 1800, Wave::Triangle, Pluck(0.02, 0.01), 0.25});
    Normalise(b, 0.8);
    return b;
}

Buffer Pencil() {
    Buffer b = Silence(0.1);
    Noise n(11);
    // The length of 0.04 s is shorter than attack plus decay, so the burst is held 0.045 s and
    // ends at 0.085 s.
    Hiss(b, n, 0.0, 0.04, Envelope{0.015, 0.03, 0.4, 0.04}, 1.0, 2400, 2000, 2.5);
    Normalise(b, 0.35);
    return b;
}

Buffer LineDone() {
    Buffer b = Silence(0.2);
    Play(b, {0.0, 0.02, 520, 880, Wave::Sine, Pluck(0.1, 0.06), 0.8});
    Play(b, {0.0, 0.02, 1040, 1760, Wave::Triangle, Pluck(0.05, 0.04), 0.15});
    Normalise(b, 0.6);
    return b;
}

Buffer EraserCut() {
    Buffer b = Silence(0.16);
    Noise n(23);
    Hiss(b, n, 0.0, 0.0, Pluck(0.05, 0.03), 1.0, 5000, 2500, 2.0);
    // Starts 5 ms after the hiss, so the noise is heard first. The last three values are no
    // vibrato rate, no depth and a 2200 Hz low-pass that dulls the square wave.
    Play(b, {0.005, 0.03, 420, 160, Wave::Square, Pluck(0.06, 0.03), 0.35, 0, 0, 2200});
    Normalise(b, 0.6);
    return b;
}

// A bell: a sine and two inharmonic partials, ringing out. The game raises its pitch with
// every runner home.
Buffer Arrival() {
    Buffer b = Silence(0.7);
    const double f = Midi(81);  // A5
    Play(b, {0.0, 0.0, f, f, Wave::Sine, Envelope{0.002, 0.5, 0.0, 0.1}, 0.7});
    Play(b, {0.0, 0.0, f * 2.0, f * 2.0, Wave::Sine, Envelope{0.002, 0.25, 0.0, 0.05}, 0.25});
    Play(b, {0.0, 0.0, f * 3.01, f * 3.01, Wave::Sine, Envelope{0.001, 0.12, 0.0, 0.03}, 0.12});
    Normalise(b, 0.7);
    return b;
}

Buffer DeathThorn() {
    Buffer b = Silence(0.3);
    Noise n(31);
    Hiss(b, n, 0.0, 0.05, Envelope{0.002, 0.1, 0.3, 0.12}, 1.0, 1800, 300, 1.5);
    Play(b, {0.0, 0.08, 340, 90, Wave::Sine, Envelope{0.002, 0.1, 0.4, 0.1}, 0.7});
    Normalise(b, 0.75);
    return b;
}

Buffer DeathSandMonster() {
    Buffer b = Silence(0.45);
    Noise n(37);
    // Two hits 0.16 s apart. Both draw on the same generator, so the second continues the noise
    // stream instead of repeating the first hit's grain.
    for (double at : {0.0, 0.16}) {
        Play(b, {at, 0.04, 150, 55, Wave::Sine, Envelope{0.003, 0.1, 0.2, 0.08}, 0.9});
        Hiss(b, n, at, 0.02, Pluck(0.06, 0.03), 0.6, 700, 250, 1.0);
    }
    Normalise(b, 0.8);
    return b;
}

Buffer DeathFall() {
    Buffer b = Silence(0.8);
    // With vibrato at 7 Hz and a depth of 0.02, the falling pitch swings 2% either way. The note
    // takes 0.6 + 0.15 = 0.75 s of the 0.8 s buffer.
    Play(b, {0.0, 0.6, 1400, 220, Wave::Sine, Envelope{0.02, 0.1, 0.8, 0.15}, 0.6, 7, 0.02});
    Normalise(b, 0.6);
    return b;
}

Buffer DeathRiver() {
    Buffer b = Silence(0.7);
    Noise n(41);
    Hiss(b, n, 0.0, 0.05, Envelope{0.005, 0.4, 0.0, 0.2}, 1.0, 1200, 400, 0.7);
    for (int i = 0; i < 5; ++i) {
        const double at = 0.12 + 0.07 * i;
        // Multiplying by 3 modulo 5 visits the five pitches out of order, so the bubbles do not
        // climb like a scale: 500, 890, 630, 1020, 760 Hz. Each then glides up to 1.8 times its
        // start, the first from 500 to 900 Hz.
        const double f = 500.0 + 130.0 * ((i * 3) % 5);
        Play(b, {at, 0.0, f, f * 1.8, Wave::Sine, Pluck(0.04, 0.02), 0.25});
    }
    Normalise(b, 0.7);
    return b;
}

Buffer Infection() {
    Buffer b = Silence(0.6);
    // Two saws slightly out of tune beat against each other: 3 Hz apart at the start and 1 Hz at
    // the end, before their different vibrato rates pull them further in and out of step.
    Play(b, {0.0, 0.4, 190, 120, Wave::Saw, Envelope{0.04, 0.2, 0.7, 0.15}, 0.5, 6, 0.05, 900});
    Play(b, {0.0, 0.4, 193, 121, Wave::Saw, Envelope{0.04, 0.2, 0.7, 0.15}, 0.5, 5, 0.05, 900});
    Normalise(b, 0.65);
    return b;
}

Buffer Portal() {
    Buffer b = Silence(0.6);
    Play(b, {0.0, 0.4, 300, 1500, Wave::Sine, Envelope{0.05, 0.1, 0.7, 0.15}, 0.5, 18, 0.03});
    // Both ends of this glide are 1.5 times those of the sine above and the held time is the same,
    // so the layers stay a fifth apart apart from their vibrato.
    Play(b, {0.0, 0.4, 450, 2250, Wave::Triangle, Envelope{0.05, 0.1, 0.6, 0.15}, 0.2, 11, 0.03});
    Normalise(b, 0.6);
    return b;
}

Buffer Stair() {
    Buffer b = Silence(0.35);
    // k counts the notes and spaces their starts: 0, 0.06 and 0.12 s. The other runs of notes use
    // it the same way.
    int k = 0;
    for (double note : {84.0, 88.0, 91.0})
        Play(b, {0.06 * k++, 0.02, Midi(note), Midi(note), Wave::Square, Pluck(0.06, 0.04), 0.3, 0,
                 0, 3500});
    Normalise(b, 0.55);
    return b;
}

Buffer PressLand() {
    Buffer b = Silence(0.4);
    Noise n(53);
    Play(b, {0.0, 0.05, 95, 38, Wave::Sine, Envelope{0.001, 0.2, 0.0, 0.1}, 1.0});
    Hiss(b, n, 0.0, 0.0, Pluck(0.05, 0.03), 0.5, 900, 300, 0.8);
    Normalise(b, 0.9);
    return b;
}

Buffer Gold() {
    Buffer b = Silence(0.3);
    Play(b, {0.0, 0.05, Midi(83), Midi(83), Wave::Square, Pluck(0.05, 0.02), 0.3, 0, 0, 5000});
    // Enters at 0.06 s while the first note, held 0.053 s with a 0.02 s release, has its last
    // 0.013 s to go.
    Play(b, {0.06, 0.05, Midi(88), Midi(88), Wave::Square, Envelope{0.002, 0.15, 0.0, 0.05}, 0.3, 0,
             0, 5000});
    Normalise(b, 0.55);
    return b;
}

Buffer Star() {
    Buffer b = Silence(0.6);
    int k = 0;
    // The starts are only 0.03 s apart but each note is held 0.352 s, so the four pile up into a
    // chord. Their gains add up to 1.6, which Normalise then brings under full scale.
    for (double note : {84.0, 88.0, 91.0, 96.0})
        Play(b, {0.03 * k++, 0.0, Midi(note), Midi(note), Wave::Sine,
                 Envelope{0.002, 0.35, 0.0, 0.1}, 0.4});
    Normalise(b, 0.65);
    return b;
}

Buffer Clear() {
    Buffer b = Silence(1.8);
    int k = 0;
    for (double note : {72.0, 76.0, 79.0})
        Play(b, {0.11 * k++, 0.08, Midi(note), Midi(note), Wave::Square,
                 Envelope{0.004, 0.08, 0.6, 0.05}, 0.3, 0, 0, 4000});
    // The full chord lands at 0.33 s, the next step of the 0.11 s run above. Change that spacing
    // and this start, and the hiss below, must move too. Its release ends at 1.63 s, within the
    // 1.8 s buffer.
    for (double note : {72.0, 76.0, 79.0, 84.0}) {
        Play(b, {0.33, 0.9, Midi(note), Midi(note), Wave::Triangle, Envelope{0.01, 0.3, 0.6, 0.4},
                 0.35, 5.5, 0.004});
        Play(b, {0.33, 0.9, Midi(note), Midi(note), Wave::Square, Envelope{0.01, 0.3, 0.4, 0.4},
                 0.1, 0, 0, 2500});
    }
    Noise n(61);
    Hiss(b, n, 0.33, 0.0, Envelope{0.002, 0.5, 0.0, 0.3}, 0.15, 8000, 6000, 0.8);
    Normalise(b, 0.8);
    return b;
}

Buffer Fail() {
    Buffer b = Silence(1.8);
    int k = 0;
    for (double note : {67.0, 66.0, 65.0})
        Play(b, {0.3 * k++, 0.22, Midi(note), Midi(note), Wave::Saw, Envelope{0.02, 0.1, 0.8, 0.06},
                 0.4, 0, 0, 1400});
    // The fourth step of the 0.3 s descent, sliding down two semitones. It ends at 0.9 + 0.6 + 0.3
    // = 1.8 s, exactly the buffer's length, so a longer note would be cut off.
    Play(b, {0.9, 0.6, Midi(64), Midi(62), Wave::Saw, Envelope{0.02, 0.1, 0.8, 0.3}, 0.4, 5, 0.02,
             1400});
    Normalise(b, 0.7);
    return b;
}

Buffer RouletteTick() {
    Buffer b = Silence(0.05);
    Noise n(71);
    Play(b, {0.0, 0.0, 2100, 1900, Wave::Sine, Pluck(0.015, 0.01), 0.8});
    Hiss(b, n, 0.0, 0.0, Pluck(0.008, 0.005), 0.3, 4000, 4000, 3.0);
    Normalise(b, 0.6);
    return b;
}

Buffer RouletteWin() {
    Buffer b = Silence(1.2);
    int k = 0;
    for (double note : {79.0, 83.0, 86.0, 91.0, 95.0})
        Play(b, {0.07 * k++, 0.05, Midi(note), Midi(note), Wave::Square,
                 Envelope{0.003, 0.2, 0.0, 0.1}, 0.25, 0, 0, 5000});
    // Comes in at 0.35 s, one 0.07 s step after the fifth note of the run, and sustains under the
    // notes still ringing.
    for (double note : {79.0, 83.0, 86.0})
        Play(b, {0.35, 0.4, Midi(note), Midi(note), Wave::Triangle, Envelope{0.01, 0.3, 0.5, 0.3},
                 0.3, 6, 0.005});
    Normalise(b, 0.75);
    return b;
}

Buffer Purchase() {
    Buffer b = Silence(0.7);
    Noise n(83);
    Hiss(b, n, 0.0, 0.0, Pluck(0.03, 0.02), 0.5, 3000, 3000, 2.0);
    Play(b, {0.05, 0.0, Midi(88), Midi(88), Wave::Sine, Envelope{0.002, 0.4, 0.0, 0.1}, 0.5});
    // The 2.76 ratio is not a whole number, so this partial does not blend into the note as a
    // harmonic and gives it a metallic ring.
    Play(b, {0.05, 0.0, Midi(88) * 2.76, Midi(88) * 2.76, Wave::Sine,
             Envelope{0.002, 0.2, 0.0, 0.05}, 0.2});
    Play(b, {0.12, 0.0, Midi(93), Midi(93), Wave::Sine, Envelope{0.002, 0.45, 0.0, 0.1}, 0.5});
    Normalise(b, 0.7);
    return b;
}

Buffer ReminderOptIn() {
    Buffer b = Silence(0.9);
    Play(b, {0.0, 0.0, Midi(79), Midi(79), Wave::Sine, Envelope{0.003, 0.45, 0.0, 0.1}, 0.5});
    // An octave above the note before it, quieter and with a shorter decay, so it brightens the
    // strike and leaves the lower note to ring. The second pair at 0.22 s is built alike.
    Play(b, {0.0, 0.0, Midi(91), Midi(91), Wave::Sine, Envelope{0.003, 0.2, 0.0, 0.05}, 0.15});
    Play(b, {0.22, 0.0, Midi(84), Midi(84), Wave::Sine, Envelope{0.003, 0.55, 0.0, 0.1}, 0.5});
    Play(b, {0.22, 0.0, Midi(96), Midi(96), Wave::Sine, Envelope{0.003, 0.25, 0.0, 0.05}, 0.15});
    Normalise(b, 0.65);
    return b;
}

// A loop of `bars` bars of four beats: a chord a bar (root notes as MIDI numbers) played as a
// pad and an arpeggio, a bass and light drums. Everything wraps, so the end meets the start.
struct Groove {
    double bpm = 100;
    std::vector<std::vector<double>> chords;  // one per bar
    double padGain = 0.12;
    double arpGain = 0.16;
    double bassGain = 0.35;
    double kickGain = 0.0;
    double hatGain = 0.05;
    int arpPerBeat = 2;
    std::uint32_t seed = 1;
};

// Turns a Groove into a buffer exactly as long as its bars: at 120 beats a minute a bar is 2 s and
// eight bars 16 s. Needs a positive bpm, at least one arpeggio note a beat and no empty chord,
// because the bass reads chord[0] and the arpeggio divides by the chord's size.
Buffer Loop(const Groove& g) {
    const double beat = 60.0 / g.bpm;
    const double bar = 4.0 * beat;
    Buffer b = Silence(bar * static_cast<double>(g.chords.size()));
    Noise n(g.seed);
    for (std::size_t i = 0; i < g.chords.size(); ++i) {
        const std::vector<double>& chord = g.chords[i];
        const double at = bar * static_cast<double>(i);
        for (double note : chord) {
            // Held until 0.15 s before the bar ends and released over 0.3 s, so it fades across
            // the next chord's 0.15 s attack. In the last bar that overlap wraps on to the first.
            Play(b,
                 {at, bar - 0.15, Midi(note), Midi(note), Wave::Saw, Pad(0.15, 0.3), g.padGain, 4.5,
                  0.003, 1100},
                 true);
        }
        // Bass: root an octave down on beats one and three, the fifth on the others.
        for (int k = 0; k < 4; ++k) {
            // The root has to be first in the chord. For {57, 60, 64} the four beats play 45, 52,
            // 45, 52.
            const double note = chord[0] - 12.0 + (k % 2 == 1 ? 7.0 : 0.0);
            Play(b,
                 {at + beat * k, beat * 0.6, Midi(note), Midi(note), Wave::Triangle,
                  Envelope{0.005, 0.2, 0.6, 0.08}, g.bassGain},
                 true);
        }
        // Arpeggio up and down the chord and its octave.
        const int steps = 4 * g.arpPerBeat;
        const double step = beat / g.arpPerBeat;
        for (int k = 0; k < steps; ++k) {
            const std::size_t size = chord.size();
            const std::size_t cycle = 2 * size;
            // Indexes past the chord's size count back down, so top and bottom notes sound twice
            // in a row. For {57, 60, 64} and eight steps the notes are 69, 72, 76, 76, 72, 69, 69,
            // 72.
            const std::size_t j = static_cast<std::size_t>(k) % cycle;
            const double note = (j < size ? chord[j] : chord[cycle - 1 - j]) + 12.0;
            Play(b,
                 {at + step * k, step * 0.3, Midi(note), Midi(note), Wave::Square,
                  Pluck(step * 0.8, 0.05), g.arpGain, 0, 0, 2600},
                 true);
        }
        for (int k = 0; k < 4; ++k) {
            if (g.kickGain > 0.0 && k % 2 == 0)
                Play(b, {at + beat * k, 0.02, 140, 45, Wave::Sine, Pluck(0.18, 0.05), g.kickGain},
                     true);
            // The hat falls half a beat after each beat, between the kicks on beats one and three.
            Hiss(b, n, at + beat * k + beat / 2, 0.0, Pluck(0.04, 0.02), g.hatGain, 8000, 8000, 1.5,
                 true);
        }
    }
    Normalise(b, 0.5);
    return b;
}

// Eight bars: a progression of four chords played twice.
std::vector<std::vector<double>> Twice(const std::vector<std::vector<double>>& four) {
    std::vector<std::vector<double>> bars = four;
    // Copies from the argument, not from bars itself, because growing a vector can invalidate
    // iterators into it.
    bars.insert(bars.end(), four.begin(), four.end());
    return bars;
}

Buffer MusicLobby() {
    // Calm: C, A minor, F, G at 96 beats a minute, an arpeggio note a beat, no kick.
    Groove g;
    g.bpm = 96;
    g.chords = Twice({{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}});
    g.padGain = 0.13;
    g.arpGain = 0.12;
    g.bassGain = 0.3;
    g.hatGain = 0.03;
    g.arpPerBeat = 1;
    g.seed = 101;
    return Loop(g);
}

Buffer MusicPlay() {
    // Busier: A minor, F, C, G at 120, two arpeggio notes a beat and a kick.
    Groove g;
    g.bpm = 120;
    g.chords = Twice({{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}});
    g.padGain = 0.09;
    g.arpGain = 0.16;
    g.bassGain = 0.35;
    g.kickGain = 0.45;
    g.hatGain = 0.06;
    g.arpPerBeat = 2;
    g.seed = 202;
    return Loop(g);
}

}  // namespace

// Nothing is synthesised here: an entry holds the function, which runs when make is called. The
// name becomes the file name, and the flag decides whether BakeAll fades the end.
std::vector<SoundRecipe> Catalogue() {
    std::vector<SoundRecipe> list = {
        {"Arrival", false, Arrival},
        {"Button", false, Button},
        {"Clear", false, Clear},
        {"Death_Fall", false, DeathFall},
        {"Death_River", false, DeathRiver},
        {"Death_SandMonster", false, DeathSandMonster},
        {"Death_Thorn", false, DeathThorn},
        {"EraserCut", false, EraserCut},
        {"Fail", false, Fail},
        {"Gold", false, Gold},
        {"Infection", false, Infection},
        {"LineDone", false, LineDone},
        {"Music_Lobby", true, MusicLobby},
        {"Music_Play", true, MusicPlay},
        {"Pencil", false, Pencil},
        {"Portal", false, Portal},
        {"PressLand", false, PressLand},
        {"Purchase", false, Purchase},
        {"ReminderOptIn", false, ReminderOptIn},
        {"RouletteTick", false, RouletteTick},
        {"RouletteWin", false, RouletteWin},
        {"Stair", false, Stair},
        {"Star", false, Star},
    };
    return list;
}

// Stops at the first file that cannot be written. Files written before it stay on disk, and the
// two optional totals are set only on full success.
bool BakeAll(const std::filesystem::path& out, std::size_t* files, double* seconds) {
    std::error_code ec;
    std::filesystem::create_directories(out / "Sound", ec);
    std::size_t written = 0;
    double total = 0.0;
    for (const SoundRecipe& recipe : Catalogue()) {
        Buffer b = recipe.make();
        // A fade to zero over the last 10 ms avoids a click when an effect stops. On a loop it
        // would leave a dip at the seam, so music skips it.
        if (!recipe.music)
            FadeOut(b, 0.01);
        std::string why;
        const auto file = out / "Sound" / (recipe.name + ".wav");
        if (!engine::wav::Write(file, b, 1, why)) {
            std::fprintf(stderr, "soundgen: %s: %s\n", file.string().c_str(), why.c_str());
            return false;
        }
        ++written;
        total += static_cast<double>(b.size()) / RATE;
    }
    if (files)
        *files = written;
    if (seconds)
        *seconds = total;
    return true;
}

}  // namespace soundgen
