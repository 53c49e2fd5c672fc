#include "console.h"

#include <QScrollBar>

Console::Console(QWidget* parent)
    : QPlainTextEdit(parent)
{
    // The plug-in talks without pause; the oldest lines go so memory stays flat.
    document()->setMaximumBlockCount(100);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::black);
    p.setColor(QPalette::Text, Qt::blue);
    setPalette(p);
}

void Console::putText(QString text)
{
    insertPlainText(text);
    insertPlainText(QStringLiteral("\n"));
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}

void Console::putData(const QByteArray& data)
{
    // Only the text up to the first zero byte.
    putText(QString::fromUtf8(data.constData()));
}
