#include "console.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTextBlock>
#include <QTextCursor>
#include <QtMath>

Console::Console(QWidget* parent)
    : QPlainTextEdit(parent)
{
    // The plug-in talks without pause; the oldest lines go (dropOldestLines)
    // so memory stays flat, and no undo history is kept.
    document()->setUndoRedoEnabled(false);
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

void Console::showEvent(QShowEvent* event)
{
    QPlainTextEdit::showEvent(event);
    if (viewBehind) {
        viewBehind = false;
        showEnd();
    }
}

void Console::putText(QString text)
{
    const QString lines = bounded(text) + QLatin1Char('\n');
    const int newLines = lines.count(QLatin1Char('\n'));
    QTextDocument* doc = document();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    QScrollBar* bar = verticalScrollBar();
    const bool shown = isVisible();
    // The steady case: a full console at its end, whose oldest lines, which
    // the new ones push out, are one line each on the screen.
    bool steady = shown && doc->blockCount() == maxLines && newLines < maxLines
        && bar->value() == bar->maximum();
    for (QTextBlock block = doc->firstBlock(); steady && block.blockNumber() < newLines;
         block = block.next())
        steady = block.lineCount() == 1;
    const QSizeF sizeBefore = layout->documentSize();
    const qreal lastHeightBefore
        = steady ? layout->blockBoundingRect(doc->lastBlock()).height() : 0;
    {
        // The view hears nothing of the edit; what it must redo follows.
        // Hidden, it redoes nothing, so a console never shown lays out no text.
        const QSignalBlocker quiet(layout);
        appendAtEnd(lines);
        dropOldestLines();
    }
    if (!shown) {
        viewBehind = true;
        return;
    }
    if (!(steady && scrollUpBy(newLines, sizeBefore, lastHeightBefore)))
        showEnd();
}

void Console::appendAtEnd(const QString& lines)
{
    // A cursor of its own at the end: a tap on the screen moves the widget's
    // cursor or selects text, and traffic must neither land there nor replace
    // the selection. Inside an edit block a cursor is placed without laying
    // its line out.
    QTextCursor end(document());
    end.beginEditBlock();
    end.setPosition(document()->characterCount() - 1);
    end.insertText(lines);
    end.endEditBlock();
}

void Console::dropOldestLines()
{
    QTextDocument* doc = document();
    const int excess = doc->blockCount() - maxLines;
    if (excess <= 0)
        return;
    // Selected by position in an edit block: a cursor moved block by block,
    // as the document's own line limit does it, lays each line out first.
    QTextCursor oldest(doc);
    oldest.beginEditBlock();
    oldest.setPosition(doc->findBlockByNumber(excess).position(), QTextCursor::KeepAnchor);
    oldest.removeSelectedText();
    oldest.endEditBlock();
}

bool Console::scrollUpBy(int newLines, const QSizeF& sizeBefore, qreal lastHeightBefore)
{
    // The view still shows the same block numbers from the top, which now
    // hold the text newLines lines further on: the end, as it should be. If
    // the lines that left the view and the new ones are one line each of
    // the same whole-pixel height, and the empty last line is as high as
    // before (it has the document's margin below it), the picture is the
    // old one moved up by those lines, with the new lines, the empty one and
    // what lies below them painted afresh.
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    const QTextBlock last = document()->lastBlock();
    QTextBlock firstNew = last;
    QTextBlock gone = firstVisibleBlock();
    const qreal height = layout->blockBoundingRect(last.previous()).height();
    if (height != qRound(height) || layout->blockBoundingRect(last).height() != lastHeightBefore)
        return false;
    for (int i = 0; i < newLines; ++i) {
        firstNew = firstNew.previous();
        gone = gone.previous();
        if (!gone.isValid() || layout->blockBoundingRect(gone).height() != height
            || layout->blockBoundingRect(firstNew).height() != height || firstNew.lineCount() != 1)
            return false;
    }
    if (layout->documentSize() != sizeBefore)
        return false;
    viewport()->scroll(0, -qRound(height) * newLines);
    QRect fresh = viewport()->rect();
    fresh.setTop(qFloor(blockBoundingGeometry(firstNew).translated(contentOffset()).top()));
    viewport()->update(fresh);
    return true;
}

void Console::showEnd()
{
    // What the view would have done on hearing of the edit: take the text's
    // size for the scroll bar, repaint, and scroll to the end.
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    emit layout->documentSizeChanged(layout->documentSize());
    viewport()->update();
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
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
