import QtQuick
import QtQuick.Templates as T
import Tavrin

// Where the keyboard is: an outline around the control it is put in, shown
// while that control has the focus from the keyboard.
Rectangle {
    property T.Control control: parent as T.Control

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -4
    visible: control ? control.visualFocus : false
    radius: 12
    color: "transparent"
    border.color: Theme.accent
    border.width: 2
}
