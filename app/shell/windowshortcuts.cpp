#include "windowshortcuts.h"

#include <QKeyEvent>
#include <QWindow>

WindowShortcuts::WindowShortcuts(QWindow &window, std::function<void()> quit, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_quit(std::move(quit))
{
    window.installEventFilter(this);
}

bool WindowShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_window)
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Desktops whose key scheme has no quit key (the Windows scheme of some
    // platform themes) still get Ctrl+Q, as the window's menu says.
    const bool quit = key->matches(QKeySequence::Quit) ||
                      key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Q);
    const bool close = key->matches(QKeySequence::Close) ||
                       key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_W);
    if (!quit && !close)
        return false;
    // The override is claimed so that no control takes the keys for itself;
    // the command runs on the key press that follows.
    event->accept();
    if (type == QEvent::KeyPress && !key->isAutoRepeat()) {
        if (quit)
            m_quit();
        else
            m_window.close();
    }
    return true;
}
