import QtQuick
import QtQuick.Controls.Basic
import Tavrin
import Tavrin.Core

// The panel's button: a label on a rounded, outlined shape in one of the
// kinds of ButtonKind. A disabled button keeps its colours at half opacity.
Button {
    id: control

    property int kind: ButtonKind.Quiet
    readonly property alias textColor: face.textColor

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 14
    rightPadding: 14
    topPadding: 6
    bottomPadding: 6
    font.weight: Font.Medium
    opacity: !enabled ? 0.5 : down ? 0.7 : 1
    Accessible.name: text
    // A screen reader's press is one click.
    Accessible.onPressAction: if (enabled)
        clicked()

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

    background: PillFace {
        id: face
        kind: control.kind
        focusShown: control.visualFocus
    }
}
