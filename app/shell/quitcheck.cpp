/*
 * Approves a quit request at once when the menu has no unsaved edits, and otherwise asks first,
 * with the answer arriving through a callback and approval leaving as a signal.
 */
#include "quitcheck.h"

#include "session/store.h"

#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

QuitCheck::QuitCheck(const Store &store, Ask ask, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_ask(ask ? std::move(ask) : Ask(&QuitCheck::askWithMessageBox))
{
}

void QuitCheck::requestQuit()
{
    if (!m_store.menu()->dirty()) {
        Q_EMIT quitApproved();
        return;
    }
    // A request made while the question is open is dropped, so a custom ask must call back
    // eventually, or later requests stay ignored while the menu is dirty.
    if (m_asking)
        return;
    m_asking = true;
    m_ask([this](bool quit) {
        m_asking = false;
        if (quit)
            Q_EMIT quitApproved();
    });
}

void QuitCheck::askWithMessageBox(std::function<void(bool quit)> answer)
{
    auto *box = new QMessageBox(
        QMessageBox::Warning, u"پنل کسب‌وکار"_s,
        u"تغییرهای منو ذخیره نشده‌اند. بدون ذخیره خارج می‌شوی؟"_s);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setLayoutDirection(Qt::RightToLeft);
    QPushButton *stay = box->addButton(u"ماندن"_s, QMessageBox::RejectRole);
    box->addButton(u"خروج بدون ذخیره"_s, QMessageBox::DestructiveRole);
    box->setDefaultButton(stay);
    box->setEscapeButton(stay);
    // Escape counts as a click on the stay button, so it answers false.
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, stay, answer] { answer(box->clickedButton() != stay); });
    box->open();
}
