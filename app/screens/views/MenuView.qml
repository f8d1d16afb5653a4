import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavrin
import Tavrin.Core

// The menu tab: the chosen place's menu grouped by category. Everyone can
// switch an item's stock; the owner also edits names and prices, removes and
// adds items, and publishes the menu with one save.

// Each group comes in pieces of a few items, and a piece builds its rows
// only while it is near what the page shows or near the keyboard focus;
// otherwise it keeps their height. So a long menu opens as fast as a short
// one, Tab always finds the next row built, and the row being typed into
// lives on when it is scrolled away.
Item {
    id: view

    // Room at the top for what the frame lays over the screen.
    property real topInset: 0

    // The item being written in the new-item card.
    property string newName
    property string newPrice
    property string newCategory

    readonly property bool owner: Store.place.isOwner

    // A row and the space after it: an unbuilt piece that was never built
    // is given this much for each of its items.
    readonly property real rowPitch: 46
    // Before the page is drawn, the rows that fill it are built with it.
    readonly property int openingRows: Math.ceil((page.height + reach.distance) / rowPitch)

    PageReach {
        id: reach

        page: page
    }

    // A rounded text field for Persian text.
    component TextBox: TextField {
        id: box

        implicitHeight: 34
        leftPadding: 10
        rightPadding: 10
        horizontalAlignment: TextInput.AlignLeft
        color: Theme.ink
        placeholderTextColor: Theme.muted
        selectionColor: Theme.accent
        selectedTextColor: Theme.onAccent
        selectByMouse: true
        Accessible.name: placeholderText

        background: FieldFrame {
            focused: box.activeFocus
        }
    }

    // One menu item: editable for the owner, read-only for anyone else, with
    // the stock switch for both.
    component ItemRow: RowLayout {
        id: row

        required property string key
        required property string name
        required property string price
        required property bool available

        spacing: 8

        // While a field has the focus it keeps what is typed; a model update
        // then never moves its cursor. Each keystroke goes to the store.
        TextBox {
            id: nameField
            objectName: "nameField"
            visible: view.owner // qmllint disable unqualified
            Layout.fillWidth: true
            placeholderText: "نام"
            onTextEdited: Store.menu.setField(row.key, MenuEditor.Field.name, text)

            Binding on text  {
                value: row.name
                when: !nameField.activeFocus
                restoreMode: Binding.RestoreNone
            }
        }
        // Out of focus the price reads grouped in Persian digits; in focus
        // it is the plain digits to edit.
        LatinField {
            id: priceField
            objectName: "priceField"
            visible: view.owner // qmllint disable unqualified
            Layout.preferredWidth: 130
            placeholderText: "بدون قیمت"
            Accessible.name: "قیمت " + row.name + " به تومان"
            onTextEdited: Store.menu.setField(row.key, MenuEditor.Field.price, text)
            onActiveFocusChanged: {
                if (activeFocus)
                    text = row.price;
            }

            Binding on text  {
                value: Store.menu.shownPrice(row.price)
                when: !priceField.activeFocus
                restoreMode: Binding.RestoreNone
            }
        }

        PlainLabel {
            objectName: "itemName"
            visible: !view.owner // qmllint disable unqualified
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            font.strikeout: !row.available
            color: row.available ? Theme.ink : Theme.muted
            text: row.name
        }
        PlainLabel {
            objectName: "itemPrice"
            visible: !view.owner // qmllint disable unqualified
            font.weight: Font.DemiBold
            color: Theme.ink
            text: row.price !== "" ? Store.menu.shownPrice(row.price) + " تومان" : "بدون قیمت"
        }

        Item {
            Layout.preferredWidth: 110
            implicitHeight: stock.implicitHeight

            // Shows the store's value only: a toggle asks the store and goes
            // back to that value, which changes once the server has agreed
            // and the menu has been read again.
            ThemedSwitch {
                id: stock
                objectName: "stockSwitch"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                checked: row.available
                text: row.available ? "موجود" : "ناموجود"
                Accessible.name: "موجودی " + row.name
                onToggled: {
                    const wanted = checked;
                    checked = Qt.binding(() => row.available);
                    Store.menu.setAvailable(row.key, wanted);
                }
            }
        }

        Pill {
            visible: view.owner // qmllint disable unqualified
            kind: ButtonKind.Danger
            text: "حذف"
            Accessible.name: "حذف " + row.name
            onClicked: Store.menu.remove(row.key)
        }
    }

    // A few items of a group, with their rows built while within reach.
    component Piece: ColumnLayout {
        id: piece

        required property var items
        required property int size
        required property int firstRow
        required property int index
        required property Item card
        // Built wherever the page is scrolled.
        property bool kept: false
        readonly property bool reachPart: true

        readonly property real pageTop: {
            card.y;
            parent.y;
            y;
            return mapToItem(page.contentItem, 0, 0).y; // qmllint disable unqualified
        }
        // Where the piece stood, top and bottom, when the page last
        // settled; NaN until then.
        property point settled: Qt.point(NaN, NaN)
        // Built while it holds the keyboard focus or stands within reach;
        // until the page has settled, while its rows are among those that
        // fill the page.
        readonly property bool built: kept || reach.focusPart === piece || (isNaN(settled.x) ? firstRow < view.openingRows : reach.isNear(settled.x, settled.y)) // qmllint disable unqualified
        // The height of the rows when last built, kept once they are gone;
        // -1 when not known, or items came or went since.
        property real builtHeight: -1
        // The height and the number of items when the height last changed.
        property real shownHeight: 0
        property int shownSize: 0

        function settle() {
            if (!reach.drawn) // qmllint disable unqualified
                return;
            settled = Qt.point(pageTop, pageTop + height);
            if (built)
                builtHeight = height;
        }

        Layout.fillWidth: true
        Layout.preferredHeight: built ? -1 : builtHeight >= 0 ? builtHeight : size * view.rowPitch - spacing // qmllint disable unqualified
        spacing: 6

        Component.onCompleted: Qt.callLater(settle) // qmllint disable type
        onPageTopChanged: Qt.callLater(settle) // qmllint disable type
        onSizeChanged: {
            if (!built)
                builtHeight = -1;
        }
        onHeightChanged: {
            // A piece above what is shown whose rows, once built, take
            // another height than it was given keeps what is shown in place.
            if (size === shownSize && settled.y <= reach.shownY) // qmllint disable unqualified
                reach.keepInPlace(height - shownHeight);
            shownHeight = height;
            shownSize = size;
            Qt.callLater(settle);
        }

        Connections {
            target: reach // qmllint disable unqualified

            function onDrawnChanged() {
                piece.settle();
            }
        }

        Repeater {
            model: piece.built ? piece.items : null

            ItemRow {
                Layout.fillWidth: true
            }
        }
    }

    ScrollingPage {
        id: page

        objectName: "menuPage"
        anchors.fill: parent
        topInset: view.topInset

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Heading {
                text: "منو و موجودی"
            }
            Item {
                Layout.fillWidth: true
            }
            Chip {
                objectName: "dirtyChip"
                visible: view.owner && Store.menu.dirty
                text: "تغییر ذخیره‌نشده داری"
            }
            Pill {
                kind: ButtonKind.Quiet
                text: "بازخوانی منو"
                onClicked: Store.menu.reload()
            }
        }

        PlainLabel {
            objectName: "menuHelp"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            font.pixelSize: Theme.caption
            color: Theme.muted
            text: view.owner ? "قیمت به تومان است؛ خانهٔ خالی یعنی «بدون قیمت» و قابل سفارش نیست. تغییر موجودی همان لحظه اعمال می‌شود؛ تغییر نام و قیمت با «ذخیرهٔ منو»." : "می‌توانی موجودی هر مورد را روشن یا خاموش کنی. تغییر قیمت و منو با مالک است."
        }

        PlainLabel {
            objectName: "menuEmpty"
            visible: groups.count === 0
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            color: Theme.muted
            text: "منو هنوز خالی است."
        }

        Repeater {
            id: groups

            model: Store.menu.groups

            Card {
                id: group

                required property string name
                required property var pieces
                required property int index

                objectName: "groupCard"
                Layout.fillWidth: true
                Accessible.role: Accessible.Grouping
                Accessible.name: name

                PlainLabel {
                    objectName: "groupName"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    font.bold: true
                    color: Theme.ink
                    text: group.name
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6

                    Repeater {
                        id: pieceList

                        model: group.pieces

                        // Shift+Tab from the top of the window comes round
                        // to the last item when nothing of the owner's
                        // follows it.
                        Piece {
                            card: group // qmllint disable unqualified
                            kept: !view.owner && group.index === groups.count - 1 && index === pieceList.count - 1 // qmllint disable unqualified
                        }
                    }
                }
            }
        }

        Card {
            objectName: "newItemCard"
            visible: view.owner
            Layout.fillWidth: true

            PlainLabel {
                font.bold: true
                color: Theme.ink
                text: "مورد تازه"
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                TextBox {
                    objectName: "newName"
                    Layout.fillWidth: true
                    placeholderText: "نام"
                    text: view.newName
                    onTextEdited: view.newName = text
                }
                LatinField {
                    objectName: "newPrice"
                    Layout.preferredWidth: 130
                    placeholderText: "قیمت (تومان)"
                    Accessible.name: placeholderText
                    text: activeFocus ? view.newPrice : Store.menu.shownPrice(view.newPrice)
                    onTextEdited: view.newPrice = text
                }
                TextBox {
                    objectName: "newCategory"
                    Layout.preferredWidth: 160
                    placeholderText: "دسته"
                    text: view.newCategory
                    onTextEdited: view.newCategory = text
                }
                Pill {
                    id: categoryButton
                    objectName: "categoryButton"
                    kind: ButtonKind.Quiet
                    text: "دسته‌ها"
                    onClicked: categoryMenu.popup(categoryButton, 0, categoryButton.height)

                    Menu {
                        id: categoryMenu
                        objectName: "categoryMenu"
                        palette.window: Theme.surface
                        palette.windowText: Theme.ink
                        palette.base: Theme.surface
                        palette.text: Theme.ink
                        palette.light: Theme.accentSoft
                        palette.midlight: Theme.accentSoft
                        palette.mid: Theme.border
                        palette.dark: Theme.border

                        Instantiator {
                            model: Store.menu.categories

                            MenuEntry {
                                required property string modelData

                                text: modelData
                                onTriggered: view.newCategory = modelData // qmllint disable unqualified
                            }

                            onObjectAdded: (index, item) => categoryMenu.insertItem(index, item)
                            onObjectRemoved: (index, item) => categoryMenu.removeItem(item)
                        }
                    }
                }
            }
            Pill {
                kind: ButtonKind.Plain
                text: "افزودن به منو"
                onClicked: {
                    if (Store.menu.add(view.newName, view.newPrice, view.newCategory)) {
                        view.newName = "";
                        view.newPrice = "";
                    }
                }
            }
        }

        Pill {
            objectName: "saveMenuButton"
            visible: view.owner
            kind: ButtonKind.Primary
            text: "ذخیرهٔ منو"
            enabled: Store.menu.dirty && !Store.menu.saving
            onClicked: Store.menu.save()
        }
    }
}
