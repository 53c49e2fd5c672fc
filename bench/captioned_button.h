// The runner's push buttons are found by their captions, as a user finds them.
#ifndef CAPTIONED_BUTTON_H
#define CAPTIONED_BUTTON_H

#include <QPushButton>
#include <QWidget>

inline QPushButton* captionedButton(QWidget* window, const QString& caption)
{
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == caption)
            return button;
    return nullptr;
}

#endif // CAPTIONED_BUTTON_H
