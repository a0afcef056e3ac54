#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/render/PixelLevel.h"

// Runs a suite's tests once at every instruction-set level of the pixel code. A level this CPU
// cannot run is skipped, and says so.
class AtEveryPixelLevel : public ::testing::TestWithParam<engine::PixelLevel> {
  protected:
    void SetUp() override {
        if (!engine::UsePixelLevel(GetParam()))
            GTEST_SKIP() << "this CPU cannot run the " << engine::PixelLevelName(GetParam())
                         << " pixel code";
    }
    void TearDown() override { engine::UsePixelLevel(saved_); }

  private:
    engine::PixelLevel saved_ = engine::ActivePixelLevel();
};

inline std::string PixelLevelTestName(const ::testing::TestParamInfo<engine::PixelLevel>& info) {
    return info.param == engine::PixelLevel::V3 ? "v3" : "base";
}

#define LL_AT_EVERY_PIXEL_LEVEL(Suite)                                                            \
    INSTANTIATE_TEST_SUITE_P(Levels, Suite,                                                       \
                             ::testing::Values(engine::PixelLevel::Base, engine::PixelLevel::V3), \
                             PixelLevelTestName)
