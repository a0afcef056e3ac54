#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Prints as the console reporter does and keeps the fastest run of each benchmark, in seconds
// per iteration, by benchmark name: the benchmarks run each case several times, alternating
// sides, so that a busy machine hurts both alike.
class BestRunReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> best;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred || r.iterations == 0)
                continue;
            double t = r.real_accumulated_time / static_cast<double>(r.iterations);
            auto [it, fresh] = best.emplace(r.run_name.function_name, t);
            if (!fresh)
                it->second = std::min(it->second, t);
        }
    }
};

}  // namespace bench
