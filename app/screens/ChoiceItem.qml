import QtQuick
import QtQuick.Controls.Basic
import Tavrin

// One choice in the list of a combo box (`box`), as the Basic style draws
// it, which assistive technology can press as well as click.
ItemDelegate {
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
    Accessible.onPressAction: if (enabled) clicked()
}
