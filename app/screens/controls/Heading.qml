import QtQuick
import QtQuick.Controls.Basic
import Tavrin

// The title of a section, announced as a heading.
Item {
    id: heading

    property alias text: label.text

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    // A text item itself is always announced as plain text.
    Accessible.role: Accessible.Heading
    Accessible.name: text

    PlainLabel {
        id: label
        width: heading.width
        topPadding: 10
        color: Theme.ink
        font.pixelSize: Theme.title3
        font.bold: true
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }
}
