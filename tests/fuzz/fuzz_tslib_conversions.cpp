// The tslib functions that take outside text or bytes. Each input exercises
// one of them, picked by the input; buffers are allocated to exactly the size
// given, so AddressSanitizer sees any write or read past it.
#include "fuzz_check.h"
#include "tslib.h"

#include <QRegularExpression>
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Makes up to 24 arbitrary UTF-16 units, zeros and lone surrogates included. Two bytes give one
// unit, low byte first: 0x41 0x00 is "A". If the input ends on an odd byte, the loop drops it.
QString fuzzedText(FuzzedDataProvider& in)
{
    const std::string bytes = in.ConsumeBytesAsString(2 * in.ConsumeIntegralInRange<size_t>(0, 24));
    QString text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(uint8_t(bytes[i]), uint8_t(bytes[i + 1]));
    return text;
}

// Texts made of ASCII digits have a known value; a text holding anything that
// is no digit, sign or blank is no number at all.
void checkStr2ulong(const QString& text)
{
    const uint32_t value = swl_str2ulong(text);
    // The 16-bit form keeps the low half of the 32-bit result: "65537" gives 1.
    FUZZ_CHECK(swl_str2uint(text) == uint16_t(value));

    bool digitsOnly = !text.isEmpty();
    bool noNumberChars = false;
    uint64_t model = 0;
    for (const QChar c : text) {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        digitsOnly = digitsOnly && digit;
        // Accumulation stops once the model exceeds UINT32_MAX, so the 64-bit value cannot
        // overflow however many digits follow. It stays above the limit, which is enough to expect
        // 0, as for "4294967296".
        if (digit && model <= UINT32_MAX)
            model = model * 10 + uint64_t(c.unicode() - '0');
        if (!digit && c != QLatin1Char('+') && c != QLatin1Char('-') && !c.isSpace())
            noNumberChars = true;
    }
    if (digitsOnly)
        FUZZ_CHECK(value == (model <= UINT32_MAX ? uint32_t(model) : 0));
    // Texts that mix digits with signs or blanks, such as "-5", set neither flag; for them only
    // the agreement of the two widths above is checked.
    if (noNumberChars)
        FUZZ_CHECK(value == 0);
}

// Converts numbers to text and back. The patterns fix the form as well, since parsing alone would
// also accept leading zeros or lowercase hex digits.
void checkNumberTexts(FuzzedDataProvider& in)
{
    const uint32_t u = in.ConsumeIntegral<uint32_t>();
    const int32_t s = in.ConsumeIntegral<int32_t>();

    const QString decimal = swl_ulong2str(u);
    FUZZ_CHECK(swl_str2ulong(decimal) == u);
    FUZZ_CHECK(swl_str2uint(decimal) == uint16_t(u));

    static const QRegularExpression hexForm(
        QStringLiteral("\\A(?:0|[1-9A-F][0-9A-F]*)\\z"));
    const QString hex = swl_hex2str(u);
    FUZZ_CHECK(hexForm.match(hex).hasMatch());
    FUZZ_CHECK(hex.toUInt(nullptr, 16) == u);

    static const QRegularExpression signedForm(
        QStringLiteral("\\A(?:0|-?[1-9][0-9]*)\\z"));
    for (const QString& text : { swl_long2str(s), swl_int2str(s) }) {
        FUZZ_CHECK(signedForm.match(text).hasMatch());
        FUZZ_CHECK(text.toInt() == s);
    }

    static const QRegularExpression euroForm(
        QStringLiteral("\\A(0|[1-9][0-9]*),([0-9]{2}) \u20AC\\z"));
    const QRegularExpressionMatch euro = euroForm.match(swl_centToEuroString(u));
    FUZZ_CHECK(euro.hasMatch());
    // 1234567 cents must read "12345,67 €", and 12345 * 100 + 67 gives the number back. The sum is
    // 64 bits wide, so a wrong euro part cannot wrap round to u.
    FUZZ_CHECK(euro.captured(1).toULongLong() * 100 + euro.captured(2).toUInt() == u);
}

