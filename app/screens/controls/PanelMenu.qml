import QtQuick
import QtQuick.Controls.Basic
import Tavrin
import Tavrin.Core

// The window's menu (⋮) in the workspace header: close the window, quit the
// panel, sign out. Closing leaves the panel watching; quitting and signing
// out go through the store, which asks first where something would be lost.
Pill {
    id: button

    objectName: "panelMenuButton"
    kind: ButtonKind.Quiet
    text: "⋮"
    font.weight: Font.Black
    Accessible.name: "منوی پنل"
    Accessible.description: "بستن پنجره، خروج از پنل، خروج از حساب"
    onClicked: menu.open()

    // One entry of the menu in the panel's colours, pressable by assistive
    // technology as well as by the mouse and the keys.
    component Entry: MenuEntry {
        id: entry

        Accessible.name: text
        contentItem: PlainLabel {
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            color: Theme.ink
            text: entry.text
        }
        background: Rectangle {
            implicitWidth: 180
            implicitHeight: 36
            radius: 6
            color: entry.down ? Theme.border : entry.highlighted ? Theme.accentSoft : "transparent"
        }
    }

    Menu {
        id: menu

        objectName: "panelMenu"
        y: button.height + 4
        x: button.mirrored ? 0 : button.width - width
        padding: 4
        palette.window: Theme.surface
        palette.windowText: Theme.ink
        palette.dark: Theme.border
        palette.shadow: Theme.ink

        Entry {
            objectName: "closeWindowItem"
            text: "بستن پنجره"
            onTriggered: button.Window.window.close()
        }
        Entry {
            objectName: "quitItem"
            text: "خروج از پنل"
            onTriggered: Store.requestQuit()
        }
        Entry {
            objectName: "signOutItem"
            text: "خروج از حساب"
            onTriggered: Store.requestSignOut()
        }
    }
}
