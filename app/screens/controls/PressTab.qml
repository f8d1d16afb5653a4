import QtQuick
import QtQuick.Controls.Basic

// A page tab its user draws, pressable by a screen reader: its press is one
// click.
TabButton {
    Accessible.onPressAction: if (enabled)
        clicked()
}
