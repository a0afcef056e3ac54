#pragma once

#include <CLI/CLI.hpp>

namespace app {

// Whole numbers on the command line are decimal: "010" is 10 and "008" is 8, never octal, and
// "0x10" is refused. Put on every whole-number option before its range check
// (->transform(Decimal())).
CLI::Validator Decimal();

}  // namespace app
