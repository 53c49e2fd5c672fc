// The screen's read-only diagnostic console: black background, blue text,
// never more than the last 100 lines.
#ifndef CONSOLE_H
#define CONSOLE_H

#include <QPlainTextEdit>

class QPainter;

class Console : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit Console(QWidget* parent = nullptr);

    void putText(QString text);
    void putData(const QByteArray& data);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static void paintBackgroundOf(QPainter& painter, const QRect& rect, QWidget* widget);
};

#endif // CONSOLE_H
