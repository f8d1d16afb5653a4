import QtQuick

// The least a Qt Quick application shows: a window of the panel's size with
// one line of text.
Window {
    width: 980
    height: 780
    visible: true
    color: "white"

    Text {
        anchors.centerIn: parent
        text: "Hello"
        font.pixelSize: 16
    }
}
