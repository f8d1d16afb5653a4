#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

class QMenu;
class QSystemTrayIcon;

// The panel's icon in the desktop's tray: it shows the number of waiting
// orders, reopens the window on a click and offers "نمایش پنجره" and "خروج".
class TrayIcon : public QObject {
    Q_OBJECT

public:
    explicit TrayIcon(const QString &title, QObject *parent = nullptr);
    ~TrayIcon() override;

    // The waiting count as the badge shows it (Persian digits); empty hides it.
    void setCount(const QString &label);
    // The server is out of reach: the icon turns grey and the tooltip says so.
    void setOffline(bool offline);

    // As sent to the tray host: shown as written, never taken for markup.
    QString toolTip() const;
    QIcon icon() const;

Q_SIGNALS:
    void showWindowRequested();
    void quitRequested();

private:
    void update();

    QString m_title;
    QString m_count;
    bool m_offline = false;
    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_menu = nullptr;
};
