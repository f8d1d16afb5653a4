#pragma once

#include <QObject>

#include <functional>

class QWidget;
class Store;

// Asks before quitting while the menu has unsaved edits, without blocking:
// the question is a window-modal message box, and the answer arrives later.
class QuitCheck : public QObject {
    Q_OBJECT

public:
    // `ask` shows the question and calls back with true to quit; tests give
    // their own.
    using Ask = std::function<void(std::function<void(bool quit)>)>;

    explicit QuitCheck(const Store &store, Ask ask = {}, QObject *parent = nullptr);

    // Quits at once when nothing would be lost, otherwise after the user
    // chose "خروج بدون ذخیره".
    void requestQuit();

    static void askWithMessageBox(std::function<void(bool quit)> answer);

Q_SIGNALS:
    void quitApproved();

private:
    const Store &m_store;
    Ask m_ask;
    bool m_asking = false;
};
