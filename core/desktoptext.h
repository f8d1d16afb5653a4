#pragma once

// Texts handed to the desktop (the notification service, the tray) travel as
// C strings over D-Bus and end up in other programs: a NUL in an item's name
// cut a notification there, with the rest of the items and the total, and
// other control characters are drawn by each desktop as it likes. They are
// replaced once, where a text leaves the panel.

#include <QString>

namespace DesktopText {

// `text` with each control character (Unicode category Cc) but the line
// break replaced: white-space ones (tab, carriage return) by a space, the
// others by U+FFFD, which shows that something was there. Everything else is
// kept as it is.
inline QString withoutControls(QString text)
{
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control && c != u'\n')
            c = c.isSpace() ? QChar(u' ') : QChar(QChar::ReplacementCharacter);
    }
    return text;
}

} // namespace DesktopText
