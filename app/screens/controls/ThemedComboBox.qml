import QtQuick
import QtQuick.Controls.Basic
import Tavrin

// A combo box in the panel's colours. The shown choice is plain text, cut
// short with an ellipsis when there is no room for it; choices may be names
// from the server. Assistive technology opens the list with a press, and
// Escape closes it.
ComboBox {
    id: combo

    // The Basic style measures its widest choice only in a text field; the
    // shown choice here is a label, so that measure is taken here.
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, (implicitContentWidthPolicy === ComboBox.WidestText ? widestChoiceWidth : implicitContentWidth) + leftPadding + rightPadding)
    readonly property real widestChoiceWidth: {
        let widest = 0;
        for (let i = 0; model && i < count; ++i)
            widest = Math.max(widest, choiceMetrics.advanceWidth(textAt(i)));
        return Math.ceil(widest) + contentItem.leftPadding + contentItem.rightPadding;
    }
    Accessible.onPressAction: if (enabled)
        popup.open()
    delegate: Component {
        ChoiceItem {
            box: combo // qmllint disable unqualified
        }
    }
    palette.button: Theme.surface
    palette.buttonText: Theme.ink
    palette.window: Theme.surface
    palette.windowText: Theme.ink
    palette.base: Theme.surface
    palette.text: Theme.ink
    palette.highlight: Theme.accentSoft
    palette.highlightedText: Theme.ink
    palette.light: Theme.bg
    palette.mid: Theme.border
    palette.dark: Theme.muted

    contentItem: PlainLabel {
        leftPadding: 6
        rightPadding: 6
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
        color: Theme.ink
        text: combo.displayText
        // The shown choice is told by the box itself, not by its label.
        Accessible.ignored: true
    }

    background: Rectangle {
        implicitHeight: 34
        radius: 9
        color: Theme.surface
        border.color: Theme.border
        border.width: 1
        opacity: combo.pressed ? 0.7 : 1
    }

    FontMetrics {
        id: choiceMetrics
        font: combo.font
    }

    FocusRing {
    }
}
