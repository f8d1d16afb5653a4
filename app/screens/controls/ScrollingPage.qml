import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavrin
import "pagecolumn.js" as PageColumn

// A page that scrolls as a whole: its content is one column, centred, at
// most 900 wide with 20 of margin around it. Tab keeps the focused control
// in sight.
Flickable {
    id: page

    default property alias content: column.data
    readonly property real columnWidth: PageColumn.width(width)
    // Room above the column for what the frame lays over the page's top.
    property real topInset: 0

    contentHeight: column.implicitHeight + 40
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.vertical: PageScrollBar {
        objectName: "pageScrollBar"
    }

    RevealFocus {
        flickable: page
    }

    TopInset {
        flickable: page
        inset: page.topInset
    }

    ColumnLayout {
        id: column

        x: (page.width - width) / 2
        y: 20
        width: page.columnWidth
        spacing: 12
    }
}
