/*
 * Makes the samples: sources (oscillators and seeded noise), an envelope for loudness and filters
 * for tone. Play and Hiss run these one sample at a time and add the result into a buffer, so
 * layers mix by repeated calls. Oscillators and filters carry state between samples and are
 * created afresh in each call, while Hiss takes its noise generator from the caller. Scaling and
 * fading work on the finished mix and come last.
 */
#include "tools/soundgen/Synth.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

// The state must never be 0, since shifts and xors would keep it there; the constructor replaces a
// zero seed. Dividing by half of the 32-bit maximum maps the state to between -1 and 1.
double Noise::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483647.5 - 1.0;
}

double Envelope::At(double t, double length) const {
    if (t < 0.0)
        return 0.0;
    length = Held(length);
    auto held = [&](double u) {
        if (u < attack)
            return attack > 0.0 ? u / attack : 1.0;
        u -= attack;
        // Dividing by 1 - exp(-5) makes the curve land exactly on the sustain level when the decay
        // ends; without it there would be a small step there.
        if (u < decay)
            return 1.0 +
                   (sustain - 1.0) * (1.0 - std::exp(-5.0 * u / decay)) / (1.0 - std::exp(-5.0));
        return sustain;
    };
    if (t < length)
        return held(t);
    // The release starts from whatever level the held part reached and falls as a square: halfway
    // through, a quarter is left.
    const double level = held(length);
    const double r = t - length;
    if (release <= 0.0 || r >= release)
        return 0.0;
    return level * (1.0 - r / release) * (1.0 - r / release);
}

double Oscillator::Next(double frequency) {
    double v = 0.0;
    switch (wave_) {
        case Wave::Sine:
            v = std::sin(2.0 * PI * phase_);
            break;
        case Wave::Triangle:
            v = phase_ < 0.5 ? 4.0 * phase_ - 1.0 : 3.0 - 4.0 * phase_;
            break;
        case Wave::Square:
            v = phase_ < 0.5 ? 0.7 : -0.7;
            break;
        case Wave::Saw:
            v = 2.0 * phase_ - 1.0;
            break;
    }
    // The phase is counted in cycles and kept in [0, 1). Adding up small steps, not computing from
    // the time, keeps the wave unbroken while the frequency glides.
    phase_ += frequency / RATE;
    phase_ -= std::floor(phase_);
    return v;
}

double OnePole::LowPass(double x, double cutoff) {
    const double a = 1.0 - std::exp(-2.0 * PI * std::max(cutoff, 1.0) / RATE);
    low_ += a * (x - low_);
    return low_;
}

// Runs the low-pass and takes its result away, so it moves the same state: use one filter object
// for one of the two, once per sample.
double OnePole::HighPass(double x, double cutoff) {
    return x - LowPass(x, cutoff);
}

double BandPass::Next(double x, double centre, double q) {
    // Worked out for each sample because the centre may sweep. The clamp keeps it below half the
    // sample rate, and the floor on q prevents a division by zero.
    const double w = 2.0 * PI * std::clamp(centre, 20.0, RATE * 0.45) / RATE;
    const double alpha = std::sin(w) / (2.0 * std::max(q, 0.1));
    const double a0 = 1.0 + alpha;
    const double b0 = alpha / a0, b2 = -alpha / a0;
    const double a1 = -2.0 * std::cos(w) / a0, a2 = (1.0 - alpha) / a0;
    const double y = b0 * x + b2 * x2_ - a1 * y1_ - a2 * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

double Midi(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

namespace {

void Add(Buffer& out, long index, double v, bool wrap) {
    const auto size = static_cast<long>(out.size());
    if (size == 0)
        return;
    // The remainder of a negative number is negative in C++, hence the second step: in a buffer of
    // 100, 105 becomes 5 and -3 becomes 97.
    if (wrap)
        index = ((index % size) + size) % size;
    if (index >= 0 && index < size)
        out[static_cast<std::size_t>(index)] += static_cast<float>(v);
}

}  // namespace

void Play(Buffer& out, const Note& n, bool wrap) {
    Oscillator osc(n.wave);
    Oscillator vibrato(Wave::Sine);
    OnePole filter;
    const long first = std::lround(n.start * RATE);
    const long count = std::lround(n.envelope.Tail(n.length) * RATE);
    const double held = n.envelope.Held(n.length);
    // Equal times give equal pitch ratios: 1400 to 220 Hz passes about 555 Hz halfway. Both
    // frequencies and the held time must be above zero. The pitch stays at its target during the
    // release.
    const double glide = std::log(n.to / n.from) / held;
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / RATE;
        double f = n.from * std::exp(glide * std::min(t, held));
        if (n.vibratoDepth > 0.0)
            f *= 1.0 + n.vibratoDepth * vibrato.Next(n.vibratoHz);
        double v = osc.Next(f);
        if (n.cutoff > 0.0)
            v = filter.LowPass(v, n.cutoff);
        Add(out, first + i, v * n.envelope.At(t, n.length) * n.gain, wrap);
    }
}

void Hiss(Buffer& out, Noise& noise, double start, double length, const Envelope& env, double gain,
          double centre, double centreTo, double q, bool wrap) {
    BandPass band;
    const long first = std::lround(start * RATE);
    const long count = std::lround(env.Tail(length) * RATE);
    const double total = env.Tail(length);
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / RATE;
        double v = noise.Next();
        if (centre > 0.0) {
            // The sweep spans the release as well, unlike the glide in Play.
            const double c = centre * std::pow(centreTo / centre, std::min(t / total, 1.0));
            v = band.Next(v, c, q);
        }
        Add(out, first + i, v * env.At(t, length) * gain, wrap);
    }
}

Buffer Silence(double seconds) {
    return Buffer(static_cast<std::size_t>(std::lround(seconds * RATE)), 0.0f);
}

void Normalise(Buffer& b, double peak) {
    float top = 0.0f;
    for (float v : b)
        top = std::max(top, std::abs(v));
    // A silent buffer stays as it is, since there is no peak to divide by.
    if (top <= 0.0f)
        return;
    const auto k = static_cast<float>(peak / top);
    for (float& v : b)
        v *= k;
}

void FadeOut(Buffer& b, double fade) {
    const auto n = std::min(b.size(), static_cast<std::size_t>(std::lround(fade * RATE)));
    // Counts back from the end: the last sample becomes 0, and with 441 samples the earliest one
    // keeps 440/441.
    for (std::size_t i = 0; i < n; ++i)
        b[b.size() - 1 - i] *= static_cast<float>(static_cast<double>(i) / static_cast<double>(n));
}

}  // namespace soundgen
