// The frames the simulated link puts on the wire, written as console lines
// ("TX 02 30 07 00 35"): start byte, command, sequence number, payload length,
// payload, XOR check byte.
#ifndef DC_FRAMES_H
#define DC_FRAMES_H

#include <QByteArray>
#include <QString>

namespace dcframes {

enum Command : quint8 {
    TestRequest = 0x10,
    TestAnswer = 0x11,
    DataRequest = 0x30,
    DataAnswer = 0x31,
};

// First payload byte of a data answer whose data the DC could not supply.
constexpr quint8 NotReady = 0xE1;

QByteArray frame(Command command, quint8 sequence, const QByteArray& payload = {});

QString sentLine(const QByteArray& frame);
QString receivedLine(const QByteArray& frame);

// What the DC reports in each data answer; the sequence keeps the frames of
// consecutive cycles apart.
QByteArray dataPayload(quint8 sequence);

} // namespace dcframes

#endif
