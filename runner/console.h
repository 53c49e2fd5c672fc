// The screen's read-only diagnostic console: black background, blue text,
// never more than the last 100 lines, each cut to a bounded length. Traffic
// always goes to the end, wherever the operator left the cursor.
#ifndef CONSOLE_H
#define CONSOLE_H

#include <QPlainTextEdit>

class QPainter;

class Console : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit Console(QWidget* parent = nullptr);

    static constexpr int maxLines = 100;
    // Far above any real traffic line; what is longer ends in "…".
    static constexpr int maxLineLength = 1024;

    void putText(QString text);
    void putData(const QByteArray& data);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static void paintBackgroundOf(QPainter& painter, const QRect& rect, QWidget* widget);
    static QString bounded(const QString& text);
    void appendAtEnd(const QString& lines);
    void dropOldestLines();
    bool scrollUpBy(int newLines, const QSizeF& sizeBefore, qreal lastHeightBefore);
    void showEnd();

    // Text went in while the console was hidden and the view knows nothing of it.
    bool viewBehind = false;
};

#endif // CONSOLE_H
