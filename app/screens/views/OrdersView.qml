import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Window
import Tavrin
import Tavrin.Core
import "pagecolumn.js" as PageColumn

// The orders tab: the chosen place's open orders, waiting ones first, or its
// order history. The list scrolls by itself and creates only the cards in
// sight; a poll changes rows in place, so the view never jumps.
Item {
    id: view
    objectName: "ordersView"

    // Room at the top for what the frame lays over the screen.
    property real topInset: 0

    // The open orders or the history, below the screen's header.
    component OrderList: ListView {
        id: list

        required property bool history
        // Room at the top for what the frame lays over the list.
        required property real topInset
        readonly property real columnWidth: PageColumn.width(width)

        spacing: 10
        bottomMargin: 20
        boundsBehavior: Flickable.StopAtBounds
        activeFocusOnTab: false
        // Under the workspace's header, never over it.
        clip: true
        ScrollBar.vertical: PageScrollBar {
            objectName: "pageScrollBar"
        }

        RevealFocus {
            flickable: list
        }

        ReadingOrder {
            container: list.contentItem
        }

        TopInset {
            flickable: list
            margin: 20
            inset: list.topInset
        }

        // The history opens at its top, below the banner that opening it
        // may bring.
        onVisibleChanged: {
            if (visible && history)
                Qt.callLater(() => list.contentY = list.originY - list.topMargin); // qmllint disable type
        }

        header: Component {
            Item {
                width: list.width // qmllint disable unqualified
                height: top.implicitHeight + (list.count > 0 ? list.spacing : 0) // qmllint disable unqualified

                ColumnLayout {
                    id: top
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: list.columnWidth // qmllint disable unqualified
                    spacing: 10

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8

                        Heading {
                            objectName: "ordersHeading"
                            text: list.history ? "تاریخچهٔ سفارش‌ها" : "سفارش‌های جاری" // qmllint disable unqualified
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        Pill {
                            objectName: "soundButton"
                            kind: ButtonKind.Quiet
                            text: "صدای سفارش تازه: " + (Store.notifications.sound ? "روشن" : "خاموش")
                            // On or off as a state, not in the name alone.
                            checkable: true
                            checked: Store.notifications.sound
                            Accessible.name: "صدای سفارش تازه"
                            Accessible.onToggleAction: if (enabled)
                                clicked()
                            // A click toggles `checked` by itself; the store's
                            // value is the one shown.
                            onClicked: {
                                Store.notifications.toggleSound();
                                checked = Qt.binding(() => Store.notifications.sound);
                            }
                        }
                        Pill {
                            objectName: "historyButton"
                            kind: ButtonKind.Quiet
                            text: list.history ? "سفارش‌های جاری" : "تاریخچه" // qmllint disable unqualified
                            onClicked: Store.history.toggle()
                        }
                    }

                    BusyIndicator {
                        objectName: "ordersProgress"
                        visible: !list.history && !Store.orders.loaded // qmllint disable unqualified
                        running: visible
                        Layout.alignment: Qt.AlignHCenter
                    }

                    PlainLabel {
                        objectName: "ordersEmpty"
                        visible: list.count === 0 && (list.history || Store.orders.loaded) // qmllint disable unqualified
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        color: Theme.muted
                        text: list.history ? "هنوز سفارشی در تاریخچه نیست." : "سفارش جاری نداری. سفارش تازه همین‌جا و بالای هر بخش دیگر نشان داده می‌شود." // qmllint disable unqualified
                    }
                }
            }
        }

        delegate: Component {
            OrderCard {
                required property var model

                x: (list.width - width) / 2 // qmllint disable unqualified
                width: list.columnWidth // qmllint disable unqualified
                order: model
            }
        }

        footer: Component {
            Item {
                width: list.width // qmllint disable unqualified
                height: older.visible ? older.implicitHeight + list.spacing : 0 // qmllint disable unqualified

                Pill {
                    id: older
                    objectName: "olderButton"
                    visible: list.history && Store.history.more // qmllint disable unqualified
                    anchors.bottom: parent.bottom
                    anchors.left: parent.left
                    anchors.leftMargin: (list.width - list.columnWidth) / 2 // qmllint disable unqualified
                    kind: ButtonKind.Plain
                    text: "سفارش‌های قدیمی‌تر"
                    onClicked: Store.history.loadMore()
                }
            }
        }
    }

    // Two lists rather than one with two models: the open orders keep their
    // place while the history is looked at.
    OrderList {
        objectName: "orderList"
        anchors.fill: parent
        visible: !Store.history.shown
        history: false
        topInset: view.topInset
        model: Store.orders.active
    }

    OrderList {
        objectName: "orderList"
        anchors.fill: parent
        visible: Store.history.shown
        history: true
        topInset: view.topInset
        model: Store.history.orders
    }
}
