// What the CSV reader must find in a text: the text split at every
// separator, with the reader's limits on which entries are readable. The CSV
// target checks the reader against it; other targets check what they took
// from a record against it.
#ifndef CSV_MODEL_H
#define CSV_MODEL_H

#include <cstdint>
#include <string>
#include <vector>

struct CsvModel
{
    static constexpr uint32_t maxEntryNr = 200;

    std::vector<std::string> pieces; // text between separators; the last one unterminated
    size_t size = 0;

    explicit CsvModel(const std::string& text)
        : size(text.size())
    {
        pieces.emplace_back();
        for (const char c : text) {
            if (c == ',' || c == ';' || c == '\n')
                pieces.emplace_back();
            else
                pieces.back() += c;
        }
    }

    uint32_t separators() const { return uint32_t(pieces.size() - 1); }

    uint32_t entryCount() const
    {
        if (size < 2)
            return 0;
        return separators() + (pieces.back().empty() ? 0 : 1);
    }

    // Only entries ended by one of the first 200 separators are readable,
    // and only in texts of 10 bytes or more.
    std::string entry(uint32_t nr) const
    {
        if (size < 10 || nr > maxEntryNr || nr >= separators() || nr >= maxEntryNr)
            return {};
        return pieces[nr];
    }
};

#endif // CSV_MODEL_H
