/*
 * Checks the module's JSON part in three groups: a builder that writes a record into a buffer kept
 * between calls, search functions that take a whole text and a key, and helpers that count or
 * unpack values. Builder rows hold deferred calls; the result is compared as exact text and then
 * parsed, so both layout and meaning are fixed. Search rows run the search functions on the same
 * text and key. The builder's bytes are also fed to a search, which ties the two together. A
 * record needs its start before the entries and its finish before the read-back.
 */
#include "datei.h"
#include "log_capture.h"

#include <QJsonDocument>
#include <QtTest>
#include <functional>
#include <vector>

using JsonSteps = std::function<void()>;
using JsonCount = std::function<int()>;
Q_DECLARE_METATYPE(JsonSteps)
Q_DECLARE_METATYPE(JsonCount)

class TestDateiJson : public QObject
{
    Q_OBJECT

private slots:
    void builder_data();
    void builder();
    void readbackAsLatin1();
    void search_data();
    void search();
    void countsAreLogged_data();
    void countsAreLogged();
    void valuesOfArray_data();
    void valuesOfArray();
};

// Turns a braced list into the pointer and length the builder takes. The vector lives until the
// call returns; an empty list gives length 0 and a pointer that must not be read.
static void enterBytes(const QString& key, std::vector<uint8_t> bytes)
{
    json_enterArrayToRecord(key, bytes.data(), uint32_t(bytes.size()));
}

void TestDateiJson::builder_data()
{
    // Only the calls between json_startRecord() and json_finishRecord(); builder() adds those two
    // itself.
    QTest::addColumn<JsonSteps>("steps");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QJsonObject>("parsed");

    // A comma and a line feed stand between pairs, with no comma behind the last one. A filled
    // struct has a line feed after its opening brace but none before its closing one. After
    // json_finishStruct() the next pair, e, belongs to the record again.
    QTest::newRow("worked example") << JsonSteps([] {
        json_enterIntToRecord("a", 1);
        json_enterTextToRecord("b", "x");
        json_enterStructToRecord("c");
        json_enterIntToRecord("d", 2);
        json_finishStruct();
        enterBytes("e", { 1, 2 });
    }) << QByteArray("{\"a\":1,\n\"b\":\"x\",\n\"c\":{\n\"d\":2},\n\"e\":[1,2]\n}\n")
                                    << QJsonObject { { "a", 1 }, { "b", "x" },
                                           { "c", QJsonObject { { "d", 2 } } },
                                           { "e", QJsonArray { 1, 2 } } };
    QTest::newRow("single pair") << JsonSteps([] { json_enterIntToRecord("a", 1); })
                                 << QByteArray("{\"a\":1\n}\n") << QJsonObject { { "a", 1 } };
    QTest::newRow("largest unsigned 32-bit")
        << JsonSteps([] { json_enterIntToRecord("n", 4294967295u); })
        << QByteArray("{\"n\":4294967295\n}\n") << QJsonObject { { "n", 4294967295.0 } };
    QTest::newRow("bytes 0, 255, 7") << JsonSteps([] {
        enterBytes("e", { 0, 255, 7 });
    }) << QByteArray("{\"e\":[0,255,7]\n}\n")
                                     << QJsonObject { { "e", QJsonArray { 0, 255, 7 } } };
    QTest::newRow("nested structs")
        << JsonSteps([] {
               json_enterStructToRecord("s");
               json_enterStructToRecord("t");
               json_enterIntToRecord("u", 1);
               json_finishStruct();
               json_finishStruct();
           })
        << QByteArray("{\"s\":{\n\"t\":{\n\"u\":1}}\n}\n")
        << QJsonObject { { "s", QJsonObject { { "t", QJsonObject { { "u", 1 } } } } } };
    QTest::newRow("array without values")
        << JsonSteps([] { enterBytes("e", {}); }) << QByteArray("{\"e\":[]\n}\n")
        << QJsonObject { { "e", QJsonArray {} } };
    // Nothing was entered in c, so its braces close up without the line feed a filled struct has,
    // and the next pair still gets its comma.
    QTest::newRow("struct without pairs")
        << JsonSteps([] {
               json_enterIntToRecord("a", 1);
               json_enterStructToRecord("c");
               json_finishStruct();
               json_enterIntToRecord("b", 2);
           })
        << QByteArray("{\"a\":1,\n\"c\":{},\n\"b\":2\n}\n")
        << QJsonObject { { "a", 1 }, { "c", QJsonObject {} }, { "b", 2 } };
    QTest::newRow("record without pairs")
        << JsonSteps([] {}) << QByteArray("{\n}\n") << QJsonObject {};
    // Keys are escaped just as values are; a raw quote in either would end the JSON string early.
    QTest::newRow("quote and backslash escaped")
        << JsonSteps([] { json_enterTextToRecord("say \"hi\"", "C:\\dir\\"); })
        << QByteArray("{\"say \\\"hi\\\"\":\"C:\\\\dir\\\\\"\n}\n")
        << QJsonObject { { "say \"hi\"", "C:\\dir\\" } };
    QTest::newRow("control characters escaped")
        << JsonSteps(
               [] { json_enterTextToRecord("k", QString::fromLatin1("\n\t\r\b\f\x01\x1f", 7)); })
        << QByteArray("{\"k\":\"\\n\\t\\r\\b\\f\\u0001\\u001f\"\n}\n")
        << QJsonObject { { "k", QString::fromLatin1("\n\t\r\b\f\x01\x1f", 7) } };
    // U+FEFF lies outside Latin-1 and, like the euro sign, could not be kept in the byte
    // read-back; the ASCII escape carries it through.
    QTest::newRow("byte order mark escaped")
        << JsonSteps([] {
               json_enterTextToRecord(QChar(0xFEFF) + QString("k"), QChar(0xFEFF) + QString("x"));
           })
        << QByteArray("{\"\\ufeffk\":\"\\ufeffx\"\n}\n")
        << QJsonObject { { QChar(0xFEFF) + QString("k"), QChar(0xFEFF) + QString("x") } };
    // The value contains what would close its string and start a second pair. Escaped, it parses
    // back to the one key "user".
    QTest::newRow("no key smuggled in")
        << JsonSteps([] { json_enterTextToRecord("user", "x\",\"admin\":\"1"); })
        << QByteArray("{\"user\":\"x\\\",\\\"admin\\\":\\\"1\"\n}\n")
        << QJsonObject { { "user", "x\",\"admin\":\"1" } };
}

