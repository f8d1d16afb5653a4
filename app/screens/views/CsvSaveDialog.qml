import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Qt.labs.folderlistmodel
import Tavrin
import Tavrin.Core

// The panel's own dialog for saving the sales report as CSV, for desktops
// without a save dialog of their own. It opens while Store.sales.saving is
// shown: the path to the listed folder, its folders and CSV files, and the
// file's name, which moving between folders keeps. What a name means, where
// the dialog starts and why a save failed are the saving's to say.
//
// Keyboard: the name field has the focus first; Return saves, Escape
// closes. In the list, the arrow keys move, Return or Space opens a folder
// or takes a file's name, Backspace goes to the folder above.
Dialog {
    id: dialog
    objectName: "csvSaveDialog"

    readonly property CsvSaving saving: Store.sales.saving
    readonly property bool rightToLeft: Qt.application.layoutDirection === Qt.RightToLeft
    // Where the keyboard goes back to when the dialog closes.
    property Item returnFocusTo

    function follow() {
        if (saving.shown)
            open();
        else
            close();
    }

    // A folder opens; a file gives its name.
    function activate(isFolder, path, name) {
        if (saving.busy)
            return;
        if (isFolder)
            saving.openFolder(path);
        else
            saving.name = name;
    }

    // The name without its suffix is selected, ready to be typed over.
    function selectStem() {
        const dot = nameField.text.toLowerCase().lastIndexOf(".csv");
        nameField.select(0, dot > 0 ? dot : nameField.length);
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(560, parent ? parent.width - 32 : 560)
    height: Math.min(500, parent ? parent.height - 32 : 500)
    modal: true
    padding: 20
    closePolicy: saving.busy ? Popup.NoAutoClose : Popup.CloseOnEscape
    locale: Qt.locale("fa_IR")
    font.family: Theme.fontFamily
    font.pixelSize: Theme.body
    // Shown by the content itself rather than by the style's header.
    readonly property string heading: "ذخیرهٔ گزارش فروش"

    Connections {
        target: dialog.saving

        function onShownChanged() {
            dialog.follow();
        }
    }
    Component.onCompleted: follow()

    onOpened: {
        nameField.forceActiveFocus(Qt.OtherFocusReason);
        selectStem();
    }
    // Escape, or the saving ended: either way the saving is no longer shown.
    onClosed: {
        saving.cancel();
        if (returnFocusTo)
            returnFocusTo.forceActiveFocus(Qt.OtherFocusReason);
    }

    background: Rectangle {
        radius: 12
        color: Theme.bg
        border.color: Theme.border
        border.width: 1
    }
    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.35)
    }

    // A chevron between the steps of the path, pointing the way into the
    // folders; drawn so that bidi cannot mirror it.
    component Chevron: Canvas {
        readonly property color color: Theme.muted

        implicitWidth: 8
        implicitHeight: 12
        onColorChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            ctx.strokeStyle = color;
            ctx.lineWidth = 1.5;
            ctx.lineCap = "round";
            ctx.lineJoin = "round";
            const tail = dialog.rightToLeft ? width - 1.5 : 1.5;
            const tip = dialog.rightToLeft ? 1.5 : width - 1.5;
            ctx.beginPath();
            ctx.moveTo(tail, 1.5);
            ctx.lineTo(tip, height / 2);
            ctx.lineTo(tail, height - 1.5);
            ctx.stroke();
        }
    }

    // A folder's shape before its name in the list.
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

    // A sheet with a folded corner before a file's name in the list.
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

    // One step of the path: a flat button, the listed folder's in bold.
    component CrumbButton: T.Button {
        id: crumb

        property bool current

        implicitWidth: Math.min(200, contentItem.implicitWidth + leftPadding + rightPadding)
        implicitHeight: 30
        leftPadding: 8
        rightPadding: 8
        hoverEnabled: true
        Accessible.name: text
        Accessible.onPressAction: if (enabled) clicked()

        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()

        contentItem: PlainLabel {
            text: crumb.text
            color: Theme.ink
            font.weight: crumb.current ? Font.Bold : Font.Normal
            elide: Text.ElideMiddle
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 7
            color: crumb.down ? Theme.accentSoft : crumb.hovered ? Theme.surface : "transparent"

            FocusRing {
                control: crumb
            }
        }
    }

    contentItem: ColumnLayout {
        // The dialog lives in the window's overlay, outside its mirroring.
        LayoutMirroring.enabled: dialog.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 10
        Accessible.role: Accessible.Dialog
        Accessible.name: dialog.heading

        PlainLabel {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            color: Theme.ink
            font.pixelSize: Theme.title3
            font.bold: true
            text: dialog.heading
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Pill {
                objectName: "upButton"
                kind: ButtonKind.Quiet
                text: "پوشهٔ بالاتر"
                enabled: dialog.saving.canGoUp && !dialog.saving.busy
                onClicked: dialog.saving.goUp()
            }

            // The path to the listed folder, scrolled to its end.
            ListView {
                id: crumbs
                objectName: "crumbs"
                Layout.fillWidth: true
                Layout.preferredHeight: 34
                orientation: ListView.Horizontal
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                spacing: 2
                model: dialog.saving.crumbs
                Accessible.role: Accessible.StatusBar
                Accessible.name: "پوشه: " + dialog.saving.folder
                // Once the new steps are laid out.
                onModelChanged: Qt.callLater(positionViewAtEnd)
                onWidthChanged: positionViewAtEnd()

                delegate: Row {
                    required property int index
                    required property var modelData

                    height: crumbs.height
                    spacing: 2

                    Chevron {
                        visible: index > 0
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    CrumbButton {
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.label
                        current: index === crumbs.count - 1
                        enabled: !dialog.saving.busy
                        onClicked: dialog.saving.openFolder(modelData.path)
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 72
            radius: 8
            color: Theme.surface
            border.color: files.activeFocus ? Theme.accent : Theme.border
            border.width: files.activeFocus ? 2 : 1

            // The folders first, then the CSV files, of the listed folder.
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
                Accessible.name: "پوشه‌ها و فایل‌های CSV"
                ScrollBar.vertical: PageScrollBar {}

                model: FolderListModel {
                    id: folderModel
                    folder: dialog.saving.folderUrl
                    nameFilters: ["*.csv"]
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
                        if (dialog.saving.canGoUp && !dialog.saving.busy)
                            dialog.saving.goUp();
                        break;
                    default:
                        return;
                    }
                    event.accepted = true;
                }

                delegate: T.ItemDelegate {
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
                    Accessible.onPressAction: clicked()

                    onClicked: {
                        files.currentIndex = index;
                        dialog.activate(fileIsDir, filePath, fileName);
                    }

                    contentItem: RowLayout {
                        spacing: 8

                        FolderGlyph {
                            visible: entry.fileIsDir
                        }
                        FileGlyph {
                            visible: !entry.fileIsDir
                        }
                        PlainLabel {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideMiddle
                            color: entry.fileIsDir ? Theme.ink : Theme.muted
                            text: entry.fileName
                            Accessible.ignored: true
                        }
                    }
                    background: Rectangle {
                        color: entry.highlighted || entry.down ? Theme.accentSoft
                             : entry.hovered ? Theme.bg : "transparent"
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
                text: "در این پوشه پوشه یا فایل CSV نیست."
            }
        }

        PlainLabel {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            color: Theme.ink
            text: "نام فایل"
            Accessible.ignored: true
        }

        TextField {
            id: nameField
            objectName: "nameField"
            Layout.fillWidth: true
            implicitHeight: 34
            leftPadding: 10
            rightPadding: 10
            text: dialog.saving.name
            readOnly: dialog.saving.busy
            color: Theme.ink
            placeholderText: "نام فایل"
            placeholderTextColor: Theme.muted
            selectionColor: Theme.accent
            selectedTextColor: Theme.onAccent
            selectByMouse: true
            Accessible.name: "نام فایل"
            background: FieldFrame {
                focused: nameField.activeFocus
            }
            onTextEdited: dialog.saving.name = text
            onAccepted: dialog.saving.save()
        }

        // Why the last try failed, announced when it appears; a text item
        // itself is always announced as plain text.
        Item {
            objectName: "problem"
            Layout.fillWidth: true
            implicitHeight: problemLabel.implicitHeight
            visible: text !== ""
            readonly property alias text: problemLabel.text
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text

            PlainLabel {
                id: problemLabel
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                color: Theme.danger
                text: dialog.saving.problem
                Accessible.ignored: true
            }
        }

        RowLayout {
            spacing: 8

            Pill {
                objectName: "saveButton"
                kind: dialog.saving.replacing ? ButtonKind.Danger : ButtonKind.Primary
                text: dialog.saving.replacing ? "جایگزین کن" : "ذخیره"
                enabled: !dialog.saving.busy
                onClicked: dialog.saving.save()
            }
            Pill {
                objectName: "cancelButton"
                kind: ButtonKind.Quiet
                text: "انصراف"
                enabled: !dialog.saving.busy
                onClicked: dialog.saving.cancel()
            }
            BusyIndicator {
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
                visible: dialog.saving.busy
                running: visible
            }
        }
    }
}
