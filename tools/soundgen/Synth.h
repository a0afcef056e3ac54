#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The sound baker's instruments: oscillators, noise, envelopes and filters writing into mono
// buffers at 44.1 kHz. Everything is plain arithmetic on doubles and a seeded generator of our
// own, so the same code writes the same samples on every run.
namespace soundgen {

constexpr int RATE = 44100;
constexpr double PI = 3.14159265358979323846;

using Buffer = std::vector<float>;

enum class Wave { Sine, Triangle, Square, Saw };

// xorshift32: the noise of every sound starts from its own seed.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    // White noise in [-1, 1].
    double Next();

  private:
    std::uint32_t state_;
};

// Attack, decay to the sustain level, hold it, release: the amplitude at t seconds of a note
// held `length` seconds before its release. A note is held at least through its attack and
// decay, so a length of 0 is a pluck.
struct Envelope {
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 0.0;
    double release = 0.05;
    double At(double t, double length) const;
    double Held(double length) const { return length > attack + decay ? length : attack + decay; }
    double Tail(double length) const { return Held(length) + release; }
};

// An oscillator with a running phase, so a frequency may change from one sample to the next.
class Oscillator {
  public:
    explicit Oscillator(Wave wave, double phase = 0.0) : wave_(wave), phase_(phase) {}
    double Next(double frequency);

  private:
    Wave wave_;
    double phase_;
};

// One-pole low- and high-pass, and a two-pole band-pass (constant peak gain).
class OnePole {
  public:
    double LowPass(double x, double cutoff);
    double HighPass(double x, double cutoff);

  private:
    double low_ = 0.0;
};
class BandPass {
  public:
    double Next(double x, double centre, double q);

  private:
    double x1_ = 0.0, x2_ = 0.0, y1_ = 0.0, y2_ = 0.0;
};

// A note: frequency from `from` to `to` (exponential glide) over its length, a wave, an
// envelope, a gain and an optional vibrato.
struct Note {
    double start = 0.0;   // seconds
    double length = 0.1;  // seconds before the release
    double from = 440.0;
    double to = 440.0;
    Wave wave = Wave::Sine;
    Envelope envelope;
    double gain = 0.5;
    double vibratoHz = 0.0;
    double vibratoDepth = 0.0;  // share of the frequency
    double cutoff = 0.0;        // low-pass in Hz, 0 for none
};

double Midi(double note);  // 69 = A4 = 440 Hz

// Adds the note into `out`; with `wrap` the tail past the end comes in again at the start, so a
// loop joins without a click.
void Play(Buffer& out, const Note& note, bool wrap = false);
// Adds noise shaped by an envelope and filtered: band-pass around `centre` (Hz, sweeping to
// `centreTo`) with quality `q`, or white noise when centre is 0.
void Hiss(Buffer& out, Noise& noise, double start, double length, const Envelope& env, double gain,
          double centre, double centreTo, double q, bool wrap = false);

Buffer Silence(double seconds);
// Scales the buffer so its loudest sample is `peak`; fades the last `fade` seconds to zero.
void Normalise(Buffer& b, double peak);
void FadeOut(Buffer& b, double fade);

}  // namespace soundgen
