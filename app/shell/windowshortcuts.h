#pragma once

#include <QObject>

#include <functional>

class QWindow;

// The window's own keys, Ctrl+Q to quit and Ctrl+W to close the window,
// whatever control has the focus. A QShortcut made for a Qt Quick window
// never fires under QApplication, whose shortcut rules know only widgets,
// so the keys are read off the window's events before its controls see them.
class WindowShortcuts : public QObject {
    Q_OBJECT

public:
    WindowShortcuts(QWindow &window, std::function<void()> quit, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWindow &m_window;
    std::function<void()> m_quit;
};
