import QtQuick
import Tavrin

// The rounded border of the panel's text fields: thicker and in the accent
// colour while the field has the focus.
Rectangle {
    property bool focused: false

    radius: 7
    color: Theme.surface
    border.color: focused ? Theme.accent : Theme.border
    border.width: focused ? 2 : 1
}
