import QtQuick
import QtQuick.Controls.Basic

// The label of every screen. Its text is never read as markup: much of what
// the screens show (names, notes, reasons, messages) comes from the server,
// and a customer's note must not be able to style itself or fetch an image.
Label {
    textFormat: Text.PlainText
}
