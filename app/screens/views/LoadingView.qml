import QtQuick
import QtQuick.Controls.Basic
import Tavrin

// Start-up: a spinner in the middle of the window, nothing else.
Item {
    BusyIndicator {
        anchors.centerIn: parent
        objectName: "spinner"
        running: true
        palette.dark: Theme.muted
    }
}
