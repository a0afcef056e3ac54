/*
 * Turns the bytes of a raw CSV file into rows of typed cells and hands them to a callback. ReadNew
 * obtains the bytes, either within the call or through the routine Load, and both ways lead to
 * ReadBytes, which decodes them to UTF-8, logs what had to be replaced, and parses the text.
 * Parsing cuts the text into lines, lines into fields, then cleans a field and types it as
 * integer, float or text. The decoding and parsing steps are static and share no state; the pieces
 * between them are views into the decoded string, which must stay alive until the rows are built.
 */
#include "game/tables/CSVReader.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>

#include "engine/core/Log.h"
#include "engine/services/RawFileSource.h"

namespace {

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";  // U+FFFD

// Compares character codes directly, so the result does not depend on the locale and a negative
// char, as in a UTF-8 sequence, is simply not white space.
bool IsWhite(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view TrimWhite(std::string_view s) {
    while (!s.empty() && IsWhite(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsWhite(s.back()))
        s.remove_suffix(1);
    return s;
}

// True for empty input as well.
bool IsAscii(std::span<const std::uint8_t> bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b < 0x80; });
}

// Remembers the offset of the first bad sequence only, and counts them all. The offset is one into
// the whole file, so callers that decode a part must add where that part starts.
void NoteInvalid(DecodedText& out, std::size_t offset) {
    if (out.invalidSequences++ == 0)
        out.firstInvalidOffset = offset;
    out.text += REPLACEMENT;
}

// Copies valid UTF-8 and replaces each maximal ill-formed subpart with one U+FFFD.
void DecodeUtf8(std::span<const std::uint8_t> b, std::size_t baseOffset, DecodedText& out) {
    out.text.reserve(b.size());
    std::size_t i = 0;
    while (i < b.size()) {
        std::uint8_t c = b[i];
        if (c < 0x80) {
            out.text += static_cast<char>(c);
            ++i;
            continue;
        }
        int length = 0;
        std::uint8_t lo = 0x80, hi = 0xBF;  // range of the second byte
        // The lead byte fixes the length, and four lead bytes narrow the second byte: E0 and F0 to
        // keep out overlong forms, ED to keep out surrogates, F4 to stay within U+10FFFF. C0 and
        // C1 could only start overlong forms, so they count as no lead byte at all.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                lo = 0xA0;
            if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                lo = 0x90;
            if (c == 0xF4)
                hi = 0x8F;
        }
        if (length == 0) {
            NoteInvalid(out, baseOffset + i);
            ++i;
            continue;
        }
        std::size_t k = 1;
        // Stops at the first byte that does not fit or at the end of the input, leaving k as the
        // number of bytes that belonged together. For E2 82 41, k ends at 2: one U+FFFD stands for
        // E2 82, and 41 is then read afresh as "A".
        for (; k < static_cast<std::size_t>(length) && i + k < b.size(); ++k) {
            std::uint8_t d = b[i + k];
            bool fits = k == 1 ? (d >= lo && d <= hi) : (d >= 0x80 && d <= 0xBF);
            if (!fits)
                break;
        }
        if (k == static_cast<std::size_t>(length)) {
            out.text.append(reinterpret_cast<const char*>(b.data() + i), k);
        } else {
            NoteInvalid(out, baseOffset + i);
        }
        // k is at least 1 here, so the loop moves on even after a bad sequence.
        i += k;
    }
}

// Lets a unique_ptr own the converter, so that it is closed on each way out of DecodeEucKr.
struct IconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

// Bytes 0x80 to 0x9F are no part of any EUC-KR character (lead and trail bytes are 0xA1 to
// 0xFE), but the converter passes them through as C1 control characters.
bool IsStrayC1(std::uint8_t c) {
    return c >= 0x80 && c <= 0x9F;
}

