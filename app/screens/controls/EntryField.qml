import QtQuick
import Tavrin

// A text field for Latin script, as LatinField but made of Qt Quick items
// alone (see ServerView): laid out left to right inside the right-to-left
// screens, with a rounded border and a placeholder.
TextInput {
    id: field

    property string placeholderText
    property alias background: frame
    // As LatinField: 34 high, the text centred in it.
    readonly property real fieldHeight: 34

    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true
    horizontalAlignment: TextInput.AlignLeft
    verticalAlignment: TextInput.AlignVCenter
    leftPadding: 10
    rightPadding: 10
    topPadding: Math.max(0, (fieldHeight - contentHeight) / 2)
    bottomPadding: topPadding
    activeFocusOnTab: true
    color: Theme.ink
    selectionColor: Theme.accent
    selectedTextColor: Theme.onAccent
    selectByMouse: true

    FieldFrame {
        id: frame
        z: -1
        anchors.fill: parent
        focused: field.activeFocus
    }

    Text {
        id: placeholder
        x: field.leftPadding
        y: field.topPadding
        width: field.width - field.leftPadding - field.rightPadding
        height: field.height - field.topPadding - field.bottomPadding
        visible: !field.length && !field.preeditText
        text: field.placeholderText
        textFormat: Text.PlainText
        font: field.font
        color: Theme.muted
        verticalAlignment: field.verticalAlignment
        elide: Text.ElideRight
    }
}
