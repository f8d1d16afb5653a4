import QtQuick
import QtQuick.Controls.Basic
import Tavrin

// The scroll bar of a scrolling page: always shown while the page is taller
// than its view, hidden when everything fits. The Basic style's own bar is
// shown only while it is being used.
ScrollBar {
    id: bar

    policy: size < 1 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    minimumSize: 0.08

    contentItem: Rectangle {
        implicitWidth: 6
        implicitHeight: 6
        radius: width / 2
        color: Theme.muted
        opacity: bar.pressed ? 0.9 : bar.hovered ? 0.7 : 0.5
    }
}