void checkText2array(FuzzedDataProvider& in)
{
    // The length starts at 1 because the terminating zero needs a place, and maxLen - 1 below must
    // not go under 0.
    const uint16_t maxLen = in.ConsumeIntegralInRange<uint16_t>(1, 300);
    const std::string text = in.ConsumeRemainingBytesAsString();
    std::unique_ptr<char[]> aray(new char[maxLen]);
    tslib_text2array(QByteArray(text.data(), int(text.size())), aray.get(), maxLen);

    // With maxLen 5 and the text "abcdefgh", 4 bytes are kept and aray[4] is the zero. memcmp also
    // compares beyond zero bytes inside the text.
    const size_t kept = std::min<size_t>(text.size(), maxLen - 1u);
    FUZZ_CHECK(std::memcmp(aray.get(), text.data(), kept) == 0);
    FUZZ_CHECK(aray[kept] == 0);
}

// One byte per character: é becomes 0xE9, while characters above 255, such as €, become 0. A
// shorter text is filled up with zeros; a longer one is cut at length without a terminating zero.
void checkText2ui8buf(FuzzedDataProvider& in)
{
    const uint16_t length = in.ConsumeIntegralInRange<uint16_t>(0, 40);
    const QString text = fuzzedText(in);
    std::unique_ptr<uint8_t[]> buf(new uint8_t[length]);
    swl_text2ui8buf(text, buf.get(), length);
    for (int i = 0; i < length; ++i) {
        const ushort unit = i < text.size() ? text.at(i).unicode() : 0;
        FUZZ_CHECK(buf[size_t(i)] == (unit < 256 ? unit : 0));
    }
}

void checkStrComp(FuzzedDataProvider& in)
{
    const std::string comp = in.ConsumeRandomLengthString(64); // zero-ended by c_str()
    // The random text may hold a zero byte, so the length is taken from the C string and not from
    // comp.size().
    const size_t n = std::strlen(comp.c_str());
    FUZZ_CHECK(tslib_strlen(comp.c_str()) == n);

    // buf holds exactly the bytes strComp may look at.
    std::string bufBytes = in.ConsumeRemainingBytesAsString();
    // Cuts or pads the rest of the input to n bytes. With n at 0 nothing is compared, and strComp
    // must report a match.
    bufBytes.resize(n, 'x');
    std::unique_ptr<uint8_t[]> buf(new uint8_t[n]);
    std::memcpy(buf.get(), bufBytes.data(), n);
    FUZZ_CHECK(
        tslib_strComp(buf.get(), comp.c_str()) == (std::memcmp(buf.get(), comp.c_str(), n) == 0));
}

// The fixed-width texts: zero-ended at their length, never past the buffer.
void checkTimeAndDateTexts(FuzzedDataProvider& in)
{
    const std::vector<uint8_t> a = in.ConsumeBytes<uint8_t>(7);
    // ConsumeBytes gives fewer than 7 bytes when the input runs short, and the calls below index
    // up to a[6].
    if (a.size() < 7)
        return;
    // The sizes here and below are the text width plus its zero: 11 + 1, 10 + 1 and 8 + 1. The
    // bytes are arbitrary, so values no clock or calendar has must also stay within that width.
    std::unique_ptr<uint8_t[]> time(new uint8_t[12]);
    GetTimeString(a[0], a[1], a[2], a[3], a[4], time.get());
    FUZZ_CHECK(time[11] == 0);

    std::unique_ptr<uint8_t[]> date(new uint8_t[11]);
    GetDateString(a[0], a[1], a[2], a[3], a[5], a[6], date.get());
    FUZZ_CHECK(date[10] == 0);

    std::unique_ptr<uint8_t[]> shortDate(new uint8_t[9]);
    GetShortDateString(a[0], a[1], a[3], a[5], a[6], shortDate.get());
    FUZZ_CHECK(shortDate[8] == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    // The default branch takes the value 5. A new case needs a higher upper bound here, or it is
    // never drawn.
    switch (in.ConsumeIntegralInRange(0, 5)) {
    case 0:
        checkStr2ulong(fuzzedText(in));
        break;
    case 1:
        checkNumberTexts(in);
        break;
    case 2:
        checkText2array(in);
        break;
    case 3:
        checkText2ui8buf(in);
        break;
    case 4:
        checkStrComp(in);
        break;
    default:
        checkTimeAndDateTexts(in);
        break;
    }
    return 0;
}
