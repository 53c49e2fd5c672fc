// The JSON search functions. In record mode the input drives the record
// builder and every pair it wrote must be found again with its value; in text
// mode the input is the JSON text itself and the answers must agree with
// each other.
#include "datei.h"
#include "fuzz_check.h"

#include <QJsonDocument>
#include <QMap>
#include <QVector>
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace {

// Past its MaxBufferSize, the buffer json_getValuesOfArray fills must stay as it was.
void checkArrayValues(const QJsonArray& array, const QVector<int>* expected, int maxBufferSize)
{
    // Extra slots past maxBufferSize that belong to the allocation. An overrun of up to 8 ints
    // lands here and is found by comparing values, even in a build without AddressSanitizer.
    constexpr int fence = 8;
    // In record mode the expected values are bytes, 0 to 255, so a slot holding this marker was
    // not filled with one of them.
    constexpr int untouched = INT_MIN + 7;
    std::unique_ptr<int[]> buf(new int[size_t(maxBufferSize + fence)]);
    std::fill(buf.get(), buf.get() + maxBufferSize + fence, untouched);

    // With 5 values and a maxBufferSize of 3 the call must return false, fill slots 0 to 2 and
    // leave slots 3 to 10 at the marker. With a maxBufferSize of 0 every slot must keep it.
    const bool allFit = json_getValuesOfArray(array, buf.get(), maxBufferSize);
    FUZZ_CHECK(allFit == (array.size() <= maxBufferSize));
    const int filled = std::min(int(array.size()), maxBufferSize);
    for (int i = filled; i < maxBufferSize + fence; ++i)
        FUZZ_CHECK(buf[size_t(i)] == untouched);
    // Text mode passes no expected values; then only the return value and the untouched slots are
    // checked.
    for (int i = 0; expected && i < filled; ++i)
        FUZZ_CHECK(buf[size_t(i)] == expected->at(i));
}

// Builds up to 12 UTF-16 units, each no higher than highestCode. With 0xFF the text fits Latin-1
// and the surrogate replacement below never applies. The result may be empty or contain zero
// characters, and both are used as keys.
QString fuzzedText(FuzzedDataProvider& in, ushort highestCode)
{
    QString text;
    const size_t length = in.ConsumeIntegralInRange<size_t>(0, 12);
    for (size_t i = 0; i < length; ++i) {
        const ushort code = in.ConsumeIntegralInRange<ushort>(0, highestCode);
        // Lone surrogates have no UTF-8 form.
        text += QChar(code >= 0xD800 && code <= 0xDFFF ? ushort(0x20AC) : code);
    }
    return text;
}

// The model of one pair written to the record. Only the member that fits the kind is filled; the
// others keep their defaults, and those are what a lookup of the wrong type must return: an empty
// text, array or object.
struct Pair
{
    // buildRecord casts a number from 0 to 3 to this type, so the enumerators must stay contiguous
    // from 0 and the range there must follow if one is added.
    enum Kind { Int, Text, Array, Struct };
    explicit Pair(Kind k = Int)
        : kind(k)
    {
    }
    Kind kind;
    uint32_t number = 0;
    QString text;
    QVector<int> bytes;
    QMap<QString, Pair> inner; // a struct's int and text pairs
};

// Numbers are written as 32-bit unsigned but read as int: 2147483647 comes back unchanged,
// 2147483648 must read as 0 and not as a negative number. The other kinds read as 0 too.
int expectedInt(const Pair& pair)
{
    return pair.kind == Pair::Int && pair.number <= uint32_t(INT_MAX) ? int(pair.number) : 0;
}

// A null QString equals an empty one, so the comparison does not tell a stored empty text from a
// pair that holds no text.
QString expectedText(const Pair& pair)
{
    return pair.kind == Pair::Text ? pair.text : QString();
}

// Writes one int or text pair to whatever is open in the builder, the record or a struct, and
// notes it in pairs. The caller must rule out a key already in pairs: the insert would replace the
// older entry while the builder had been given both.
void enterScalar(
    FuzzedDataProvider& in, ushort highestCode, const QString& key, QMap<QString, Pair>* pairs)
{
    Pair pair(in.ConsumeBool() ? Pair::Int : Pair::Text);
    if (pair.kind == Pair::Int) {
        pair.number = in.ConsumeIntegral<uint32_t>();
        json_enterIntToRecord(key, pair.number);
    } else {
        pair.text = fuzzedText(in, highestCode);
        json_enterTextToRecord(key, pair.text);
    }
    pairs->insert(key, pair);
}

// Drives the builder and returns the model of what it wrote. The json_ calls take no record
// argument, so they share one record: the start comes first, the finish last, and the readback
// must happen before another record is started.
QMap<QString, Pair> buildRecord(FuzzedDataProvider& in, ushort highestCode)
{
    QMap<QString, Pair> pairs;
    json_startRecord();
    const int count = in.ConsumeIntegralInRange(0, 10);
    for (int i = 0; i < count; ++i) {
        const QString key = fuzzedText(in, highestCode);
        // The model holds one value per key, so a repeated key would make the pair counts differ.
        // The skipped round still counts towards the loop, so a record may have fewer pairs than
        // drawn.
        if (pairs.contains(key))
            continue;
        const auto kind = Pair::Kind(in.ConsumeIntegralInRange(0, 3));
        if (kind == Pair::Array) {
            Pair pair(kind);
            // ConsumeBytes returns fewer bytes than asked for once the input runs out, so the
            // length passed on is the vector's size and not the number drawn.
            std::vector<uint8_t> bytes = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange(0, 20));
            json_enterArrayToRecord(key, bytes.data(), uint32_t(bytes.size()));
            for (const uint8_t b : bytes)
                pair.bytes.append(b);
            pairs.insert(key, pair);
        } else if (kind == Pair::Struct) {
            Pair pair(kind);
            // Until json_finishStruct the scalars go into this struct, and pair.inner mirrors
            // them. Inner keys are compared only with each other, so one may equal a key of the
            // outer record.
            json_enterStructToRecord(key);
            const int innerCount = in.ConsumeIntegralInRange(0, 4);
            for (int j = 0; j < innerCount; ++j) {
                const QString innerKey = fuzzedText(in, highestCode);
                if (!pair.inner.contains(innerKey))
                    enterScalar(in, highestCode, innerKey, &pair.inner);
            }
            json_finishStruct();
            pairs.insert(key, pair);
        } else {
            enterScalar(in, highestCode, key, &pairs);
        }
    }
    json_finishRecord();
    return pairs;
}