// Converts the runs between stray C1 bytes one by one and puts one U+FFFD in place of each stray
// byte. When it sets error, the text may be half done and must not be used.
void DecodeEucKr(std::span<const std::uint8_t> b, DecodedText& out) {
    if (IsAscii(b)) {  // EUC-KR leaves ASCII as it is
        out.text.assign(reinterpret_cast<const char*>(b.data()), b.size());
        return;
    }
    iconv_t cd = iconv_open("UTF-8", "EUC-KR");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        out.error = std::string("EUC-KR conversion is not available: ") + std::strerror(errno);
        return;
    }
    std::unique_ptr<void, IconvCloser> closer(cd);

    std::string& text = out.text;
    // A Korean syllable takes two bytes in EUC-KR and three in UTF-8, so 100 bytes of them need
    // 150.
    text.reserve(b.size() + b.size() / 2);
    char chunk[4096];
    // Converts b[from, to), which holds no stray C1 byte.
    auto convert = [&](std::size_t from, std::size_t to) {
        char* in = const_cast<char*>(reinterpret_cast<const char*>(b.data() + from));
        std::size_t inLeft = to - from;
        while (inLeft > 0) {
            char* outPtr = chunk;
            std::size_t outLeft = sizeof chunk;
            std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
            // Saved at once, because growing the string below may change errno.
            int err = errno;
            text.append(chunk, sizeof chunk - outLeft);
            if (r != static_cast<std::size_t>(-1))
                break;
            // The chunk is full, not the input bad: iconv has moved in and inLeft past what it
            // converted, so the next round goes on from there with an empty chunk.
            if (err == E2BIG)
                continue;
            // EILSEQ is an invalid sequence and EINVAL one cut short at the end of the run, such
            // as a lead byte just before a stray C1 byte. Both can be skipped; another error ends
            // the conversion.
            if (err != EILSEQ && err != EINVAL) {
                out.error = std::string("EUC-KR conversion failed: ") + std::strerror(err);
                return false;
            }
            // A byte pair in the double-byte range that has no character is one bad character;
            // anything else costs one byte.
            auto* at = reinterpret_cast<const std::uint8_t*>(in);
            std::size_t skip = 1;
            if (inLeft >= 2 && at[0] >= 0xA1 && at[0] <= 0xFE && at[1] >= 0xA1 && at[1] <= 0xFE)
                skip = 2;
            NoteInvalid(out, static_cast<std::size_t>(at - b.data()));
            in += skip;
            inLeft -= skip;
        }
        return true;
    };
    std::size_t start = 0;
    // Runs one past the last byte so that the final run is converted too. Two stray bytes in a row
    // give an empty run, for which convert does nothing and succeeds.
    for (std::size_t i = 0; i <= b.size(); ++i) {
        if (i < b.size() && !IsStrayC1(b[i]))
            continue;
        if (!convert(start, i))
            return;
        if (i < b.size())
            NoteInvalid(out, i);
        start = i + 1;
    }
}

}  // namespace

// Needs only the first bytes of the file. The marks all begin with different bytes, so at most one
// can match.
std::optional<FileEncoding> CSVReader::GetFileEncoding(std::span<const std::uint8_t> bytes) {
    auto starts = [&](std::initializer_list<std::uint8_t> mark) {
        return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
    };
    if (starts({0xEF, 0xBB, 0xBF}))
        return FileEncoding::UTF8;
    if (starts({0xFE, 0xFF}))
        return FileEncoding::UTF16BigEndian;
    if (starts({0x00, 0x00, 0xFE, 0xFF}))
        return FileEncoding::UTF32BigEndian;
    if (starts({0x2B, 0x2F, 0x76}))
        return FileEncoding::UTF7;
    if (starts({0xFF, 0xFE}))
        return FileEncoding::UTF16LittleEndian;
    return std::nullopt;
}

DecodedText CSVReader::DecodeBytes(std::span<const std::uint8_t> bytes) {
    DecodedText out;
    if (GetFileEncoding(bytes) == FileEncoding::UTF8) {
        out.utf8Mark = true;
        // The mark is dropped from the text, but the base offset of 3 keeps reported positions
        // counted from the start of the file.
        DecodeUtf8(bytes.subspan(3), 3, out);
    } else {
        DecodeEucKr(bytes, out);
        // Pure ASCII reads the same in both encodings, so only other bytes are tried as UTF-8. The
        // probe's text is thrown away; just its count of invalid sequences matters.
        if (out.error.empty() && !IsAscii(bytes)) {
            DecodedText probe;
            DecodeUtf8(bytes, 0, probe);
            out.looksLikeUtf8 = probe.invalidSequences == 0;
        }
    }
    return out;
}

// Replaced sequences and a suspected wrong encoding only warn, and the table is still read; a
// conversion error alone makes this false.
bool CSVReader::ReportDecoding(const DecodedText& decoded, std::string_view file) {
    if (!decoded.error.empty()) {
        engine::log::Error("{}: {}", file, decoded.error);
        return false;
    }
    if (decoded.invalidSequences > 0)
        engine::log::Warn(
            "{}: {} byte sequence(s) that are not {} (first at byte {}) read as U+FFFD", file,
            decoded.invalidSequences, decoded.utf8Mark ? "UTF-8" : "EUC-KR",
            decoded.firstInvalidOffset);
    if (decoded.looksLikeUtf8)
        engine::log::Warn(
            "{}: read as EUC-KR for want of a UTF-8 byte-order mark, but it looks like UTF-8; "
            "save it as UTF-8 with a byte-order mark",
            file);
    return true;
}

std::optional<CSVTable> CSVReader::ReadBytes(std::span<const std::uint8_t> bytes,
                                             std::string_view file) {
    DecodedText decoded = DecodeBytes(bytes);
    if (!ReportDecoding(decoded, file))
        return std::nullopt;
    TableEnd end;
    CSVTable rows = ParseData(decoded.text, &end);
    ReportEnd(end, file);
    return rows;
}

