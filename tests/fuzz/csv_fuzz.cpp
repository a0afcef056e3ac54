// The CSV reader: bytes of any encoding mark, decoded and split into typed rows.
#include <cmath>
#include <span>
#include <variant>

#include "game/tables/CSVReader.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    std::span<const std::uint8_t> bytes(data, size);
    DecodedText decoded = CSVReader::DecodeBytes(bytes);
    // Text that came with an error is let through unchecked; only a clean decode promises UTF-8.
    fuzz::Require(decoded.error.empty() ? fuzz::IsUtf8(decoded.text) : true,
                  "decoded text is UTF-8");
    CSVReader::GetFileEncoding(bytes);
    auto table = CSVReader::ReadBytes(bytes, "Fuzz.csv");
    if (table)
        for (const CSVRow& row : *table)
            for (const auto& entry : row) {
                const CSVValue& value = entry.second;
                if (const float* f = std::get_if<float>(&value))
                    fuzz::Require(std::isfinite(*f), "a float cell is finite");
                // A cell may stay text only when both number parsers turn it down, so a cell "12"
                // held as a string would fail.
                if (const std::string* s = std::get_if<std::string>(&value))
                    fuzz::Require(!CSVReader::ParseInt(*s) && !CSVReader::ParseFloat(*s),
                                  "a text cell is not a number");
            }
    // The number parsers on the raw text, whatever it holds.
    const std::string_view text = fuzz::Text(data, size);
    // The raw input can hold zero bytes, line breaks and broken UTF-8, and has no terminator, so
    // the parsers must stop at its size.
    CSVReader::ParseInt(text);
    // Tests for a result, not its value, so a parsed 0 is checked too.
    if (auto f = CSVReader::ParseFloat(text))
        fuzz::Require(std::isfinite(*f), "a parsed float is finite");
    CSVReader::CleanField(text);
    return 0;
}
