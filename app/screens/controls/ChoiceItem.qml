import QtQuick
import QtQuick.Controls.Basic
import Tavrin

// One choice in the list of a combo box (`box`), which assistive technology
// can press as well as click. The chosen or pointed-at choice is drawn in the
// theme's colours: the Basic style would take them from a palette that does
// not follow the dark appearance.
ItemDelegate {
    id: choice

    required property int index
    property ComboBox box

    width: ListView.view ? ListView.view.width : implicitWidth
    text: box ? box.textAt(index) : ""
    highlighted: box ? box.highlightedIndex === index : false
    hoverEnabled: box ? box.hoverEnabled : false
    palette.text: box ? box.palette.text : palette.text
    palette.highlightedText: box ? box.palette.highlightedText : palette.highlightedText
    font.weight: box && box.currentIndex === index ? Font.DemiBold : Font.Normal
    Accessible.name: text
    Accessible.onPressAction: if (enabled)
        clicked()

    // Choices can be names from the server: plain text, cut short when long.
    contentItem: PlainLabel {
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        font: choice.font
        color: choice.highlighted ? choice.palette.highlightedText : choice.palette.text
        text: choice.text
    }

    background: Rectangle {
        implicitWidth: 100
        implicitHeight: 40
        color: choice.down ? Theme.border : choice.highlighted || choice.visualFocus ? Theme.accentSoft : "transparent"
    }
}