// For a pair that is no struct, inner is empty, so the object found for it must have no pairs.
void checkObject(const QJsonObject& object, const QMap<QString, Pair>& inner)
{
    FUZZ_CHECK(json_nrOfPairsInObject(object) == inner.size());
    for (auto it = inner.cbegin(); it != inner.cend(); ++it) {
        FUZZ_CHECK(json_searchForIntInObject(object, it.key()) == expectedInt(*it));
        FUZZ_CHECK(json_searchForStringInObject(object, it.key()) == expectedText(*it));
    }
}

// Looks up each pair as all four types, not just its own. A key that exists with another type
// still makes the object and array searches return true, but with an empty result.
void checkReadBack(const QByteArray& record, const QMap<QString, Pair>& pairs, int maxBufferSize)
{
    FUZZ_CHECK(json_nrOfPairsInFile(record) == pairs.size());
    for (auto it = pairs.cbegin(); it != pairs.cend(); ++it) {
        const QString& key = it.key();
        FUZZ_CHECK(json_exists(record, key));
        FUZZ_CHECK(json_searchForIntInFile(record, key) == expectedInt(*it));
        FUZZ_CHECK(json_searchForStringInFile(record, key) == expectedText(*it));
        QJsonObject object;
        FUZZ_CHECK(json_searchForObjectInFile(record, key, &object));
        checkObject(object, it->inner);
        QJsonArray array;
        FUZZ_CHECK(json_searchForArrayInFile(record, key, &array));
        FUZZ_CHECK(json_nrOfValuesInArray(array) == it->bytes.size());
        checkArrayValues(array, &it->bytes, maxBufferSize);
    }
}

