// The CSV reader. Entries are numbered across lines; comma, semicolon and
// line feed all end an entry, and there is no quoting.
#include "datei.h"

#include <algorithm>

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
    // Only the first 200 separators count, so entries 0 to 199 are readable.
    if (sourceFile.size() < 10 || sequNr >= maxSeparators)
        return {};

    // Scanning stops at the separator that ends the entry asked for.
    const char* const text = sourceFile.constData();
    const char* const end = text + sourceFile.size();
    const char* begin = text;
    for (uint32_t entry = 0;; ++entry) {
        const char* const separator = std::find_if(begin, end, isSeparator);
        if (separator == end)
            return {}; // only an entry followed by a separator can be read
        if (entry == sequNr)
            return sourceFile.mid(int(begin - text), int(separator - begin));
        begin = separator + 1;
    }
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
