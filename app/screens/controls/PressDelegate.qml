import QtQuick
import QtQuick.Templates as T

// A list entry its user draws, pressable by a screen reader: its press is
// one click.
T.ItemDelegate {
    Accessible.onPressAction: if (enabled)
        clicked()
}
