// The CSV reader. Entries are numbered across lines; comma, semicolon and
// line feed all end an entry, and there is no quoting.
#include "datei.h"

#include <array>

static constexpr uint32_t maxSeparators = 200;

static bool isSeparator(char c)
{
    return c == ',' || c == ';' || c == '\n';
}

uint32_t csv_nrOfEntriesInFile(QByteArray readFromFile)
{
    if (readFromFile.size() < 2)
        return 0;
    uint32_t count = 0;
    for (const char c : qAsConst(readFromFile)) {
        if (isSeparator(c))
            ++count;
    }
    if (!isSeparator(readFromFile.back()))
        ++count;
    return count;
}

QByteArray csv_getOneFileSequence(QByteArray sourceFile, uint32_t sequNr)
{
    if (sourceFile.size() < 10 || sequNr > maxSeparators)
        return {};

    // Separators past the table's end are not noted, so entries 0 to 199 stay
    // readable in a longer text.
    std::array<uint32_t, maxSeparators> sepPos {};
    uint32_t count = 0;
    for (int pos = 0; pos < sourceFile.size() && count < maxSeparators; ++pos) {
        if (isSeparator(sourceFile.at(pos)))
            sepPos[count++] = uint32_t(pos);
    }
    if (sequNr >= count)
        return {};

    const uint32_t begin = sequNr == 0 ? 0 : sepPos[sequNr - 1] + 1;
    return sourceFile.mid(int(begin), int(sepPos[sequNr] - begin));
}

int csv_getEntryAsInt(QByteArray sourceFile, uint32_t sequNr)
{
    bool ok = false;
    const int value = csv_getOneFileSequence(sourceFile, sequNr).toInt(&ok, 10);
    return ok ? value : 0;
}

int32_t csv_getEntryAsLong(QByteArray sourceFile, uint32_t sequNr)
{
    return csv_getEntryAsInt(sourceFile, sequNr);
}

uint8_t csv_getEntryAsUshort(QByteArray sourceFile, uint32_t sequNr)
{
    bool ok = false;
    const ushort value = csv_getOneFileSequence(sourceFile, sequNr).toUShort(&ok, 10);
    return ok ? uint8_t(value & 0xFF) : 0;
}

uint16_t csv_getEntryAsUint(QByteArray sourceFile, uint32_t sequNr)
{
    return uint16_t(csv_getEntryAsUlong(sourceFile, sequNr) & 0xFFFF);
}

uint32_t csv_getEntryAsUlong(QByteArray sourceFile, uint32_t sequNr)
{
    bool ok = false;
    const uint value = csv_getOneFileSequence(sourceFile, sequNr).toUInt(&ok, 10);
    return ok ? value : 0;
}

uint64_t csv_getEntryAs2Ulong(QByteArray sourceFile, uint32_t sequNr)
{
    bool ok = false;
    const qulonglong value = csv_getOneFileSequence(sourceFile, sequNr).toULongLong(&ok, 10);
    return ok ? value : 0;
}

QString csv_getEntryAsString(QByteArray sourceFile, uint32_t sequNr)
{
    const QByteArray entry = csv_getOneFileSequence(sourceFile, sequNr);
    return QString::fromUtf8(
        entry.constData(), int(qstrnlen(entry.constData(), uint(entry.size()))));
}
