#include "dc_frames.h"

namespace dcframes {

namespace {

constexpr char StartByte = 0x02;

QString line(const char* direction, const QByteArray& frame)
{
    return QLatin1String(direction) + QLatin1Char(' ')
        + QString::fromLatin1(frame.toHex(' ').toUpper());
}

} // namespace

QByteArray frame(Command command, quint8 sequence, const QByteArray& payload)
{
    QByteArray bytes;
    bytes.append(StartByte);
    bytes.append(char(command));
    bytes.append(char(sequence));
    bytes.append(char(payload.size()));
    bytes.append(payload);
    char check = 0;
    for (const char byte : bytes)
        check ^= byte;
    bytes.append(check);
    return bytes;
}

QString sentLine(const QByteArray& frame)
{
    return line("TX", frame);
}

QString receivedLine(const QByteArray& frame)
{
    return line("RX", frame);
}

QByteArray dataPayload(quint8 sequence)
{
    // state ok, doors closed, 31 degrees, 24.0 V (tenths, little-endian), sequence
    const char payload[] = { 0x00, 0x00, 31, char(240), 0x00, char(sequence) };
    return QByteArray(payload, sizeof payload);
}

} // namespace dcframes
