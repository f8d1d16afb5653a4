import QtQuick
import QtQuick.Controls.Basic

// A button its user draws, pressable by a screen reader: its press is one
// click, as on the panel's other buttons.
AbstractButton {
    Accessible.onPressAction: if (enabled)
        clicked()
}