void TestDateiJson::builder()
{
    QFETCH(JsonSteps, steps);
    QFETCH(QByteArray, text);
    QFETCH(QJsonObject, parsed);

    json_startRecord();
    json_enterIntToRecord("left over from an earlier record", 1);
    json_startRecord();
    steps();
    json_finishRecord();

    QCOMPARE(json_readbackRecordBa(), text);
    QCOMPARE(json_readbackRecordStr(), QString::fromLatin1(text));
    QJsonParseError error;
    // Parses the expected text, which by now equals the builder's output, as a mismatch above
    // would have ended the test.
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    QCOMPARE(document.object(), parsed);
}

void TestDateiJson::readbackAsLatin1()
{
    const QString euro = QString::fromUtf8("\xe2\x82\xac");
    json_startRecord();
    json_enterTextToRecord("price", euro + QChar(0xe4));
    json_finishRecord();

    // The string read-back keeps both characters. As bytes, the a-umlaut becomes e4 and the euro
    // sign turns into ?, which no later reading can undo.
    QCOMPARE(json_readbackRecordStr(), "{\"price\":\"" + euro + QChar(0xe4) + "\"\n}\n");
    QCOMPARE(json_readbackRecordBa(), QByteArray("{\"price\":\"?\xe4\"\n}\n"));
    // The search functions read the builder's Latin-1 back.
    QCOMPARE(json_searchForStringInFile(json_readbackRecordBa(), "price"), "?" + QString(QChar(0xe4)));
}

// Five pairs at the top level; "port" and "Port" differ only in case, and "d" exists only inside
// "c". The rows below rely on all of this.
static const QByteArray record(R"({"port": "ttymxc2", "baud": 115200, "c": {"d": 2},
                                   "e": [1, 2], "Port": "other"})");

void TestDateiJson::search_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("asString");
    QTest::addColumn<int>("asInt");
    QTest::addColumn<QJsonObject>("asObject"); // as left by the search
    QTest::addColumn<QJsonArray>("asArray"); // as left by the search

    // These markers tell two outcomes apart. If the key is missing, the caller's object stays as
    // it was; if the key holds another type, the search still reports true and leaves an empty
    // object, as for "port". Arrays go the same way.
    const QJsonObject untouchedObject { { "untouched", true } };
    const QJsonArray untouchedArray { "untouched" };

    QTest::newRow("text value") << record << "port" << true << "ttymxc2" << 0 << QJsonObject {}
                                << QJsonArray {};
    QTest::newRow("number value") << record << "baud" << true << "" << 115200 << QJsonObject {}
                                  << QJsonArray {};
    QTest::newRow("object value") << record << "c" << true << "" << 0 << QJsonObject { { "d", 2 } }
                                  << QJsonArray {};
    QTest::newRow("array value") << record << "e" << true << "" << 0 << QJsonObject {}
                                 << QJsonArray { 1, 2 };
    QTest::newRow("case-sensitive key")
        << record << "Port" << true << "other" << 0 << QJsonObject {} << QJsonArray {};
    QTest::newRow("missing key") << record << "parity" << false << "" << 0 << untouchedObject
                                 << untouchedArray;
    QTest::newRow("nested key not found at top level")
        << record << "d" << false << "" << 0 << untouchedObject << untouchedArray;
    const QString device = QString::fromLatin1("Ger\xe4t");
    // Byte e4 followed by t is not valid UTF-8, so the text has to be taken as Latin-1 for the key
    // to match.
    QTest::newRow("Latin-1 text, as the builder writes it")
        << QByteArray("{\"Ger\xe4t\":\"Ger\xe4t\"\n}\n") << device << true << device << 0
        << QJsonObject {} << QJsonArray {};
    QTest::newRow("UTF-8 text stays UTF-8")
        << QByteArray("{\"Ger\xc3\xa4t\":\"Ger\xc3\xa4t\"}") << device << true << device << 0
        << QJsonObject {} << QJsonArray {};
    QTest::newRow("not JSON") << QByteArray("port=ttymxc2") << "port" << false << "" << 0
                              << untouchedObject << untouchedArray;
    QTest::newRow("top level is an array") << QByteArray(R"([{"port": "ttymxc2"}])") << "port"
                                           << false << "" << 0 << untouchedObject << untouchedArray;
}

