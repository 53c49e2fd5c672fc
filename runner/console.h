// The screen's read-only diagnostic console: black background, blue text,
// never more than the last 100 lines.
#ifndef CONSOLE_H
#define CONSOLE_H

#include <QPlainTextEdit>

class Console : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit Console(QWidget* parent = nullptr);

    void putText(QString text);
    void putData(const QByteArray& data);
};

#endif // CONSOLE_H
