#include "trayicon.h"

#include "appicon.h"
#include "storetexts.h"

#include <QMenu>
#include <QSystemTrayIcon>

using namespace Qt::StringLiterals;

TrayIcon::TrayIcon(const QString &title, QObject *parent)
    : QObject(parent)
    , m_title(title)
    , m_tray(new QSystemTrayIcon(this))
    , m_menu(new QMenu)
{
    m_menu->setLayoutDirection(Qt::RightToLeft);
    connect(m_menu->addAction(u"نمایش پنجره"_s), &QAction::triggered, this,
            &TrayIcon::showWindowRequested);
    connect(m_menu->addAction(u"خروج"_s), &QAction::triggered, this, &TrayIcon::quitRequested);
    m_tray->setContextMenu(m_menu);
    connect(m_tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick)
                    Q_EMIT showWindowRequested();
            });
    setCount({});
    m_tray->show();
}

TrayIcon::~TrayIcon()
{
    delete m_menu;
}

void TrayIcon::setCount(const QString &label)
{
    m_tray->setIcon(AppIcon::withCount(label));
    m_tray->setToolTip(label.isEmpty() ? m_title
                                       : m_title + u"\n"_s + label + StoreTexts::waitingSuffix());
}