void TestDateiJson::search()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, key);
    QFETCH(bool, present);
    QFETCH(QString, asString);
    QFETCH(int, asInt);
    QFETCH(QJsonObject, asObject);
    QFETCH(QJsonArray, asArray);
    const QByteArray original = text;

    QCOMPARE(json_exists(text, key), present);
    // Reports whether the key was there, but the caller's text stays as it is: the searches below
    // still find the value, and the last comparison checks the bytes.
    QCOMPARE(json_remove(text, key), present);
    QCOMPARE(json_searchForStringInFile(text, key), asString);
    QCOMPARE(json_searchForIntInFile(text, key), asInt);
    QJsonObject object { { "untouched", true } };
    QCOMPARE(json_searchForObjectInFile(text, key, &object), present);
    QCOMPARE(object, asObject);
    QJsonArray array { "untouched" };
    QCOMPARE(json_searchForArrayInFile(text, key, &array), present);
    QCOMPARE(array, asArray);
    QCOMPARE(text, original);
}

void TestDateiJson::countsAreLogged_data()
{
    QTest::addColumn<JsonCount>("count");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("line");

    // "c" counts as one pair whatever it holds, so the result is 5 and not 6.
    QTest::newRow("pairs in text") << JsonCount([] { return json_nrOfPairsInFile(record); }) << 5
                                   << "my Json file has got:  5 pairs";
    QTest::newRow("pairs in text that is not JSON")
        << JsonCount([] { return json_nrOfPairsInFile("{broken"); }) << 0
        << "my Json file has got:  0 pairs";
    QTest::newRow("pairs in object") << JsonCount([] {
        return json_nrOfPairsInObject(QJsonObject { { "d", 2 } });
    }) << 1 << "my Json Object has got:  1 pairs";
    QTest::newRow("values in array") << JsonCount([] {
        return json_nrOfValuesInArray(QJsonArray { 1, 2, 3 });
    }) << 3 << "my Json Array has got:  3 values";
}

void TestDateiJson::countsAreLogged()
{
    QFETCH(JsonCount, count);
    QFETCH(int, expected);
    QFETCH(QString, line);

    LogCapture capture;
    QCOMPARE(count(), expected);
    QCOMPARE(capture.debugLines(), QStringList { line });
}

void TestDateiJson::valuesOfArray_data()
{
    QTest::addColumn<QJsonArray>("array");
    QTest::addColumn<int>("maxBufferSize");
    QTest::addColumn<bool>("allFit");
    QTest::addColumn<QVector<int>>("buffer"); // six places, -1 where nothing may be written

    const QJsonArray five { 10, 20, 30, 40, 50 };
    // The first three values are copied although false is returned: false says that values were
    // left out, not that the buffer is untouched.
    QTest::newRow("5 values, 3 places")
        << five << 3 << false << QVector<int> { 10, 20, 30, -1, -1, -1 };
    QTest::newRow("3 values, 5 places")
        << QJsonArray { 10, 20, 30 } << 5 << true << QVector<int> { 10, 20, 30, -1, -1, -1 };
    QTest::newRow("exact fit") << five << 5 << true << QVector<int> { 10, 20, 30, 40, 50, -1 };
    QTest::newRow("empty array") << QJsonArray {} << 6 << true
                                 << QVector<int> { -1, -1, -1, -1, -1, -1 };
    QTest::newRow("no places") << five << 0 << false << QVector<int> { -1, -1, -1, -1, -1, -1 };
    QTest::newRow("negative size")
        << five << -2 << false << QVector<int> { -1, -1, -1, -1, -1, -1 };
    // A value that is no number becomes 0 and still takes its place, so 7 lands in the third place
    // and positions match the array.
    QTest::newRow("values that are no number")
        << QJsonArray { "x", true, 7 } << 6 << true << QVector<int> { 0, 0, 7, -1, -1, -1 };
}

void TestDateiJson::valuesOfArray()
{
    QFETCH(QJsonArray, array);
    QFETCH(int, maxBufferSize);
    QFETCH(bool, allFit);
    QFETCH(QVector<int>, buffer);

    // There are six places whatever size is passed, so a write just beyond maxBufferSize would
    // replace a -1 and show in the comparison.
    QVector<int> places(6, -1);
    QCOMPARE(json_getValuesOfArray(array, places.data(), maxBufferSize), allFit);
    QCOMPARE(places, buffer);
}

// Starts a QCoreApplication, so no display is needed. The moc output follows because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TestDateiJson)
#include "tst_datei_json.moc"
