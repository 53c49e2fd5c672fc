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
    // Lines up to this length keep their shaped glyphs between paints.
    static constexpr int maxCachedLineLength = 128;

    void putText(QString text);
    void putData(const QByteArray& data);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static void paintBackgroundOf(QPainter& painter, const QRect& rect, QWidget* widget);
    void keepShapedGlyphs(int newLines);
    static QString bounded(const QString& text);
};

#endif // CONSOLE_H
