#include "console.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

Console::Console(QWidget* parent)
    : QPlainTextEdit(parent)
{
    // The plug-in talks without pause; the oldest lines go so memory stays flat.
    document()->setMaximumBlockCount(maxLines);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::black);
    p.setColor(QPalette::Text, Qt::blue);
    setPalette(p);
    // The viewport paints its own background (paintEvent), so an update of
    // the text need not repaint the styled group boxes beneath it.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The same for the scroll bar, which moves with every line, and the
    // container it fills: under the window's style sheets the bar paints its
    // whole rectangle itself.
    QScrollBar* bar = verticalScrollBar();
    bar->setAttribute(Qt::WA_OpaquePaintEvent);
    bar->parentWidget()->setAttribute(Qt::WA_OpaquePaintEvent);
}

void Console::paintEvent(QPaintEvent* event)
{
    // What Qt paints behind a non-opaque viewport: the console's own
    // background (the style sheet's, drawn by the scroll area), then the
    // viewport's.
    QWidget* view = viewport();
    {
        QPainter painter(view);
        painter.translate(-view->pos());
        paintBackgroundOf(painter, event->rect().translated(view->pos()), this);
        painter.resetTransform();
        paintBackgroundOf(painter, event->rect(), view);
    }
    QPlainTextEdit::paintEvent(event);
}

void Console::paintBackgroundOf(QPainter& painter, const QRect& rect, QWidget* widget)
{
    if (widget->autoFillBackground())
        painter.fillRect(rect, widget->palette().brush(widget->backgroundRole()));
    if (widget->testAttribute(Qt::WA_StyledBackground)) {
        QStyleOption option;
        option.initFrom(widget);
        widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
    }
}

void Console::putText(QString text)
{
    // A cursor of its own at the end: a tap on the screen moves the widget's
    // cursor or selects text, and traffic must neither land there nor replace
    // the selection. One insertion is one layout pass, not two.
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    const QString lines = bounded(text) + QLatin1Char('\n');
    end.insertText(lines);
    keepShapedGlyphs(lines.count(QLatin1Char('\n')));
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}

void Console::keepShapedGlyphs(int newLines)
{
    // Qt drops a line's shaped glyphs after each paint unless its layout
    // caches them, and the whole view repaints with every line: without it
    // every visible line is shaped again on each update. The cache goes with
    // its block when the line limit drops the block. Long lines (dumps, not
    // the steady traffic) are left out, as their glyphs would cost megabytes;
    // so is the empty last block, which the next text fills.
    for (QTextBlock block = document()->lastBlock().previous(); block.isValid() && newLines-- > 0;
         block = block.previous())
        block.layout()->setCacheEnabled(block.length() <= maxCachedLineLength);
}

QString Console::bounded(const QString& text)
{
    if (text.size() <= maxLineLength)
        return text;
    // Lines the console would drop at once are not even cut.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > maxLines)
        lines.erase(lines.begin(), lines.end() - maxLines);
    for (QString& line : lines) {
        if (line.size() > maxLineLength) {
            line.truncate(maxLineLength);
            line += QChar(0x2026);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

void Console::putData(const QByteArray& data)
{
    // Only the text up to the first zero byte.
    putText(QString::fromUtf8(data.constData()));
}
