import QtQuick
import Tavrin
import Tavrin.Core

// The panel's button as Pill draws it, made of Qt Quick items alone (see
// ServerView). It clicks on a tap, on Space released, on Return or Enter, and
// on a screen reader's press; a disabled button keeps its colours at half
// opacity.
Item {
    id: control

    property string text
    property int kind: ButtonKind.Quiet
    property alias background: face
    readonly property bool down: tap.pressed || spaceHeld
    readonly property bool visualFocus: activeFocus && FocusReason.fromKeyboard
    property bool spaceHeld: false

    signal clicked

    implicitWidth: label.implicitWidth + label.anchors.leftMargin + label.anchors.rightMargin
    implicitHeight: Math.max(face.implicitHeight, label.implicitHeight + label.anchors.topMargin + label.anchors.bottomMargin)
    activeFocusOnTab: true
    opacity: !enabled ? 0.5 : down ? 0.7 : 1
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.focusable: true
    // A screen reader's press is one click.
    Accessible.onPressAction: if (enabled)
        clicked()

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space && !event.isAutoRepeat) {
            spaceHeld = true;
            event.accepted = true;
        }
    }
    Keys.onReleased: event => {
        if (event.key === Qt.Key_Space && !event.isAutoRepeat && spaceHeld) {
            spaceHeld = false;
            event.accepted = true;
            clicked();
        }
    }
    onActiveFocusChanged: if (!activeFocus)
        spaceHeld = false

    PillFace {
        id: face
        anchors.fill: parent
        kind: control.kind
        focusShown: control.visualFocus
    }

    Text {
        id: label
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.topMargin: 6
        anchors.bottomMargin: 6
        text: control.text
        textFormat: Text.PlainText
        font.weight: Font.Medium
        color: face.textColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    TapHandler {
        id: tap
        onTapped: control.clicked()
    }
}
