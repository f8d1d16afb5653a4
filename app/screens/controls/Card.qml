import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavrin

// A rounded card around its content, which is laid out in a column from the
// leading edge; `highlight` outlines it in the warning colour.
Pane {
    id: card

    property bool highlight: false
    default property alias content: body.data

    padding: 14
    contentItem: ColumnLayout {
        id: body
        spacing: 8
    }
    background: Rectangle {
        radius: 12
        color: Theme.surface
        border.color: card.highlight ? Theme.warning : Theme.border
        border.width: card.highlight ? 2 : 1
    }
}
