import QtQuick
import QtQuick.Controls.Basic

// An entry of a menu, pressable by a screen reader: its press is one click,
// which triggers it.
MenuItem {
    Accessible.onPressAction: if (enabled)
        clicked()
}
