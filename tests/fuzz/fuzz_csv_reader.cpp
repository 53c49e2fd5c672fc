// The CSV reader against a model that splits the text at every separator.
// The first input byte picks the entry number to read, the rest is the text.
#include "csv_model.h"
#include "datei.h"
#include "fuzz_check.h"

#include <cstdint>
#include <optional>
#include <string>

namespace {

// The value of an entry that is a plain decimal number, optionally signed;
// nothing for anything else and for values past 64 bits.
struct Number
{
    bool negative = false;
    uint64_t magnitude = 0;
};

std::optional<Number> plainNumber(const std::string& entry)
{
    Number n;
    size_t pos = 0;
    if (!entry.empty() && (entry[0] == '-' || entry[0] == '+')) {
        n.negative = entry[0] == '-';
        pos = 1;
    }
    if (pos == entry.size())
        return std::nullopt;
    for (; pos < entry.size(); ++pos) {
        const char c = entry[pos];
        if (c < '0' || c > '9')
            return std::nullopt;
        const uint64_t digit = uint64_t(c - '0');
        if (n.magnitude > (UINT64_MAX - digit) / 10)
            return std::nullopt;
        n.magnitude = n.magnitude * 10 + digit;
    }
    return n;
}

bool holdsNonNumberByte(const std::string& entry)
{
    for (const char c : entry) {
        const bool numberByte = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == ' '
            || (c >= '\t' && c <= '\r');
        if (!numberByte)
            return true;
    }
    return false;
}

void checkNumbers(const QByteArray& text, uint32_t nr, const std::string& entry)
{
    const int asInt = csv_getEntryAsInt(text, nr);
    const uint32_t asUlong = csv_getEntryAsUlong(text, nr);
    const uint64_t as2Ulong = csv_getEntryAs2Ulong(text, nr);
    const uint8_t asUshort = csv_getEntryAsUshort(text, nr);
    FUZZ_CHECK(csv_getEntryAsLong(text, nr) == asInt);
    FUZZ_CHECK(csv_getEntryAsUint(text, nr) == uint16_t(asUlong & 0xFFFF));

    // An entry with a byte no number text holds reads as 0 at every width.
    if (holdsNonNumberByte(entry)) {
        FUZZ_CHECK(asInt == 0 && asUlong == 0 && as2Ulong == 0 && asUshort == 0);
        return;
    }
    const std::optional<Number> n = plainNumber(entry);
    if (!n)
        return;
    if (n->negative) {
        FUZZ_CHECK(asInt == (n->magnitude <= 2147483648u ? int(-int64_t(n->magnitude)) : 0));
        FUZZ_CHECK(asUlong == 0 || n->magnitude == 0);
        return;
    }
    const uint64_t v = n->magnitude;
    FUZZ_CHECK(asInt == (v <= INT32_MAX ? int(v) : 0));
    FUZZ_CHECK(asUlong == (v <= UINT32_MAX ? uint32_t(v) : 0));
    FUZZ_CHECK(as2Ulong == v);
    FUZZ_CHECK(asUshort == (v <= UINT16_MAX ? uint8_t(v & 0xFF) : 0));
}

void checkEntry(const QByteArray& text, const CsvModel& model, uint32_t nr)
{
    const std::string expected = model.entry(nr);
    const QByteArray entry = csv_getOneFileSequence(text, nr);
    FUZZ_CHECK(entry.toStdString() == expected);

    // The string and the number forms both end at the first zero byte.
    const std::string untilZero = expected.substr(0, expected.find('\0'));
    FUZZ_CHECK(csv_getEntryAsString(text, nr)
        == QString::fromUtf8(untilZero.data(), int(untilZero.size())));
    checkNumbers(text, nr, untilZero);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint32_t nr = data[0];
    const std::string raw(reinterpret_cast<const char*>(data + 1), size - 1);
    const QByteArray text(raw.data(), int(raw.size()));
    const CsvModel model(raw);

    const uint32_t count = csv_nrOfEntriesInFile(text);
    FUZZ_CHECK(count == model.entryCount());

    checkEntry(text, model, nr);
    // The edges: the last counted entry and the first one past it.
    if (count > 0)
        checkEntry(text, model, count - 1);
    checkEntry(text, model, count);
    return 0;
}
