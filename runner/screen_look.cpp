/*
 * Sets Qt's application-wide style and default font size.
 */
#include "screen_look.h"

#include <QApplication>
#include <QFont>

void screenLook_apply()
{
    QApplication::setStyle("Fusion");
    QFont font = QApplication::font();
    // Overrides any point size; family and weight stay.
    font.setPixelSize(13);
    QApplication::setFont(font);
}
