import QtQuick
import QtQuick.Controls.Basic
import Tavrin

// A text field for Latin script (addresses, usernames, passwords): laid out
// left to right inside the right-to-left screens, with a rounded border.
TextField {
    id: field

    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true
    horizontalAlignment: TextInput.AlignLeft
    implicitHeight: 34
    leftPadding: 10
    rightPadding: 10
    color: Theme.ink
    placeholderTextColor: Theme.muted
    selectionColor: Theme.accent
    selectedTextColor: Theme.onAccent
    selectByMouse: true

    background: FieldFrame {
        focused: field.activeFocus
    }
}
