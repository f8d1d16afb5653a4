import QtQuick
import QtQuick.Controls.Basic
import Tavrin

// A small accent-coloured tag.
PlainLabel {
    leftPadding: 10
    rightPadding: 10
    topPadding: 3
    bottomPadding: 3
    color: Theme.accentText
    font.pixelSize: Theme.caption
    font.weight: Font.Medium
    background: Rectangle {
        radius: 6
        color: Theme.accentSoft
    }
}
