// The port settings record: what Connect stores in ../comport.csv and the
// first bring-up step reads back. One record, Latin-1, no line end:
// "s,5,115200,<port name>,<selector index>,". The link settings that are fixed
// in the code live here too.
#ifndef PORT_SETTINGS_H
#define PORT_SETTINGS_H

#include <QByteArray>
#include <QString>
#include <functional>

// The baud rate is fixed; only the port comes from the operator or the file.
constexpr int portSettingsBaudNr = 5;
constexpr char portSettingsBaudText[] = "115200";
constexpr char portSettingsDefaultPort[] = "ttymxc2";
// Relative to the working directory.
constexpr char portSettingsFileName[] = "../comport.csv";
// The plug-in opens the stored port as /dev/<port name>.
constexpr char portSettingsDeviceFolder[] = "/dev";
// A record is about 20 bytes; a larger file holds no record of ours.
constexpr int portSettingsMaxFileSize = 4096;
// Linux serial device names are short ("ttymxc2", "ttyUSB0").
constexpr int portSettingsMaxPortNameLength = 64;

struct PortSettings
{
    int baudNr;
    QString baudText;
    QString portName;
    int selectorIndex;
};

// The record Connect stores for this choice.
QByteArray portSettings_toRecord(const QString& portName, int selectorIndex);

// True when the stored record can be used; otherwise *whyNot says why (one
// short text for the log line) and *settings is left as it was.
// Usable means: the baud entries are the fixed setting (5, "115200") and the
// port name passes portSettings_isPortName and, in deviceFolder,
// portSettings_mayBeSerialDevice. The marker and the index are taken as they
// come (the index as the CSV reader gives it, 0 when unreadable).
bool portSettings_fromRecord(const QByteArray& record, PortSettings* settings, QString* whyNot,
    const QString& deviceFolder = QString::fromLatin1(portSettingsDeviceFolder));

// A plausible device name, as listed under /dev: 1 to 64 ASCII letters,
// digits, '.', '_' and '-', beginning with a letter or digit. So no blanks,
// no control characters (an editor's CR), no path ('/'), no CSV separators.
// Otherwise *whyNot says why.
bool portSettings_isPortName(const QString& portName, QString* whyNot);

// False when <deviceFolder>/<port name> exists (links followed, such as the
// ones udev makes) and is no serial port; *whyNot then says why. A serial
// port is what the port selector lists: a tty with a driver's device behind
// it in sysfs (<sysfsRoot>/dev/char/<major>:<minor>/device), or one of the
// few drivers listed without one (rfcomm, tnt, ttyGS); an 8250 port
// (ttyS<n>) only when the serial core found a UART there (its "type" is
// not 0, PORT_UNKNOWN), as the kernel lists ports it never found. So the console,
// tty<N>, /dev/tty, ptmx and pseudo-terminals are refused, like a watchdog, a
// disk or /dev/null. The device is never opened (opening a watchdog arms
// it). A name with no device yet passes: an adapter plugged in later is
// opened then.
bool portSettings_mayBeSerialDevice(const QString& deviceFolder, const QString& portName,
    QString* whyNot, const QString& sysfsRoot = QStringLiteral("/sys"));

// Replaces the file with the record, atomically and durably: the file holds
// the old record or the new one at every instant, a power cut included. True
// when the new record is in place; *whyNot is then empty, or warns that the
// folder could not be synced (a power cut may still bring the old record
// back). False when it is not: *whyNot says why, and the old record is kept.
// A symbolic link in the file's place is refused and kept, like its target;
// one swapped in during the save is replaced, never written through.
// Temporary files that interrupted saves left are removed first.
// syncFolder, when given, is asked once the record is in place: false leaves
// the folder's sync to the save that follows at once (its sync covers this
// rename too), so a newer choice waits for one sync less.
bool portSettings_save(const QString& fileName, const QByteArray& record, QString* whyNot,
    const std::function<bool()>& syncFolder = {});

// Removes the temporary files that interrupted saves of fileName left beside
// it: regular files named "<file name>.XXXXXX" (six ASCII letters or digits),
// and nothing else. Works from the folder's descriptor, as the save does.
void portSettings_removeLeftovers(const QString& fileName);

#endif // PORT_SETTINGS_H