// A table that ends with its final line break, or with blank lines only, has no rows after it and
// stays silent.
void CSVReader::ReportEnd(const TableEnd& end, std::string_view file) {
    if (end.rowsAfter == 0)
        return;
    engine::log::Warn(
        "{}: line {} is blank and ends the table, so the {} row(s) after it are not read; "
        "remove the blank line",
        file, end.line, end.rowsAfter);
}

// Line breaks are found without regard to quotes, so a quoted cell cannot span lines; a line feed
// inside a cell is written as the escape "\n". The views point into text. "a\r\nb\n" gives "a",
// "b" and an empty last line, the one that ends a table.
std::vector<std::string_view> CSVReader::SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0, i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        char c = text[i];
        std::size_t length = 0;
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
            length = 2;
        else if (c == '\n' && i + 1 < n && text[i + 1] == '\r')
            length = 2;
        else if (c == '\n' || c == '\r')
            length = 1;
        if (length == 0) {
            ++i;
            continue;
        }
        lines.push_back(text.substr(start, i - start));
        i += length;
        start = i;
    }
    lines.push_back(text.substr(start));
    return lines;
}

// Counts all quotes once, then lowers the count while passing them, so that testing a comma needs
// no second scan. In a,"b,c",d the commas have 2, 1 and 0 quotes after them: the first and last
// split, the middle one stays in its field.
std::vector<std::string_view> CSVReader::SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t quotesAfter = static_cast<std::size_t>(std::count(line.begin(), line.end(), '"'));
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            --quotesAfter;
        } else if (line[i] == ',' && quotesAfter % 2 == 0) {
            fields.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    fields.push_back(line.substr(start));
    return fields;
}

// The "\n" escapes must be turned into line feeds before backslashes are removed, or only the
// letter n would be left. For a\\nb, the second backslash and the n become a line feed, and the
// first backslash then goes.
std::string CSVReader::CleanField(std::string_view field) {
    auto trimQuotes = [](std::string_view s) {
        std::size_t first = s.find_first_not_of(TRIM_CHARS);
        if (first == std::string_view::npos)
            return std::string_view{};
        std::size_t last = s.find_last_not_of(TRIM_CHARS);
        return s.substr(first, last - first + 1);
    };
    std::string_view trimmed = trimQuotes(field);
    std::string unescaped;
    unescaped.reserve(trimmed.size());
    for (std::size_t i = 0; i < trimmed.size(); ++i) {
        if (trimmed[i] == '\\' && i + 1 < trimmed.size() && trimmed[i + 1] == 'n') {
            unescaped += '\n';
            ++i;
        } else {
            unescaped += trimmed[i];
        }
    }
    std::string_view again = trimQuotes(unescaped);
    std::string v;
    v.reserve(again.size());
    for (char c : again)
        if (c != '\\')
            v += c;
    return v;
}

