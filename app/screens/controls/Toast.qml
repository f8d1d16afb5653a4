import QtQuick
import QtQuick.Controls.Basic
import Tavrin

// A short message over the bottom centre of its parent, in inverted colours,
// shown while it has text and announced when it appears. Put it in the
// window's overlay to keep it above dialogs.
Rectangle {
    id: toast

    property alias text: label.text

    anchors.bottom: parent ? parent.bottom : undefined
    anchors.bottomMargin: 16
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    width: parent ? Math.min(label.implicitWidth, parent.width - 32) : label.implicitWidth
    height: label.implicitHeight
    z: 1000
    visible: text !== ""
    radius: 9
    color: Theme.ink
    // A text item itself is always announced as plain text. A screen reader
    // speaks a notification as soon as it is shown; it passes over an alert
    // that is not a window.
    Accessible.role: Accessible.Notification
    Accessible.name: text

    PlainLabel {
        id: label
        width: toast.width
        leftPadding: 16
        rightPadding: 16
        topPadding: 10
        bottomPadding: 10
        color: Theme.bg
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        Accessible.ignored: true
    }
}
