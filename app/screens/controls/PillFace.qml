import QtQuick
import Tavrin
import Tavrin.Core

// The face of the panel's button: a rounded, outlined shape in the colours of
// its ButtonKind, and the ring that shows where the keyboard is.
Rectangle {
    id: face

    property int kind: ButtonKind.Quiet
    property bool focusShown: false
    readonly property color textColor: {
        switch (kind) {
        case ButtonKind.Primary:
            return Theme.onAccent;
        case ButtonKind.Danger:
            return Theme.danger;
        case ButtonKind.Selected:
            return Theme.bg;
        default:
            return Theme.ink;
        }
    }

    implicitHeight: 34
    radius: 9
    color: kind === ButtonKind.Primary ? Theme.accent : kind === ButtonKind.Selected ? Theme.ink : Theme.surface
    border.color: {
        switch (kind) {
        case ButtonKind.Primary:
            return Theme.accent;
        case ButtonKind.Danger:
            return Theme.danger;
        case ButtonKind.Quiet:
            return Theme.border;
        default:
            return Theme.ink;
        }
    }
    border.width: kind === ButtonKind.Quiet ? 1 : 1.5

    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        anchors.margins: -4
        visible: face.focusShown
        radius: 12
        color: "transparent"
        border.color: Theme.accent
        border.width: 2
    }
}