std::optional<std::int32_t> CSVReader::ParseInt(std::string_view text) {
    std::string_view s = TrimWhite(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : s) {
        if (!IsDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        // The limit is one above the largest positive result, to let -2147483648 through; without
        // a minus sign that value is refused further down.
        if (value > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// Checks the form by hand while noting the size of the number, then lets from_chars compute the
// value. The sign is taken off first, since from_chars accepts no "+", and put back at the end.
std::optional<float> CSVReader::ParseFloat(std::string_view text) {
    std::string_view s = TrimWhite(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Check the form ourselves: from_chars would also take "inf", "nan" and hexadecimal.
    std::size_t i = 0;
    int intDigits = 0, fracDigits = 0;
    int firstSignificant = 0;  // decimal exponent of the first non-zero digit, for underflow
    bool seenSignificant = false;
    while (i < s.size() && IsDigit(s[i])) {
        if (s[i] != '0' && !seenSignificant)
            seenSignificant = true;
        if (seenSignificant)
            ++firstSignificant;
        ++intDigits;
        ++i;
    }
    // The loop counted the digits from the first non-zero one, and the exponent is one less: 123
    // gives 2. Zeros after the point count downwards instead, so 0.00123 gives -3.
    if (seenSignificant)
        --firstSignificant;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) {
            ++fracDigits;
            if (!seenSignificant) {
                --firstSignificant;
                if (s[i] != '0')
                    seenSignificant = true;
            }
            ++i;
        }
    }
    if (intDigits + fracDigits == 0)
        return std::nullopt;
    long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            expNegative = s[i] == '-';
            ++i;
        }
        if (i >= s.size() || !IsDigit(s[i]))
            return std::nullopt;
        while (i < s.size() && IsDigit(s[i])) {
            // Stops growing at six digits, far beyond a float's range, so a long exponent cannot
            // overflow; the remaining digits are still consumed.
            if (exponent < 100000)
                exponent = exponent * 10 + (s[i] - '0');
            ++i;
        }
        if (expNegative)
            exponent = -exponent;
    }
    if (i != s.size())
        return std::nullopt;

    float value = 0.0f;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars reports too large and too small with the same error, so the decimal exponent
    // decides: 1e-50 gives -50 and becomes zero, 1e50 gives 50 and is refused.
    if (ec == std::errc::result_out_of_range) {
        if (!seenSignificant || firstSignificant + exponent < 0)
            value = 0.0f;  // too small: zero, as the platform's parser gives
        else
            return std::nullopt;  // too large for a float
    } else if (ec != std::errc() || end != s.data() + s.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// The type follows the cell, not the column: "5" is an integer, "5.5" a float, and 3000000000, too
// large for an integer, a float as well. Code that reads a column must be ready for either number
// type. Text keeps its surrounding white space.
CSVValue CSVReader::ParseValue(std::string text) {
    if (auto i = ParseInt(text))
        return *i;
    if (auto f = ParseFloat(text))
        return *f;
    return text;
}

// Column names are taken raw, without CleanField, so quotes in the header stay part of the name. A
// row shorter than the header lacks the missing columns, and surplus fields are dropped.
CSVTable CSVReader::ParseData(std::string_view text, TableEnd* end) {
    CSVTable rows;
    std::vector<std::string_view> lines = SplitLines(text);
    if (end)
        *end = TableEnd{};
    if (lines.size() < 2)
        return rows;
    std::vector<std::string_view> headerFields = SplitFields(lines[0]);
    std::vector<std::string> header(headerFields.begin(), headerFields.end());
    for (std::size_t li = 1; li < lines.size(); ++li) {
        std::vector<std::string_view> values = SplitFields(lines[li]);
        // Tested before cleaning, so a first field written as a pair of quotes does not end the
        // table.
        if (values.front().empty()) {
            if (end) {
                // li counts from 0 and the file line from 1. With a header, one row, a blank line
                // and another row, li is 2, line becomes 3 and rowsAfter 1.
                end->line = li + 1;
                // Lines the reader would have taken for rows (a line of commas would not).
                for (std::size_t after = li + 1; after < lines.size(); ++after) {
                    std::string_view line = lines[after];
                    std::size_t comma = line.find(',');
                    end->rowsAfter += !line.substr(0, comma).empty();
                }
            }
            break;
        }
        CSVRow row;
        // When two columns share a name, the later one wins.
        for (std::size_t j = 0; j < header.size() && j < values.size(); ++j)
            row.insert_or_assign(header[j], ParseValue(CleanField(values[j])));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Gives ParseData no TableEnd, so rows cut off by a blank line go unreported here.
void CSVReader::ReadNewFromData(const std::string& content, const ResultCallback& result) {
    result(ParseData(content));
}

// Calls result exactly once on each path that does not start the routine, with none on failure, so
// a caller waiting for the table is not left hanging.
void CSVReader::ReadNew(const std::string& file, ResultCallback result, bool quietWhenMissing) {
    std::string path = file + ".csv";
    engine::RawFileSource& source = engine::RawFileSource::Current();
    if (!source.synchronous()) {
        if (!isActiveAndEnabled()) {
            engine::log::Error("CSVReader is not active and cannot fetch {}", file);
            result(std::nullopt);
            return;
        }
        StartRoutine(Load(std::move(path), std::move(result)));
        return;
    }

    std::optional<engine::RawFileResult> answer;
    source.Request(path, [&answer](engine::RawFileResult r) { answer = std::move(r); });
    if (!answer) {
        engine::log::Error("the raw-file source did not answer for {} at once", file);
        result(std::nullopt);
        return;
    }
    if (!answer->ok()) {
        if (answer->notFound && !quietWhenMissing)
            engine::log::Error("no file {}", file);
        else if (!answer->notFound)
            engine::log::Error("{}", answer->error);
        result(std::nullopt);
        return;
    }
    result(ReadBytes(answer->bytes, file));
}

// Takes its parameters by value because they must live in the routine across frames, after the
// caller's own strings are gone.
engine::Routine CSVReader::Load(std::string path, ResultCallback result) {
    // Shared with the request's callback, which can then still store its answer if the routine is
    // destroyed first.
    auto reply = std::make_shared<std::optional<engine::RawFileResult>>();
    engine::RawFileSource::Current().Request(
        path, [reply](engine::RawFileResult r) { *reply = std::move(r); });
    while (!reply->has_value())
        co_await engine::NextFrame();
    if (!(*reply)->ok()) {
        result(std::nullopt);
        co_return;
    }
    result(ReadBytes((*reply)->bytes, path));
}
