import QtQuick
import QtQuick.Layouts
import Tavrin

// The frame of the screens before the workspace: the panel's name and the
// city's over the screen's own items, in a column at most 380 wide, centred.
// Items of the content that should use the column's width set
// Layout.fillWidth. It is made of Qt Quick items alone, as the server screen
// that it frames.
Item {
    id: entry

    default property alias content: column.data

    ColumnLayout {
        id: column

        anchors.centerIn: parent
        width: Math.min(380, entry.width - 48)
        spacing: 12

        // The panel's name, then the city's in the accent colour. A text
        // item itself is always announced as plain text, hence the wrapper.
        Item {
            Layout.fillWidth: true
            implicitHeight: title.implicitHeight
            Accessible.role: Accessible.Heading
            Accessible.name: "پنل کسب‌وکار " + Theme.cityName

            EntryText {
                id: title
                objectName: "entryTitle"
                width: parent.width
                color: Theme.ink
                font.pixelSize: Theme.largeTitle
                font.weight: Font.Black
                wrapMode: Text.Wrap
                textFormat: Text.StyledText
                text: "پنل کسب‌وکار " + "<font color=\"" + Theme.accentText + "\">" + Theme.cityName + "</font>"
                Accessible.ignored: true
            }
        }
    }
}
