import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Tavrin
import Tavrin.Core

// The panel's own dialog for saving the sales report as CSV, for desktops
// without a save dialog of their own. It opens while Store.sales.saving is
// shown: the path to the listed folder, its folders and CSV files, and the
// file's name, which moving between folders keeps. What a name means, where
// the dialog starts and why a save failed are the saving's to say.

// Keyboard: the name field has the focus first; Return saves, Escape
// closes. In the list, the arrow keys move, Return or Space opens a folder
// or takes a file's name, Backspace goes to the folder above.
Dialog {
    id: dialog
    objectName: "csvSaveDialog"

    readonly property CsvSaving saving: Store.sales.saving
    readonly property bool rightToLeft: Application.layoutDirection === Qt.RightToLeft
    // Where the keyboard goes back to when the dialog closes.
    property Item returnFocusTo
    // Shown by the content itself rather than by the style's header.
    readonly property string heading: "ذخیرهٔ گزارش فروش"

    function follow() {
        if (saving.shown)
            open();
        else
            close();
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
    locale: Qt.locale("fa_IR") // qmllint disable type
    font.family: Theme.fontFamily
    font.pixelSize: Theme.body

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

        FolderPath {
            Layout.fillWidth: true
            crumbs: dialog.saving.crumbs
            folder: dialog.saving.folder
            canGoUp: dialog.saving.canGoUp
            enabled: !dialog.saving.busy
            onGoUp: dialog.saving.goUp()
            onOpenFolder: folder => dialog.saving.openFolder(folder)
        }

        FolderListing {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 72
            folder: dialog.saving.folderUrl
            nameFilters: ["*.csv"]
            emptyText: "در این پوشه پوشه یا فایل CSV نیست."
            enabled: !dialog.saving.busy
            onFolderChosen: path => dialog.saving.openFolder(path)
            onFileChosen: name => dialog.saving.name = name
            onUpWanted: if (dialog.saving.canGoUp)
                dialog.saving.goUp()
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
