import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import QtQuick.Window
import Tavrin
import Tavrin.Core
import "pagecolumn.js" as PageColumn

// The sales tab: what the chosen place sold over a range of days in Iran
// time. Everything above the orders of the range is the header of one list,
// so that its scrolling creates only the order cards in sight, however many
// orders the range holds.
Item {
    id: view

    // Room at the top for what the frame lays over the screen.
    property real topInset: 0
    readonly property bool reported: Store.sales.summary.loaded
    readonly property real columnWidth: PageColumn.width(list.width)
    // A report is shown from its top, however much its header grows once it
    // is laid out; the user's own scrolling ends that.
    property bool showTop: true
    // The export button, in the list's header; the keyboard returns to it
    // from the save dialog.
    property Item exportButton

    // Above the header and its margin; positionViewAtBeginning() would
    // leave the margin out.
    function scrollToTop() {
        list.contentY = list.originY - list.topMargin;
    }

    Connections {
        target: Store.sales

        function onReportChanged() {
            view.showTop = true;
            view.scrollToTop();
        }
    }

    // One figure of the report above what it counts.
    component Stat: Card {
        id: stat

        property string value
        property string label

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            PlainLabel {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                color: Theme.ink
                font.pixelSize: Theme.title3
                font.weight: Font.Black
                // A value of digits and dots alone would run left to right;
                // the right-to-left mark keeps it in the order of its label.
                text: "\u200F" + stat.value
            }
            PlainLabel {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                color: Theme.muted
                font.pixelSize: Theme.caption
                text: stat.label
            }
        }
    }

    // A column of a report row, from the leading edge.
    component Cell: PlainLabel {
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
        color: Theme.ink
    }

    // The desktop's own save dialog (GTK's, or the XDG portal's) for the
    // report's CSV file, where Qt's platform theme offers one; the saving
    // opens the panel's dialog instead where it does not.
    FileDialog {
        id: desktopDialog
        objectName: "desktopSaveDialog"
        title: "ذخیرهٔ گزارش فروش"
        fileMode: FileDialog.SaveFile
        nameFilters: ["CSV (*.csv)"]
        defaultSuffix: "csv"
        onAccepted: Store.sales.saving.saveChosen(selectedFile)
    }

    LazyOverlay {
        needed: Store.sales.saving.shown
        sourceComponent: CsvSaveDialog {
            returnFocusTo: view.exportButton // qmllint disable unqualified
        }
    }

    ListView {
        id: list
        objectName: "salesList"
        anchors.fill: parent
        model: view.reported ? Store.sales.orders : null
        spacing: 10
        bottomMargin: 20
        boundsBehavior: Flickable.StopAtBounds
        activeFocusOnTab: false
        // Under the workspace's header, never over it.
        clip: true
        ScrollBar.vertical: PageScrollBar {
            objectName: "pageScrollBar"
            onPressedChanged: if (pressed)
                view.showTop = false
        }

        RevealFocus {
            flickable: list
        }

        TopInset {
            flickable: list
            margin: 20
            inset: view.topInset
        }

        onMovementStarted: view.showTop = false

        header: Item {
            width: list.width // qmllint disable unqualified
            height: top.implicitHeight + (list.count > 0 ? list.spacing : 0) // qmllint disable unqualified
            onHeightChanged: {
                if (view.showTop) // qmllint disable unqualified
                    view.scrollToTop();
            }

            ColumnLayout {
                id: top
                anchors.horizontalCenter: parent.horizontalCenter
                width: view.columnWidth // qmllint disable unqualified
                spacing: 10

                Heading {
                    Layout.fillWidth: true
                    text: "فروش"
                }

                Flow {
                    objectName: "rangeRow"
                    Layout.fillWidth: true
                    spacing: 8

                    Pill {
                        kind: ButtonKind.Quiet
                        text: "امروز"
                        onClicked: Store.sales.showToday()
                    }
                    Pill {
                        kind: ButtonKind.Quiet
                        text: "این هفته (از شنبه)"
                        onClicked: Store.sales.showThisWeek()
                    }
                    PersianDatePicker {
                        objectName: "fromPicker"
                        title: "از تاریخ"
                        value: Store.sales.from
                        onPicked: day => Store.sales.from = day
                    }
                    PersianDatePicker {
                        objectName: "toPicker"
                        title: "تا تاریخ"
                        value: Store.sales.to
                        onPicked: day => Store.sales.to = day
                    }
                    Pill {
                        kind: ButtonKind.Plain
                        text: "نمایش بازه"
                        onClicked: Store.sales.showRange()
                    }
                }

                Pill {
                    objectName: "exportButton"
                    visible: view.reported // qmllint disable unqualified
                    enabled: !Store.sales.saving.busy
                    Layout.alignment: Qt.AlignLeft
                    kind: ButtonKind.Plain
                    text: "خروجی CSV"
                    Component.onCompleted: view.exportButton = this
                    onClicked: Store.sales.saving.start(desktopDialog) // qmllint disable unqualified
                }

                PlainLabel {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    color: Theme.muted
                    font.pixelSize: Theme.caption
                    text: "ارزش سفارش‌های تحویل‌شدهٔ درون برنامه، به تومان و به وقت ایران. پول دریافتی، فروش حضوری و برگشتی‌ها در این نسخه ثبت نمی‌شوند: پرداخت پای صندوق انجام می‌شود و این عددها پول دریافت‌شده نیستند."
                }

                BusyIndicator {
                    objectName: "salesProgress"
                    visible: !view.reported // qmllint disable unqualified
                    running: visible
                    Layout.alignment: Qt.AlignHCenter
                }

                ColumnLayout {
                    visible: view.reported // qmllint disable unqualified
                    Layout.fillWidth: true
                    spacing: 10

                    PlainLabel {
                        objectName: "rangeLine"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        color: Theme.ink
                        font.weight: Font.Medium
                        text: Store.sales.summary.rangeLine
                    }

                    RowLayout {
                        objectName: "stats"
                        Layout.fillWidth: true
                        spacing: 10

                        Repeater {
                            model: [{
                                    "value": Store.sales.summary.completedValue,
                                    "label": "ارزش سفارش‌های تحویل‌شده"
                                }, {
                                    "value": Store.sales.summary.completedCount,
                                    "label": "سفارش تحویل‌شده"
                                }, {
                                    "value": Store.sales.summary.completedAverage,
                                    "label": "میانگین هر سفارش"
                                }, {
                                    "value": Store.sales.summary.notDelivered,
                                    "label": "رد شده · لغو شده · بی‌پاسخ"
                                },]

                            Stat {
                                required property var modelData

                                // Four equal shares of the row.
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                Layout.alignment: Qt.AlignTop
                                value: modelData.value ?? ""
                                label: modelData.label
                            }
                        }
                    }

                    Heading {
                        Layout.fillWidth: true
                        text: "روز به روز"
                    }
                    Card {
                        Layout.fillWidth: true

                        ColumnLayout {
                            objectName: "days"
                            Layout.fillWidth: true
                            spacing: 6

                            Repeater {
                                model: Store.sales.days

                                RowLayout {
                                    required property string dayText
                                    required property string count
                                    required property string value
                                    required property real amount

                                    Layout.fillWidth: true
                                    spacing: 0

                                    Cell {
                                        Layout.preferredWidth: 170
                                        text: parent.dayText
                                    }
                                    Cell {
                                        Layout.preferredWidth: 90
                                        text: parent.count + " سفارش"
                                    }
                                    Cell {
                                        Layout.preferredWidth: 150
                                        font.weight: Font.DemiBold
                                        text: parent.value
                                    }
                                    Rectangle {
                                        objectName: "dayBar"
                                        // The scale is the whole report's.
                                        readonly property real barWidth: {
                                            Store.sales.summary;
                                            return Store.sales.dayBarWidth(parent.amount);
                                        }
                                        Layout.preferredWidth: barWidth
                                        Layout.minimumWidth: barWidth
                                        Layout.preferredHeight: 8
                                        radius: 4
                                        color: Theme.accent
                                    }
                                    Item {
                                        Layout.fillWidth: true
                                    }
                                }
                            }
                        }
                    }

                    Heading {
                        Layout.fillWidth: true
                        text: "پرفروش‌ترین‌ها"
                    }
                    Card {
                        Layout.fillWidth: true

                        ColumnLayout {
                            objectName: "topItems"
                            Layout.fillWidth: true
                            spacing: 6

                            PlainLabel {
                                visible: topItems.count === 0
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignLeft
                                wrapMode: Text.Wrap
                                color: Theme.muted
                                text: "در این بازه سفارشی تحویل نشده است."
                            }
                            Repeater {
                                id: topItems
                                model: Store.sales.topItems

                                RowLayout {
                                    required property string name
                                    required property string qty
                                    required property string value

                                    Layout.fillWidth: true
                                    spacing: 0

                                    Cell {
                                        Layout.fillWidth: true
                                        wrapMode: Text.Wrap
                                        elide: Text.ElideNone
                                        text: parent.name
                                    }
                                    Cell {
                                        Layout.preferredWidth: 90
                                        text: parent.qty + " عدد"
                                    }
                                    Cell {
                                        Layout.preferredWidth: 150
                                        font.weight: Font.DemiBold
                                        text: parent.value
                                    }
                                }
                            }
                        }
                    }

                    Heading {
                        Layout.fillWidth: true
                        text: "سفارش‌های این بازه"
                    }
                    PlainLabel {
                        objectName: "noOrders"
                        visible: list.count === 0 // qmllint disable unqualified
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.muted
                        text: "سفارشی نیست."
                    }
                }
            }
        }

        delegate: OrderCard {
            required property var model

            x: (list.width - width) / 2 // qmllint disable unqualified
            width: view.columnWidth // qmllint disable unqualified
            order: model
            actions: false
        }
    }
}
