import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavrin

// A page that scrolls as a whole: its content is one column, centred, at
// most 900 wide with 20 of margin around it. Tab keeps the focused control
// in sight.
Flickable {
    id: page

    default property alias content: column.data
    readonly property real columnWidth: Math.max(0, Math.min(900, width - 40))

    contentHeight: column.implicitHeight + 40
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.vertical: PageScrollBar {
        objectName: "pageScrollBar"
    }

    RevealFocus {
        flickable: page
    }

    ColumnLayout {
        id: column

        x: (page.width - width) / 2
        y: 20
        width: page.columnWidth
        spacing: 12
    }
}
