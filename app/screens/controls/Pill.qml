import QtQuick
import QtQuick.Controls.Basic
import Tavrin
import Tavrin.Core

// The panel's button: a label on a rounded, outlined shape in one of the
// kinds of ButtonKind. A disabled button keeps its colours at half opacity.
Button {
    id: control

    property int kind: ButtonKind.Quiet

    readonly property color fillColor: kind === ButtonKind.Primary ? Theme.accent
                                     : kind === ButtonKind.Selected ? Theme.ink : Theme.surface
    readonly property color textColor: {
        switch (kind) {
        case ButtonKind.Primary:
            return Theme.onAccent;
        case ButtonKind.Danger:
            return Theme.danger;
        case ButtonKind.Selected:
            return Theme.bg;
        default:
            return Theme.ink;
        }
    }
    readonly property color lineColor: {
        switch (kind) {
        case ButtonKind.Primary:
            return Theme.accent;
        case ButtonKind.Danger:
            return Theme.danger;
        case ButtonKind.Quiet:
            return Theme.border;
        default:
            return Theme.ink;
        }
    }
    readonly property real lineWidth: kind === ButtonKind.Quiet ? 1 : 1.5

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 14
    rightPadding: 14
    topPadding: 6
    bottomPadding: 6
    font.weight: Font.Medium
    opacity: !enabled ? 0.5 : down ? 0.7 : 1
    Accessible.name: text
    // A screen reader's press is one click.
    Accessible.onPressAction: if (enabled) clicked()

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.textColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        implicitHeight: 34
        radius: 9
        color: control.fillColor
        border.color: control.lineColor
        border.width: control.lineWidth

        // Where the keyboard is.
        Rectangle {
            objectName: "focusRing"
            anchors.fill: parent
            anchors.margins: -4
            visible: control.visualFocus
            radius: 12
            color: "transparent"
            border.color: Theme.accent
            border.width: 2
        }
    }
}
