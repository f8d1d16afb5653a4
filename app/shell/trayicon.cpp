#include "trayicon.h"

#include "appicon.h"
#include "desktoptext.h"
#include "features/orders/ordertexts.h"

#include <QMenu>
#include <QSystemTrayIcon>

using namespace Qt::StringLiterals;

namespace {

QString plainToolTip(const QString &text)
{
    // Tray hosts render a tooltip that looks like markup as rich text
    // (StatusNotifierItem hosts such as Plasma, and Qt's own tooltip where
    // no such host runs), tags, links and images included. A text with
    // markup characters therefore goes as rich text that shows it as written.
    if (!text.contains(u'<') && !text.contains(u'>') && !text.contains(u'&'))
        return text;
    return u"<p style=\"white-space:pre-wrap\">"_s + text.toHtmlEscaped() + u"</p>"_s;
}

} // namespace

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
    m_count = label;
    update();
}

void TrayIcon::setOffline(bool offline)
{
    if (m_offline == offline)
        return;
    m_offline = offline;
    update();
}

void TrayIcon::update()
{
    m_tray->setIcon(AppIcon::withCount(m_count, m_offline));
    QStringList lines{m_title};
    if (m_offline)
        lines.append(OrderTexts::offline());
    if (!m_count.isEmpty())
        lines.append(m_count + OrderTexts::waitingSuffix());
    m_tray->setToolTip(plainToolTip(DesktopText::withoutControls(lines.join(u'\n'))));
}

QString TrayIcon::toolTip() const
{
    return m_tray->toolTip();
}

QIcon TrayIcon::icon() const
{
    return m_tray->icon();
}
