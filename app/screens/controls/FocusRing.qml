import QtQuick
import Tavrin

// Where the keyboard is: an outline around the control it is put in, shown
// while that control has the focus from the keyboard.
Rectangle {
    property Item control: parent

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -4
    visible: control ? control.visualFocus === true : false
    radius: 12
    color: "transparent"
    border.color: Theme.accent
    border.width: 2
}
