import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Window
import Tavrin
import Tavrin.Core

// The orders tab: the chosen place's open orders, waiting ones first, or its
// order history. The list scrolls by itself and creates only the cards in
// sight; a poll changes rows in place, so the view never jumps.
Item {
    id: view

    // One clock for every card's countdown, running only while an order
    // waits for an answer and the list can be seen.
    property int tick: 0
    readonly property real columnWidth: Math.max(0, Math.min(900, list.width - 40))

    Timer {
        objectName: "countdownTimer"
        interval: 1000
        repeat: true
        running: Store.waiting > 0 && view.visible && view.Window.visibility !== Window.Hidden
        onTriggered: view.tick++
    }

    ListView {
        id: list
        objectName: "orderList"
        anchors.fill: parent
        model: Store.historyShown ? Store.history : Store.active
        spacing: 10
        topMargin: 20
        bottomMargin: 20
        boundsBehavior: Flickable.StopAtBounds
        activeFocusOnTab: false
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AlwaysOn
        }

        header: Item {
            width: list.width
            height: top.implicitHeight + (list.count > 0 ? list.spacing : 0)

            ColumnLayout {
                id: top
                anchors.horizontalCenter: parent.horizontalCenter
                width: view.columnWidth
                spacing: 10

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    Heading {
                        objectName: "ordersHeading"
                        text: Store.historyShown ? "تاریخچهٔ سفارشها" : "سفارشهای جاری"
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    Pill {
                        objectName: "soundButton"
                        kind: "quiet"
                        text: "صدای سفارش تازه: " + (Store.sound ? "روشن" : "خاموش")
                        onClicked: Store.toggleSound()
                    }
                    Pill {
                        objectName: "historyButton"
                        kind: "quiet"
                        text: Store.historyShown ? "سفارشهای جاری" : "تاریخچه"
                        onClicked: Store.toggleHistory()
                    }
                }

                BusyIndicator {
                    objectName: "ordersProgress"
                    visible: !Store.historyShown && !Store.loaded
                    running: visible
                    Layout.alignment: Qt.AlignHCenter
                }

                Label {
                    objectName: "ordersEmpty"
                    visible: list.count === 0 && (Store.historyShown || Store.loaded)
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    color: Theme.muted
                    text: Store.historyShown ? "هنوز سفارشی در تاریخچه نیست." : "سفارش جاری نداری. سفارش تازه همینجا و بالای هر بخش دیگر نشان داده میشود."
                }
            }
        }

        delegate: OrderCard {
            required property var model

            x: (list.width - width) / 2
            width: view.columnWidth
            order: model
            tick: view.tick
        }

        footer: Item {
            width: list.width
            height: older.visible ? older.implicitHeight + list.spacing : 0

            Pill {
                id: older
                objectName: "olderButton"
                visible: Store.historyShown && Store.historyMore
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.leftMargin: (list.width - view.columnWidth) / 2
                kind: "plain"
                text: "سفارشهای قدیمیتر"
                onClicked: Store.loadMoreHistory()
            }
        }
    }
}
