import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Tavrin
import Tavrin.Core

// The panel's yes/no question: open while `shown`, answered once per
// opening. "ادامه" answers true; "انصراف", Escape or any other way of
// closing it answers false.
Dialog {
    id: dialog

    property bool shown: false
    property string message
    property bool settled: false

    signal answered(bool proceed)

    function answer(proceed) {
        if (settled)
            return;
        settled = true;
        close();
        answered(proceed);
    }

    title: "پنل کسب‌وکار"
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(400, parent ? parent.width - 48 : 400)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 20
    topPadding: 12
    palette.windowText: Theme.ink
    background: Rectangle {
        radius: 12
        color: Theme.surface
        border.color: Theme.border
    }
    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.35)
    }

    onShownChanged: shown ? open() : close()
    Component.onCompleted: {
        if (shown)
            open();
    }
    onAboutToShow: settled = false
    onClosed: answer(false)

    header: PlainLabel {
        topPadding: 20
        leftPadding: 20
        rightPadding: 20
        text: dialog.title
        color: Theme.ink
        font.pixelSize: Theme.title3
        font.bold: true
    }

    contentItem: PlainLabel {
        text: dialog.message
        color: Theme.ink
        wrapMode: Text.Wrap
    }

    footer: Item {
        implicitHeight: buttons.implicitHeight + 20
        RowLayout {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.top: parent.top
            spacing: 8
            Pill {
                text: "ادامه"
                kind: ButtonKind.Danger
                onClicked: dialog.answer(true)
            }
            Pill {
                text: "انصراف"
                kind: ButtonKind.Quiet
                focus: true
                onClicked: dialog.answer(false)
            }
        }
    }
}
