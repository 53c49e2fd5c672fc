// The port settings record check. Any bytes as a record: an accepted one holds
// the fixed baud setting and a plausible port name in its own entries 1, 2
// and 3 (the text between the right separators, by the CSV model), and the
// record written for those settings is accepted with the same settings. A fuzzed port name:
// the name check agrees with a pattern of device names, and the record
// written for an accepted name gives the name and the index back.
#include "csv_model.h"
#include "fuzz_check.h"
#include "port_settings.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

// Records are checked against an empty device folder: which names are
// devices on the fuzzing machine is no property of the check.
QString noDevices()
{
    static const QTemporaryDir folder;
    return folder.path();
}

bool looksLikeDeviceName(const QString& name)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\A[A-Za-z0-9][A-Za-z0-9._-]{0,%1}\\z").arg(portSettingsMaxPortNameLength - 1));
    return pattern.match(name).hasMatch();
}

bool sameSettings(const PortSettings& a, const PortSettings& b)
{
    return a.baudNr == b.baudNr && a.baudText == b.baudText && a.portName == b.portName
        && a.selectorIndex == b.selectorIndex;
}

// Whether the record is accepted; a refusal always says why and leaves the
// settings as they were.
bool read(const QByteArray& record, PortSettings* settings)
{
    const PortSettings before = *settings;
    QString whyNot;
    if (!portSettings_fromRecord(record, settings, &whyNot, noDevices())) {
        FUZZ_CHECK(!whyNot.isEmpty());
        FUZZ_CHECK(sameSettings(*settings, before));
        return false;
    }
    // The settings' baud fields are filled from constants: only the record's
    // own entries show whether the check looked at them.
    const CsvModel model(record.toStdString());
    FUZZ_CHECK(model.entry(1) == "5");
    FUZZ_CHECK(model.entry(2) == "115200");
    FUZZ_CHECK(model.entry(3) == settings->portName.toLatin1().toStdString());
    FUZZ_CHECK(settings->baudNr == 5);
    FUZZ_CHECK(settings->baudText == QLatin1String("115200"));
    FUZZ_CHECK(looksLikeDeviceName(settings->portName));
    return true;
}

void checkPortName(const QString& portName, int selectorIndex)
{
    QString whyNot;
    const bool accepted = portSettings_isPortName(portName, &whyNot);
    FUZZ_CHECK(accepted == looksLikeDeviceName(portName));
    FUZZ_CHECK(accepted || !whyNot.isEmpty());

    // Connect writes only checked names; a record for any other name must
    // still read as plausible settings, or not at all.
    PortSettings settings { -1, QString(), QString(), -1 };
    const bool recordAccepted = read(portSettings_toRecord(portName, selectorIndex), &settings);
    if (accepted) {
        FUZZ_CHECK(recordAccepted);
        FUZZ_CHECK(settings.portName == portName);
        FUZZ_CHECK(settings.selectorIndex == selectorIndex);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const int selectorIndex = in.ConsumeIntegral<int>();
    const bool nameOnly = in.ConsumeBool();
    const std::string bytes = in.ConsumeRemainingBytesAsString();
    if (nameOnly) {
        checkPortName(QString::fromUtf8(bytes.data(), int(bytes.size())), selectorIndex);
        return 0;
    }

    PortSettings settings { -1, QString(), QString(), -1 };
    if (!read(QByteArray(bytes.data(), int(bytes.size())), &settings))
        return 0;
    PortSettings again { -1, QString(), QString(), -1 };
    FUZZ_CHECK(read(portSettings_toRecord(settings.portName, settings.selectorIndex), &again));
    FUZZ_CHECK(sameSettings(settings, again));
    return 0;
}
