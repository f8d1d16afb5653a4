import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Tavrin
import Tavrin.Core

// The reason for the customer when an order is rejected or cancelled. One
// instance lives in the window; it opens itself while the store holds a
// reason request and closes when the request is gone.
Dialog {
    id: sheet
    objectName: "reasonSheet"

    readonly property var request: Store.orders.reasonRequest
    readonly property bool requested: request.present

    // Closes the sheet through the store and sends the trimmed reason; a
    // blank reason sends nothing.
    function send() {
        if (Store.orders.canSendReason(field.text))
            Store.orders.sendReason(field.text);
    }

    function follow() {
        // Read from the request itself: `requested` may not be updated yet.
        if (request.present) {
            field.clear();
            open();
            field.forceActiveFocus();
        } else {
            close();
        }
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: 420
    modal: true
    padding: 20
    closePolicy: Popup.CloseOnEscape
    locale: Qt.locale("fa_IR") // qmllint disable type

    onRequestChanged: follow()
    Component.onCompleted: follow()
    // Escape drops the request; nothing is sent.
    onRejected: Store.orders.dismissReason()

    background: Rectangle {
        color: Theme.bg
        radius: 12
        border.color: Theme.border
        border.width: 1
    }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        spacing: 12

        PlainLabel {
            objectName: "reasonTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            font.pixelSize: Theme.title3
            font.bold: true
            color: Theme.ink
            text: sheet.requested ? sheet.request.label + " سفارش " + sheet.request.orderNumber : ""
            Accessible.role: Accessible.Heading
        }

        PlainLabel {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            color: Theme.ink
            text: "دلیل را برای مشتری بنویس:"
        }

        TextField {
            id: field
            objectName: "reasonField"
            Layout.fillWidth: true
            placeholderText: "دلیل"
            placeholderTextColor: Theme.muted
            color: Theme.ink
            horizontalAlignment: Text.AlignLeft
            Accessible.name: "دلیل"
            background: Rectangle {
                implicitHeight: 34
                radius: 6
                color: Theme.surface
                border.color: field.activeFocus ? Theme.accent : Theme.border
                border.width: field.activeFocus ? 2 : 1
            }
            onTextChanged: {
                const limited = Store.orders.limitReason(text);
                if (limited !== text)
                    text = limited;
            }
            onAccepted: sheet.send()
        }

        RowLayout {
            spacing: 8

            Pill {
                objectName: "reasonConfirm"
                kind: ButtonKind.Danger
                text: sheet.requested ? sheet.request.label : ""
                enabled: Store.orders.canSendReason(field.text)
                onClicked: sheet.send()
            }
            Pill {
                objectName: "reasonCancel"
                kind: ButtonKind.Quiet
                text: "انصراف"
                onClicked: Store.orders.dismissReason()
            }
        }
    }
}