// For an absent key the searches must return false or an empty value, unlike a key of the wrong
// type, where the object and array searches return true.
void checkMissingKey(const QByteArray& text, const QString& key)
{
    FUZZ_CHECK(!json_exists(text, key));
    FUZZ_CHECK(!json_remove(text, key));
    FUZZ_CHECK(json_searchForStringInFile(text, key).isEmpty());
    FUZZ_CHECK(json_searchForIntInFile(text, key) == 0);
    // The outputs start out non-empty, so a search that clears them before failing is noticed.
    const QJsonObject before { { "kept", 1 } };
    QJsonObject object = before;
    FUZZ_CHECK(!json_searchForObjectInFile(text, key, &object) && object == before);
    const QJsonArray beforeArray { 1, 2 };
    QJsonArray array = beforeArray;
    FUZZ_CHECK(!json_searchForArrayInFile(text, key, &array) && array == beforeArray);
}

// Keys in the list are unique, so an equal count together with every key being found means both
// sides see the same set.
bool searchSees(const QByteArray& text, const QStringList& keys)
{
    return json_nrOfPairsInFile(text) == keys.size()
        && std::all_of(
            keys.cbegin(), keys.cend(), [&](const QString& key) { return json_exists(text, key); });
}

// Any text: the counts, presence and lookups must describe the same object,
// the one the text holds read as UTF-8 or as Latin-1.
void checkText(const QByteArray& text, int maxBufferSize)
{
    // Text that is no JSON, or whose top level is no object, gives no keys; the search functions
    // must then count 0 pairs.
    QStringList keys = QJsonDocument::fromJson(text).object().keys();
    if (!searchSees(text, keys)) {
        // The second reading takes each byte as one Latin-1 character, so a lone byte 0xE9 becomes
        // é instead of making the text invalid UTF-8.
        keys = QJsonDocument::fromJson(QString::fromLatin1(text).toUtf8()).object().keys();
        FUZZ_CHECK(searchSees(text, keys));
    }
    for (const QString& key : keys) {
        FUZZ_CHECK(json_exists(text, key));
        FUZZ_CHECK(json_remove(text, key));
        QJsonArray array;
        FUZZ_CHECK(json_searchForArrayInFile(text, key, &array));
        checkArrayValues(array, nullptr, maxBufferSize);
        QJsonObject object;
        FUZZ_CHECK(json_searchForObjectInFile(text, key, &object));
        FUZZ_CHECK(json_nrOfPairsInObject(object) == object.keys().size());
    }
    // The joined keys plus a suffix are longer than any single key, so this key cannot be in the
    // text, even when the text has no keys at all.
    checkMissingKey(text, keys.join(QLatin1Char('|')) + QLatin1String("|absent"));
}

} // namespace

// libFuzzer calls this once, before the first input. The empty handler drops all Qt messages for
// the whole run.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The counting functions log every call.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    // The provider takes numbers from the end of the input and byte blocks from its front, so in
    // text mode the JSON stays readable at the start. Changing the order of these draws gives
    // saved inputs another meaning.
    const int maxBufferSize = in.ConsumeIntegralInRange(0, 24);
    if (in.ConsumeBool()) {
        const std::vector<uint8_t> rest = in.ConsumeRemainingBytes<uint8_t>();
        checkText(QByteArray(reinterpret_cast<const char*>(rest.data()), int(rest.size())),
            maxBufferSize);
        return 0;
    }

    // The string readback carries any character, the Latin-1 bytes only
    // Latin-1. Those bytes read back as Latin-1 unless they happen to be
    // valid UTF-8 too (as the bytes of "Ã©" are): then they read as UTF-8.
    const bool latin1Only = in.ConsumeBool();
    const QMap<QString, Pair> pairs = buildRecord(in, latin1Only ? 0xFF : 0xFFFF);
    checkReadBack(json_readbackRecordStr().toUtf8(), pairs, maxBufferSize);
    const QByteArray latin1 = json_readbackRecordBa();
    const bool ascii = std::all_of(latin1.cbegin(), latin1.cend(), [](char c) { return c >= 0; });
    // Invalid UTF-8 decodes to replacement characters and so does not encode back to the same
    // bytes: a lone 0xE9 returns as three bytes. A difference therefore shows that only the
    // Latin-1 reading applies. Pure ASCII reads the same both ways.
    if (latin1Only && (ascii || QString::fromUtf8(latin1).toUtf8() != latin1))
        checkReadBack(latin1, pairs, maxBufferSize);
    // Built keys have at most 12 characters and this one has 20, so no pair can have it.
    checkMissingKey(json_readbackRecordBa(), QStringLiteral("\x01longer than any key"));
    return 0;
}
