import QtQuick
import QtQuick.Controls.Basic
import Qt.labs.folderlistmodel
import Tavrin

// A folder's folders, then its files that match `nameFilters`, in a framed
// list; the folder list model reads the folder away from the window's
// thread. A click, Return or Space opens a folder or takes a file's name;
// Backspace asks for the folder above.
Rectangle {
    id: listing

    property url folder
    property var nameFilters: []
    // Shown when the folder holds nothing the list shows.
    property string emptyText

    signal folderChosen(string path)
    signal fileChosen(string name)
    signal upWanted

    radius: 8
    color: Theme.surface
    border.color: files.activeFocus ? Theme.accent : Theme.border
    border.width: files.activeFocus ? 2 : 1

    function choose(isFolder, path, name) {
        if (!enabled)
            return;
        if (isFolder)
            folderChosen(path);
        else
            fileChosen(name);
    }

    // A folder's shape before its name.
    component FolderGlyph: Item {
        implicitWidth: 18
        implicitHeight: 14

        Rectangle {
            width: 8
            height: 5
            radius: 1.5
            color: Theme.accent
        }
        Rectangle {
            y: 2
            width: parent.width
            height: parent.height - 2
            radius: 2.5
            color: Theme.accent
        }
    }

    // A sheet before a file's name.
    component FileGlyph: Item {
        implicitWidth: 18
        implicitHeight: 16

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 12
            height: parent.height
            radius: 2
            color: "transparent"
            border.color: Theme.muted
            border.width: 1.5
        }
    }

    ListView {
        id: files
        objectName: "files"
        anchors.fill: parent
        anchors.margins: 2
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        activeFocusOnTab: true
        keyNavigationEnabled: true
        highlightMoveDuration: 0
        Accessible.role: Accessible.List
        Accessible.name: "پوشه‌ها و فایل‌ها"
        ScrollBar.vertical: PageScrollBar {
        }

        model: FolderListModel {
            id: folderModel
            folder: listing.folder
            nameFilters: listing.nameFilters
            caseSensitive: false
            showDirsFirst: true
            showDotAndDotDot: false
            showHidden: false
            sortCaseSensitive: false
        }

        Keys.onPressed: event => {
            switch (event.key) {
            case Qt.Key_Return:
            case Qt.Key_Enter:
            case Qt.Key_Space:
                if (currentItem)
                    currentItem.clicked();
                break;
            case Qt.Key_Backspace:
                if (listing.enabled)
                    listing.upWanted();
                break;
            default:
                return;
            }
            event.accepted = true;
        }

        delegate: PressDelegate {
            id: entry

            required property int index
            required property string fileName
            required property string filePath
            required property bool fileIsDir

            width: ListView.view.width
            implicitHeight: 34
            leftPadding: 10
            rightPadding: 10
            hoverEnabled: true
            focusPolicy: Qt.NoFocus
            text: fileName
            highlighted: ListView.isCurrentItem && ListView.view.activeFocus
            Accessible.name: fileIsDir ? "پوشهٔ " + fileName : fileName

            onClicked: {
                entry.ListView.view.currentIndex = entry.index;
                listing.choose(fileIsDir, filePath, fileName); // qmllint disable unqualified
            }

            contentItem: Row {
                spacing: 8

                FolderGlyph {
                    visible: entry.fileIsDir
                    anchors.verticalCenter: parent.verticalCenter
                }
                FileGlyph {
                    visible: !entry.fileIsDir
                    anchors.verticalCenter: parent.verticalCenter
                }
                PlainLabel {
                    width: parent.width - 26
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideMiddle
                    color: entry.fileIsDir ? Theme.ink : Theme.muted
                    text: entry.fileName
                    Accessible.ignored: true
                }
            }
            background: Rectangle {
                color: entry.highlighted || entry.down ? Theme.accentSoft : entry.hovered ? Theme.bg : "transparent"
                radius: 6
            }
        }
    }

    PlainLabel {
        objectName: "emptyFolder"
        anchors.centerIn: parent
        width: parent.width - 24
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: files.count === 0 && folderModel.status === FolderListModel.Ready
        color: Theme.muted
        text: listing.emptyText
    }
}
