import QtQuick
import QtQuick.Controls.Basic
import Tavrin

// A short run of digits and separators ("۱:۱۵") with every digit in a cell
// of the same width, so that a text redrawn every second does not shift.
// The bundled font's Persian digits are of different widths, and the
// toolkit cannot ask the font for its tabular figures.
Row {
    id: digits

    property string text
    property font font
    property color color

    readonly property real cellWidth: {
        let widest = 0;
        for (const digit of "۰۱۲۳۴۵۶۷۸۹")
            widest = Math.max(widest, metrics.advanceWidth(digit));
        return Math.ceil(widest);
    }

    // Digits run left to right in a right-to-left line too.
    layoutDirection: Qt.LeftToRight
    LayoutMirroring.enabled: false
    Accessible.ignored: true

    FontMetrics {
        id: metrics
        font: digits.font
    }

    Repeater {
        model: Array.from(digits.text)

        Text {
            required property string modelData

            width: /[۰-۹0-9]/.test(modelData) ? digits.cellWidth : implicitWidth
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            font: digits.font // qmllint disable unqualified
            color: digits.color // qmllint disable unqualified
            text: modelData
        }
    }
}
