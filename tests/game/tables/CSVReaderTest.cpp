/*
 * Checks the table reader in three layers: splitting text into typed rows, decoding bytes to text,
 * and answering read requests through a raw file source. The splitting tests compare the reader's
 * scanners with a plain reference built on its regular expressions, over both chosen and random
 * texts; the other tests use fixed expectations. DecodeBytes and ParseData are tested apart, while
 * ReadBytes goes from bytes to rows in one call and logs decoding trouble. ReadNew hands its
 * result to a callback, before it returns or in a later frame, depending on the source in use.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/services/RawFileSource.h"
#include "game/tables/CSVReader.h"

namespace {

const std::string FIXTURES = std::string(LL_TEST_FIXTURES) + "/game/tables/fixtures";

// A literal passed directly ends at its first zero byte, because the view measures it as a C
// string. Inputs with zero bytes have to be written as byte lists, as the byte order mark cases
// are.
std::vector<std::uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

// Binary mode keeps line breaks and marks exactly as stored. A file that cannot be opened gives an
// empty vector, not an error.
std::vector<std::uint8_t> ReadFixture(const std::string& relative) {
    std::ifstream in(FIXTURES + "/" + relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- Reference: the reader's rules written with the regular expressions themselves ----------

// Regex.Split as the tables were first read with: every piece between matches, empty ones at
// either end included (std::sregex_token_iterator drops an empty last piece, so no shortcut).
std::vector<std::string> RegexSplit(const std::string& text, const std::regex& re) {
    std::vector<std::string> out;
    auto pos = text.cbegin();
    std::smatch m;
    auto flags = std::regex_constants::match_default;
    // The expression must not match an empty string: pos would then stay where it is and the loop
    // would never end.
    while (std::regex_search(pos, text.cend(), m, re, flags)) {
        out.emplace_back(pos, m[0].first);
        pos = m[0].second;
        // From the second search on there is a character before pos, and the flag lets the
        // expression take it into account instead of treating pos as the start of the text.
        flags = std::regex_constants::match_prev_avail;
    }
    // The tail is added even when empty, so there is always at least one piece: "A\n1\n" gives
    // "A", "1" and "", and an empty text gives one empty string. ReferenceParse relies on this
    // when it reads the first element.
    out.emplace_back(pos, text.cend());
    return out;
}

const std::regex& LineRe() {
    // Built from the reader's own constant, so the reference follows the expression if that is
    // changed, and compiled once because the random test uses it thousands of times.
    static const std::regex re(CSVReader::LINE_SPLIT_RE);
    return re;
}
const std::regex& FieldRe() {
    static const std::regex re(CSVReader::SPLIT_RE);
    return re;
}

// The order of the steps decides the result. The escaped n must be turned into a line feed before
// backslashes are deleted, or only the letter n would remain. Quotes are trimmed before that
// deletion, so in \"q\" the last quote goes but the first, shielded by its backslash, stays: the
// result is "q with one quote.
std::string ReferenceClean(const std::string& v) {
    static const std::regex quotes("^\"+|\"+$");
    static const std::regex escape("\\\\n");
    static const std::regex backslash("\\\\");
    std::string s = std::regex_replace(v, quotes, "");
    s = std::regex_replace(s, escape, "\n");
    s = std::regex_replace(s, quotes, "");
    return std::regex_replace(s, backslash, "");
}

// Tries a whole number, then a decimal, and otherwise keeps the text. The patterns decide what
// counts as a number, because strtof alone would also accept hexadecimal, inf, nan and a number
// followed by other text.
CSVValue ReferenceValue(const std::string& v) {
    static const std::regex integer("^[\\t-\\r ]*[+-]?[0-9]+[\\t-\\r ]*$");
    static const std::regex decimal(
        "^[\\t-\\r ]*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?[\\t-\\r ]*$");
    if (std::regex_match(v, integer)) {
        // The conversion sets errno on overflow but does not clear it on success, so a stale value
        // has to be removed first.
        errno = 0;
        long long x = std::strtoll(v.c_str(), nullptr, 10);
        // A whole number outside 32 bits is not an error: it falls through to the decimal pattern,
        // so 2147483648 becomes a float.
        if (errno == 0 && x >= INT32_MIN && x <= INT32_MAX)
            return static_cast<std::int32_t>(x);
    }
    if (std::regex_match(v, decimal)) {
        errno = 0;
        float f = std::strtof(v.c_str(), nullptr);
        // ERANGE is also reported for values too small to hold, so the infinity test is needed:
        // 1e-50 is kept as 0, while 1e50 stays text.
        if (!(errno == ERANGE && std::isinf(f)))
            return f;
    }
    return v;
}

CSVTable ReferenceParse(const std::string& text) {
    CSVTable rows;
    auto lines = RegexSplit(text, LineRe());
    // One piece means there was no line break at all, so there is a header at most and no row.
    if (lines.size() < 2)
        return rows;
    auto header = RegexSplit(lines[0], FieldRe());
    for (std::size_t i = 1; i < lines.size(); ++i) {
        auto values = RegexSplit(lines[i], FieldRe());
        // An empty first field ends the whole table, it does not skip the row; a blank line is the
        // same case, as it splits into one empty field.
        if (values[0].empty())
            break;
        CSVRow row;
        // The shorter of header and row sets the limit, and a repeated header name overwrites the
        // earlier cell.
        for (std::size_t j = 0; j < header.size() && j < values.size(); ++j)
            row[header[j]] = ReferenceValue(ReferenceClean(values[j]));
        rows.push_back(row);
    }
    return rows;
}

// The reader returns views into the text it was given; copies as strings can be compared with the
// pieces from RegexSplit.
std::vector<std::string> Strings(const std::vector<std::string_view>& v) {
    return {v.begin(), v.end()};
}

// Names the type as well as the value, so that a failure between whole number 2 and decimal 2 can
// be told apart.
std::string Show(const CSVValue& v) {
    if (auto* i = std::get_if<std::int32_t>(&v))
        return "int " + std::to_string(*i);
    if (auto* f = std::get_if<float>(&v))
        return "float " + std::to_string(*f);
    return "text \"" + std::get<std::string>(v) + "\"";
}

std::string Show(const CSVTable& t) {
    std::string s;
    for (auto& row : t) {
        s += "{";
        for (auto& [k, v] : row)
            s += k + ": " + Show(v) + "; ";
        s += "}\n";
    }
    return s;
}

// Inputs where the two splits are easiest to get wrong.
const std::vector<std::string> TRICKY = {
    "",
    "A",
    "A,B\n1,2",
    "A,B\r\n1,2\n\r3,4\r5,6\n7,8",
    "A,B\r\n\r\n1,2",
    "A,B\n\r\n1,2",
    "A,B\r\n\r1,2",
    "A,B\n\n\r\r1,2",
    "A,B\r\r\n\n1,2\n",
    "Name,Value\n\"x,y\",1\n",
    "A,B\n\"say \"\"hi\"\"\",2\n",
    "A,B\n\"x\ny\",1\n",
    "A,B\n\"x,1\n",
    "A,B\nx,\"1\n",
    "A,B\n,5\n9,9\n",
    "A\nline1\\nline2\n",
    "A\nC:\\path\\to\n",
    "A\na\\\\nb\n",
    "A\n\\\"q\\\"\n",
    "A,B,C\n1,2\n",
    "A\n1,2,3\n",
    "A,A\n1,2\n",
    "A\n1\n\n2\n",
    "A,B\n007,1e3\n abc , 12 \n+5,-0\n1.5,\n",
    "A,B\n\"\",\"\"\"\"\n",
    "\"A,B\",C\n1,2\n",
    "A,\"B\nx,y\n",
    "A,B\n,,\n",
    ",A\nx,1\n",
};

}  // namespace

TEST(CSVSplitting, ScannersFindTheSameMatchesAsTheExpressions) {
    for (const std::string& text : TRICKY) {
        SCOPED_TRACE(::testing::PrintToString(text));
        EXPECT_EQ(Strings(CSVReader::SplitLines(text)), RegexSplit(text, LineRe()));
        // The lines come from the expression, not from the scanner, so a fault in splitting lines
        // does not spill over into the check of the fields.
        for (const std::string& line : RegexSplit(text, LineRe()))
            EXPECT_EQ(Strings(CSVReader::SplitFields(line)), RegexSplit(line, FieldRe()));
        EXPECT_EQ(CSVReader::ParseData(text), ReferenceParse(text)) << Show(ReferenceParse(text));
    }
}

TEST(CSVSplitting, RandomTextsParseAsTheExpressionsDo) {
    // Comma and quote are listed twice to be drawn more often, and the backslash and n can meet to
    // form an escape.
    const std::string alphabet = "ab,,\"\"\r\n\\n 0917.e+-";
    // A fixed seed with plain remainders gives the same texts in every run and with every standard
    // library, which the library's distributions would not promise.
    std::mt19937 rng(20240611);
    for (int i = 0; i < 1500; ++i) {
        std::string text;
        int length = static_cast<int>(rng() % 28);
        for (int k = 0; k < length; ++k)
            text += alphabet[rng() % alphabet.size()];
        SCOPED_TRACE(::testing::PrintToString(text));
        ASSERT_EQ(Strings(CSVReader::SplitLines(text)), RegexSplit(text, LineRe()));
        // The whole text goes in here, line breaks included, so the field scanner is also tried on
        // input that was not split into lines first.
        ASSERT_EQ(Strings(CSVReader::SplitFields(text)), RegexSplit(text, FieldRe()));
        ASSERT_EQ(CSVReader::ParseData(text), ReferenceParse(text));
    }
}

TEST(CSVParse, RowsKeepTheLayoutRules) {
    struct Case {
        const char* what;
        std::string text;
        CSVTable rows;
    };
    using S = std::string;
    // In the line break case, "\n\r" must count as one break. Taken as two, it would leave an
    // empty line after the 1, and the table would end with one row instead of four.
    const Case cases[] = {
        {"a quoted comma stays in its field",
         "Name,Value\n\"x,y\",1\n",
         {{{"Name", S("x,y")}, {"Value", 1}}}},
        {"doubled quotes stay doubled",
         "A\n\"say \"\"hi\"\" now\"\n",
         {{{"A", S("say \"\"hi\"\" now")}}}},
        {"every line break kind",
         "A\r\n1\n\r2\r3\n4",
         {{{"A", 1}}, {{"A", 2}}, {{"A", 3}}, {{"A", 4}}}},
        {"an escaped n is a line feed, other backslashes vanish",
         "A,B\nline1\\nline2,C:\\dir\\file\n",
         {{{"A", S("line1\nline2")}, {"B", S("C:dirfile")}}}},
        {"a blank line ends the table", "A\n1\n\n2\n", {{{"A", 1}}}},
        {"a row with an empty first field ends the table",
         "A,B\n1,2\n,5\n3,4\n",
         {{{"A", 1}, {"B", 2}}}},
        {"missing fields are absent, surplus ones ignored",
         "A,B,C\n1,2\n1,2,3,4\n",
         {{{"A", 1}, {"B", 2}}, {{"A", 1}, {"B", 2}, {"C", 3}}}},
        {"a repeated column keeps the last value", "A,A\n1,2\n", {{{"A", 2}}}},
        {"header keys are used as written", " A ,\"B\"\n1,2\n", {{{" A ", 1}, {"\"B\"", 2}}}},
        {"header only", "A,B\n", {}},
        {"empty text", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CSVReader::ParseData(c.text), c.rows) << Show(CSVReader::ParseData(c.text));
    }
}

TEST(CSVParse, CellsBecomeWholeNumbersDecimalsOrText) {
    using S = std::string;
    // A decimal needs a digit on at least one side of the point: "-.5" and "5." are numbers, "."
    // is text. Blanks are allowed around a number but not inside it, so " 12 " is 12 while "1 2"
    // and "- 5" stay text.
    const std::pair<const char*, CSVValue> cases[] = {
        {"007", 7},
        {" 12 ", 12},
        {"+5", 5},
        {"-0", 0},
        {"-2147483648", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"2147483648", 2147483648.0f},
        {"1e3", 1000.0f},
        {"1.5", 1.5f},
        {"-.5", -0.5f},
        {"5.", 5.0f},
        {"2.5E-1", 0.25f},
        {" 1.25 ", 1.25f},
        {"1e-50", 0.0f},
        {"1e50", S("1e50")},
        {"abc", S("abc")},
        {"", S("")},
        {"0x10", S("0x10")},
        {"1 2", S("1 2")},
        {"- 5", S("- 5")},
        {"1e", S("1e")},
        {".", S(".")},
        {"1,5", S("1,5")},
        {"inf", S("inf")},
        {"NaN", S("NaN")},
        {"1_000", S("1_000")},
    };
    for (auto& [text, expected] : cases) {
        CSVValue got = CSVReader::ParseValue(text);
        // Equality also compares which type is held, so "1e3" has to be the decimal 1000 and "-0"
        // the whole number 0.
        EXPECT_EQ(got, expected) << "\"" << text << "\" gave " << Show(got);
    }
}

TEST(CSVParse, TheLineThatEndsTheTableAndTheRowsItCutsOffAreTold) {
    struct Case {
        const char* text;
        std::size_t rows, line, after;
    };
    const Case cases[] = {
        {"A,B\n1,2\n3,4\n", 2, 4, 0},                   // the empty line after the last line break
        {"A,B\n1,2\n3,4", 2, 0, 0},                     // the text runs out
        {"A,B\n1,2\n\n3,4\n5,6\n", 1, 3, 2},            // a blank line cuts two rows off
        {"A,B\r\n1,2\r\n,x\r\n,\r\n3,4\r\n", 1, 3, 1},  // lines of empty first fields are no rows
        {"A,B\n1,2\n\n\n,,\n", 1, 3, 0},                // only blank lines follow: nothing lost
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TableEnd end;
        EXPECT_EQ(CSVReader::ParseData(c.text, &end).size(), c.rows);
        EXPECT_EQ(end.line, c.line);
        EXPECT_EQ(end.rowsAfter, c.after);
    }
}

TEST(CSVEncoding, ByteOrderMarksAreTestedInOrder) {
    using E = FileEncoding;
    // A mark must be complete and at the very start. FF FE followed by two zero bytes is answered
    // as UTF-16 little endian, and a cut mark gives no encoding.
    const std::pair<std::vector<std::uint8_t>, std::optional<E>> cases[] = {
        {{0xEF, 0xBB, 0xBF, 'A'}, E::UTF8},
        {{0xFE, 0xFF, 0x00, 'A'}, E::UTF16BigEndian},
        {{0x00, 0x00, 0xFE, 0xFF}, E::UTF32BigEndian},
        {{0x2B, 0x2F, 0x76, 0x38}, E::UTF7},
        {{0xFF, 0xFE, 0x00, 0x00}, E::UTF16LittleEndian},
        {{0xEF, 0xBB}, std::nullopt},
        {{0x00, 0x00, 0xFE}, std::nullopt},
        {{'A', ','}, std::nullopt},
        {{}, std::nullopt},
    };
    for (auto& [bytes, expected] : cases)
        EXPECT_EQ(CSVReader::GetFileEncoding(bytes), expected) << ::testing::PrintToString(bytes);
}

TEST(CSVEncoding, MarkedUtf8AndEucKrGiveTheSameKoreanRows) {
    auto marked = ReadFixture("csv/korean_utf8_bom.csv");
    auto euckr = ReadFixture("csv/korean_euckr.csv");
    ASSERT_FALSE(euckr.empty());
    // Makes sure the fixture itself is still EUC-KR: saved again as UTF-8, it would have other
    // bytes here and the comparison would prove nothing.
    ASSERT_EQ(euckr[16], 0xB0);  // "가" in EUC-KR
    ASSERT_EQ(euckr[17], 0xA1);

    DecodedText a = CSVReader::DecodeBytes(marked);
    DecodedText b = CSVReader::DecodeBytes(euckr);
    EXPECT_TRUE(a.utf8Mark);
    EXPECT_FALSE(b.utf8Mark);
    EXPECT_EQ(a.invalidSequences + b.invalidSequences, 0);
    EXPECT_EQ(a.text, b.text);
    // A mark left in the text would become part of the first header key, and the lookups of "Name"
    // below would fail.
    EXPECT_EQ(a.text.substr(0, 5), "Name,") << "the mark is dropped";

    CSVTable rows = CSVReader::ParseData(b.text);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("Name"), CSVValue(std::string("가나다")));
    EXPECT_EQ(rows[0].at("Speed"), CSVValue(1.5f));
    EXPECT_EQ(rows[0].at("Note"), CSVValue(std::string("첫째, 둘째")));
    // The type is chosen per cell, not per column: the same column holds 1.5 in the first row and
    // a whole 2 in the second.
    EXPECT_EQ(rows[1].at("Speed"), CSVValue(2));
}

TEST(CSVEncoding, WithoutAMarkTheBytesAreEucKr) {
    // Plain ASCII is the same either way.
    DecodedText plain = CSVReader::DecodeBytes(ReadFixture("csv/plain_a_b.csv"));
    DecodedText marked = CSVReader::DecodeBytes(ReadFixture("csv/mark_a_b.csv"));
    EXPECT_EQ(plain.text, marked.text);
    // ASCII is valid UTF-8 as well, but it reads the same in both encodings, so the hint is not
    // raised for it.
    EXPECT_FALSE(plain.looksLikeUtf8);
    CSVTable rows = CSVReader::ParseData(plain.text);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("A"), CSVValue(1));
    EXPECT_EQ(rows[0].at("B"), CSVValue(2.5f));

    // Korean UTF-8 without its mark is read as EUC-KR, comes out garbled, and says so.
    DecodedText unmarked = CSVReader::DecodeBytes(ReadFixture("csv/korean_utf8_no_mark.csv"));
    EXPECT_TRUE(unmarked.looksLikeUtf8);
    EXPECT_EQ(unmarked.text.find("가나다"), std::string::npos);
    engine::log::Capture capture;
    // The warning does not stop the read: the garbled table is still returned, and the name passed
    // in starts the message.
    auto table = CSVReader::ReadBytes(ReadFixture("csv/korean_utf8_no_mark.csv"), "unmarked");
    EXPECT_TRUE(table.has_value());
    EXPECT_EQ(capture.Count("unmarked: read as EUC-KR", engine::log::Level::Warn), 1);

    // Another mark is not honoured either: those bytes go through EUC-KR too.
    DecodedText utf16 =
        CSVReader::DecodeBytes(Bytes("\xFF\xFE"
                                     "A"));
    // FF and FE are each replaced by U+FFFD, which is EF BF BD in UTF-8, and the A survives.
    EXPECT_EQ(utf16.text,
              "\xEF\xBF\xBD\xEF\xBF\xBD"
              "A");
}

TEST(CSVEncoding, InvalidBytesBecomeReplacementCharactersAndAreCounted) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string text;
        int invalid;
        // Counted from 0 in the source bytes, a leading mark included: after EF BB BF and "a", the
        // stray FF is at 4.
        std::size_t first;
    };
    // One replacement can stand for more than one byte: the unassigned pair C9 A1 and the cut E2
    // 82 each count once, while ED A0 80 counts three times. Literals are broken before letters
    // such as "A" or "b" because a hex escape takes in all hex digits that follow it.
    const Case cases[] = {
        {"EUC-KR: a bad lead byte, an unassigned pair, a lone lead byte at the end",
         "A\xA0x\xC9\xA1y\xB0", "A\xEF\xBF\xBDx\xEF\xBF\xBDy\xEF\xBF\xBD", 3, 1},
        {"EUC-KR: a lead byte before ASCII costs one byte",
         "\xB0"
         "A\xB0\xA1",
         "\xEF\xBF\xBD"
         "A\xEA\xB0\x80",
         1, 0},
        // 0x80..0x9F are neither lead nor trail bytes: not passed on as control characters.
        {"EUC-KR: bytes 0x80 to 0x9F, alone, after a lead byte and between characters",
         "a\x80"
         "b\xB0\x9F\xB0\xA1\x85\x9F",
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD\xEF\xBF\xBD\xEA\xB0\x80\xEF\xBF\xBD\xEF\xBF\xBD",
         5, 1},
        {"UTF-8 after the mark: stray byte and a cut sequence",
         "\xEF\xBB\xBF"
         "a\xFF"
         "b\xE2\x82"
         "c",
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"
         "c",
         2, 4},
        {"UTF-8 after the mark: an encoded surrogate is three bad bytes",
         "\xEF\xBB\xBF\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedText d = CSVReader::DecodeBytes(Bytes(c.bytes));
        // Bad bytes are reported through the count and offset; error stays empty for them.
        EXPECT_TRUE(d.error.empty()) << d.error;
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(d.invalidSequences, c.invalid);
        EXPECT_EQ(d.firstInvalidOffset, c.first);
    }

    engine::log::Capture capture;
    auto rows = CSVReader::ReadBytes(Bytes("A\nx\xA0y\n"), "Table/Broken");
    ASSERT_TRUE(rows.has_value()) << "the table is still read";
    EXPECT_EQ(rows->at(0).at("A"), CSVValue(std::string("x\xEF\xBF\xBDy")));
    EXPECT_EQ(
        capture.Count("Table/Broken: 1 byte sequence(s) that are not EUC-KR (first at byte 3)",
                      engine::log::Level::Warn),
        1);
}

// ---- Reading through the raw-file source ------------------------------------------------------

struct CSVReaderFixture : ::testing::Test {
    engine::Scene scene;
    // Declared after the scene it drives, since members are built in order of declaration.
    engine::HeadlessRunner runner{scene};
    engine::log::Capture capture;

    // The called flag is needed beside rows, because a request still pending and a failed read
    // both have no rows.
    struct Answer {
        bool called = false;
        std::optional<CSVTable> rows;
        std::uint64_t frame = 0;
    };
    // The callback keeps a reference to the Answer, so the Answer must live until the request has
    // been answered.
    CSVReader::ResultCallback Into(Answer& a) {
        return [&a, this](std::optional<CSVTable> rows) {
            EXPECT_FALSE(a.called) << "answered at most once";
            a.called = true;
            a.rows = std::move(rows);
            a.frame = scene.time.frameCount;
        };
    }
};

TEST_F(CSVReaderFixture, LocalFilesAreAnsweredBeforeReadNewReturns) {
    engine::LocalRawFileSource files(FIXTURES);
    // Puts the source in use for this scope only. The source is declared first, so it is destroyed
    // after the scope object that refers to it.
    engine::ScopedRawFileSource use(files);
    Answer found, missing;
    // The path is given without its .csv ending, and the message about the missing file names it
    // the same way.
    CSVReader::instance()->ReadNew("csv/mark_a_b", Into(found));
    ASSERT_TRUE(found.called);
    ASSERT_TRUE(found.rows.has_value());
    EXPECT_EQ(found.rows->size(), 1u);

    CSVReader::instance()->ReadNew("csv/none", Into(missing));
    ASSERT_TRUE(missing.called);
    EXPECT_FALSE(missing.rows.has_value()) << "a failed read is none, not an empty table";
    EXPECT_EQ(capture.Count("no file csv/none"), 1);

    Answer fromText;
    CSVReader::instance()->ReadNewFromData("A\n", Into(fromText));
    ASSERT_TRUE(fromText.rows.has_value());
    EXPECT_TRUE(fromText.rows->empty()) << "a header-only table is empty, not none";
}

TEST_F(CSVReaderFixture, RequestedFilesAreAnsweredFromTheRoutineInALaterFrame) {
    engine::DeferredRawFileSource files(scene, 3, FIXTURES);
    engine::ScopedRawFileSource use(files);
    Answer found, missing, outside;
    CSVReader::instance()->ReadNew("csv/korean_euckr", Into(found));
    CSVReader::instance()->ReadNew("csv/none", Into(missing));
    // The path leads out of the folder and back to a file that exists, so the failure comes from
    // leaving the root, not from a missing file.
    CSVReader::instance()->ReadNew("../fixtures/csv/mark_a_b", Into(outside));
    EXPECT_FALSE(found.called);
    runner.RunFrames(2);
    EXPECT_FALSE(found.called);
    runner.RunFrames(1);
    ASSERT_TRUE(found.called);
    // With a delay of 3 the request is still open after two frames and is answered in the third.
    EXPECT_EQ(found.frame, 3u);
    ASSERT_TRUE(found.rows.has_value());
    EXPECT_EQ(found.rows->at(1).at("Name"), CSVValue(std::string("고양이")));
    ASSERT_TRUE(missing.called);
    EXPECT_FALSE(missing.rows.has_value());
    EXPECT_EQ(capture.Count("no file"), 0) << "a request error is handed on without a log line";
    ASSERT_TRUE(outside.called);
    EXPECT_FALSE(outside.rows.has_value()) << "paths stay inside the packaged resources";
}

TEST_F(CSVReaderFixture, AnInactiveReaderCannotFetchAndSaysSo) {
    engine::DeferredRawFileSource files(scene, 1, FIXTURES);
    engine::ScopedRawFileSource use(files);
    CSVReader* reader = CSVReader::instance();
    // The deferred fetch needs the reader's object to be active. The request must then be answered
    // at once with none, without a frame being run.
    reader->object().SetActive(false);
    Answer a;
    reader->ReadNew("csv/mark_a_b", Into(a));
    ASSERT_TRUE(a.called) << "never left waiting";
    EXPECT_FALSE(a.rows.has_value());
    EXPECT_EQ(capture.Count("CSVReader is not active and cannot fetch csv/mark_a_b"), 1);
}

TEST_F(CSVReaderFixture, AClosedSourceAnswersWhatIsStillPending) {
    Answer a;
    {
        engine::DeferredRawFileSource files(scene, 5, FIXTURES);
        engine::ScopedRawFileSource use(files);
        // The source needs five frames but is destroyed at the end of this block, with the request
        // still open. The Answer is declared outside the block so that it is still there when the
        // reply comes.
        CSVReader::instance()->ReadNew("csv/mark_a_b", Into(a));
    }
    // One frame is far short of the delay of 5, so the answer must come from the closing of the
    // source.
    runner.RunFrames(1);
    ASSERT_TRUE(a.called);
    EXPECT_FALSE(a.rows.has_value());
}
