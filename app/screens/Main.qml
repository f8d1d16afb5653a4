import QtQuick
import Tavrin

// The one window of the panel; the shell sets its title.
Window {
    id: window
    objectName: "main"
    width: 980
    height: 780
    minimumWidth: 640
    minimumHeight: 520
    visible: true
    color: Theme.bg
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    RootView {
        objectName: "root"
        anchors.fill: parent
        focus: true
    }
}
