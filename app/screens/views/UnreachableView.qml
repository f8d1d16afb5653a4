import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavrin
import Tavrin.Core

// Start-up could not reach the server: why, where, and the two ways on.
Entry {
    PlainLabel {
        objectName: "message"
        Layout.fillWidth: true
        text: Store.unreachableMessage
        color: Theme.danger
        wrapMode: Text.Wrap
    }

    PlainLabel {
        objectName: "serverText"
        Layout.maximumWidth: parent.width
        LayoutMirroring.enabled: false
        horizontalAlignment: Text.AlignLeft
        text: Store.serverText
        color: Theme.muted
        wrapMode: Text.WrapAnywhere
    }

    RowLayout {
        spacing: 8
        Pill {
            text: "تلاش دوباره"
            kind: ButtonKind.Primary
            focus: true
            onClicked: Store.connect()
        }
        Pill {
            text: "تغییر نشانی سرور"
            kind: ButtonKind.Quiet
            onClicked: Store.changeServer()
        }
    }
}
