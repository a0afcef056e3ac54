#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Routine.h"
#include "game/core/SceneSingleton.h"

// One cell: a whole number, a decimal number or text.
using CSVValue = std::variant<std::int32_t, float, std::string>;
// Column name (exactly as written in the header) -> value.
using CSVRow = std::map<std::string, CSVValue, std::less<>>;
using CSVTable = std::vector<CSVRow>;

// What a byte-order mark says about a file.
enum class FileEncoding { UTF8, UTF16BigEndian, UTF32BigEndian, UTF7, UTF16LittleEndian };

// Bytes turned into UTF-8 text.
struct DecodedText {
    std::string text;
    bool utf8Mark = false;  // the bytes began with EF BB BF and were read as UTF-8, else EUC-KR
    // Byte sequences that are not valid in the encoding read; each became one U+FFFD.
    int invalidSequences = 0;
    std::size_t firstInvalidOffset = 0;
    // Read as EUC-KR although the bytes are valid UTF-8 with letters beyond ASCII: most likely
    // a UTF-8 file saved without its mark, which comes out garbled.
    bool looksLikeUtf8 = false;
    std::string error;  // the bytes could not be converted at all
};

// Where a table ended: the file line (from 1) of the line that ended it, and how many lines
// after it the reader would have read as rows. A blank line between rows cuts them off.
struct TableEnd {
    std::size_t line = 0;  // 0: the text ran out
    std::size_t rowsAfter = 0;
};

// Reads the game's CSV tables from the packaged raw files into rows of typed values.
//
// Lines are separated by CR LF, LF CR, LF or CR (tried in that order at each position). A comma
// separates fields when an even number of double quotes follows it on its line, i.e. when it
// stands outside quotes. The header line gives the column names; the first line whose first
// field is empty (a blank line, or the one after the final line break) ends the table.
class CSVReader : public SceneSingleton<CSVReader> {
  public:
    // A read that failed hands none, which is not the same as an empty table.
    using ResultCallback = std::function<void(std::optional<CSVTable>)>;

    // The expressions the splitting follows; SplitLines and SplitFields scan for the same
    // matches without a regex engine.
    static inline const std::string LINE_SPLIT_RE = "\r\n|\n\r|\n|\r";
    static inline const std::string SPLIT_RE = ",(?=(?:[^\"]*\"[^\"]*\")*(?![^\"]*\"))";
    static constexpr std::string_view TRIM_CHARS = "\"";

    // Reads the table `file` ("Table/Table_Config" is the raw file "Table/Table_Config.csv") and
    // hands its rows to `result`: before returning when the raw-file source answers at once,
    // else from the routine Load in a later frame. Callers must not depend on either order.
    // A missing file is logged, unless `quietWhenMissing` (a table the game may do without).
    void ReadNew(const std::string& file, ResultCallback result, bool quietWhenMissing = false);
    // Parses the text and hands the rows to `result` at once.
    void ReadNewFromData(const std::string& content, const ResultCallback& result);
    // The routine used when raw files must be requested: polls the request every frame.
    engine::Routine Load(std::string path, ResultCallback result);

    // `end`, when given, tells where the table ended.
    static CSVTable ParseData(std::string_view text, TableEnd* end = nullptr);
    // Logs one warning, naming `file` and the line, when rows were cut off by a blank line.
    static void ReportEnd(const TableEnd& end, std::string_view file);
    static std::optional<FileEncoding> GetFileEncoding(std::span<const std::uint8_t> bytes);

    // UTF-8 after a UTF-8 mark (dropped), else EUC-KR (also for every other mark). Invalid
    // sequences become U+FFFD and are counted; the text is always valid UTF-8.
    static DecodedText DecodeBytes(std::span<const std::uint8_t> bytes);
    // Logs, naming `file`, what a decoding had to replace or guess; false when it failed.
    static bool ReportDecoding(const DecodedText& decoded, std::string_view file);
    // Decodes and parses; logs (naming `file`) replaced sequences and rows cut off by a blank
    // line, and fails only when the bytes cannot be converted at all.
    static std::optional<CSVTable> ReadBytes(std::span<const std::uint8_t> bytes,
                                             std::string_view file);

    // The pieces between LINE_SPLIT_RE matches; an empty text is one empty line.
    static std::vector<std::string_view> SplitLines(std::string_view text);
    // The pieces between SPLIT_RE matches.
    static std::vector<std::string_view> SplitFields(std::string_view line);
    // Quotes trimmed from both ends, "\n" escapes made line feeds, quotes trimmed again, every
    // other backslash removed.
    static std::string CleanField(std::string_view field);
    // A 32-bit integer, else a float, else the text itself.
    static CSVValue ParseValue(std::string text);

    // Whole numbers: optional white space, an optional sign, decimal digits, optional white
    // space; within the 32-bit range.
    static std::optional<std::int32_t> ParseInt(std::string_view text);
    // Decimal numbers: optional white space and sign, digits with an optional "." part (at
    // least one digit), an optional exponent, optional white space. Values too large for a
    // float are refused (they stay text); values too small become zero.
    static std::optional<float> ParseFloat(std::string_view text);
};
