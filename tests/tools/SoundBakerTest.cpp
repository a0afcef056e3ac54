#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "engine/audio/Wav.h"
#include "tests/tools/ToolsTestKit.h"
#include "tools/soundgen/Sounds.h"
#include "tools/soundgen/Synth.h"

namespace fs = std::filesystem;

namespace {

using tools_test::ReadBytes;
using tools_test::TempDir;

const fs::path GENERATED = LL_GENERATED_DIR;

double Rms(const engine::wav::Samples& s, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(to - from, 1)));
}

}  // namespace

// Two bakes write the same bytes, and they are the files the build baked.
TEST(SoundBaker, SameCodeSameBytesAsTheBuildsBake) {
    TempDir first("soundgen-a");
    TempDir second("soundgen-b");
    ASSERT_TRUE(soundgen::BakeAll(first.path()));
    ASSERT_TRUE(soundgen::BakeAll(second.path()));
    std::size_t files = 0;
    for (const soundgen::SoundRecipe& recipe : soundgen::Catalogue()) {
        SCOPED_TRACE(recipe.name);
        const fs::path relative = fs::path("Sound") / (recipe.name + ".wav");
        const std::string a = ReadBytes(first.path() / relative);
        ASSERT_FALSE(a.empty());
        EXPECT_TRUE(a == ReadBytes(second.path() / relative)) << "differs between two bakes";
        EXPECT_TRUE(a == ReadBytes(GENERATED / relative)) << "differs from " << GENERATED;
        ++files;
    }
    EXPECT_EQ(files, static_cast<std::size_t>(std::distance(
                         fs::directory_iterator(GENERATED / "Sound"), fs::directory_iterator())));
}

// Each sound loads in the engine, is heard (not silent, not clipped), is as short as an effect
// must be, begins at once and ends in silence; each music loop is long and joins its end to
// its start without a jump.
TEST(SoundBaker, EverySoundIsShapedForItsUse) {
    for (const soundgen::SoundRecipe& recipe : soundgen::Catalogue()) {
        SCOPED_TRACE(recipe.name);
        engine::wav::Samples s;
        std::string why;
        ASSERT_TRUE(engine::wav::Read(GENERATED / "Sound" / (recipe.name + ".wav"), s, why)) << why;
        const double seconds = static_cast<double>(s.size()) / engine::wav::SAMPLE_RATE;
        float peak = 0.0f;
        for (float v : s)
            peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.3f);
        EXPECT_LT(peak, 0.95f) << "headroom for mixing";
        const std::size_t ms10 = engine::wav::SAMPLE_RATE / 100;
        if (recipe.music) {
            EXPECT_GE(seconds, 8.0);
            EXPECT_GT(Rms(s, 0, s.size()), 0.05);
            EXPECT_LT(std::abs(s.front() - s.back()), 0.05f) << "the loop jumps at its seam";
        } else {
            EXPECT_LE(seconds, 2.0);
            EXPECT_GT(Rms(s, 0, std::min(s.size(), 5 * ms10)), 0.02) << "starts at once";
            EXPECT_LT(std::abs(s.back()), 0.01f) << "ends in silence";
        }
    }
}

// The instruments themselves: an oscillator's pitch is its frequency, an envelope opens and
// closes, the band-pass keeps its band and drops the rest.
TEST(SoundBaker, InstrumentsDoWhatTheirNamesSay) {
    using namespace soundgen;
    // Zero crossings of one second of a 441 Hz wave: 882 for each shape.
    for (Wave wave : {Wave::Sine, Wave::Triangle, Wave::Square, Wave::Saw}) {
        Oscillator osc(wave, 0.25);
        int crossings = 0;
        double prev = osc.Next(441.0);
        for (int i = 1; i < RATE; ++i) {
            double v = osc.Next(441.0);
            crossings += (prev < 0.0) != (v < 0.0) ? 1 : 0;
            prev = v;
        }
        EXPECT_NEAR(crossings, 882, 2) << static_cast<int>(wave);
    }
    Envelope env{0.01, 0.1, 0.5, 0.2};
    EXPECT_DOUBLE_EQ(env.At(0.0, 1.0), 0.0);
    EXPECT_NEAR(env.At(0.01, 1.0), 1.0, 1e-6);
    EXPECT_NEAR(env.At(0.5, 1.0), 0.5, 1e-6);
    EXPECT_DOUBLE_EQ(env.At(1.21, 1.0), 0.0);
    auto bandRms = [](double hz) {
        BandPass band;
        Oscillator osc(Wave::Sine);
        double sum = 0.0;
        for (int i = 0; i < RATE / 4; ++i) {
            double v = band.Next(osc.Next(hz), 1000.0, 2.0);
            if (i > RATE / 8)
                sum += v * v;
        }
        return std::sqrt(sum / (RATE / 8));
    };
    EXPECT_GT(bandRms(1000.0), 0.6);
    EXPECT_LT(bandRms(8000.0), 0.1);
    EXPECT_LT(bandRms(100.0), 0.1);
}
