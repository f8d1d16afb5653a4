import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Window
import Tavrin
import Tavrin.Core

// A day of the Persian calendar in Iran time: the title, then a button with
// the day that opens its month. Choosing a day emits `picked` with the
// instant at 12:00 Iran time on it; `value` itself is left alone, so bind it
// to where the day is kept and write that on `picked`.

// In the month: the arrow keys move the day, Page Up and Page Down the
// month, Return or Space chooses, Escape closes.
RowLayout {
    id: picker

    property string title
    property date value
    // The month of the open calendar, its keyboard cursor and today.
    readonly property PersianMonth month: calendar
    readonly property bool opened: popup.opened

    signal picked(date day)

    function choose(day) {
        const noon = calendar.noon(day);
        popup.close();
        picker.picked(noon);
    }

    spacing: 8

    // A chevron, drawn rather than written so that bidi cannot mirror it.
    component MonthButton: Pill {
        id: monthButton

        property bool pointsRight

        kind: ButtonKind.Quiet
        leftPadding: 12
        rightPadding: 12

        contentItem: Canvas {
            readonly property color color: monthButton.textColor

            implicitWidth: 10
            implicitHeight: 14
            onColorChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d");
                ctx.reset();
                ctx.strokeStyle = color;
                ctx.lineWidth = 1.8;
                ctx.lineCap = "round";
                ctx.lineJoin = "round";
                const tail = monthButton.pointsRight ? 2 : width - 2;
                const tip = monthButton.pointsRight ? width - 2 : 2;
                ctx.beginPath();
                ctx.moveTo(tail, 2);
                ctx.lineTo(tip, height / 2);
                ctx.lineTo(tail, height - 2);
                ctx.stroke();
            }
        }
    }

    PersianMonth {
        id: calendar
        chosen: picker.value
    }

    PlainLabel {
        color: Theme.ink
        text: picker.title
        Accessible.ignored: true
    }

    Pill {
        id: button
        objectName: "dateButton"
        kind: ButtonKind.Quiet
        text: calendar.dayText(picker.value)
        Accessible.name: picker.title + " " + text
        onClicked: popup.opened ? popup.close() : popup.open()
    }

    Popup {
        id: popup
        objectName: "calendar"

        readonly property bool rightToLeft: picker.LayoutMirroring.enabled

        // From the implicit width: the width itself changes while the
        // popup is kept inside the window.
        x: rightToLeft ? button.x + button.width - implicitWidth : button.x
        y: button.y + button.height + 4
        padding: 12
        focus: true
        // A press on the button closes the calendar through the button.
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

        onAboutToShow: calendar.show(picker.value)
        onOpened: days.forceActiveFocus()
        // The keyboard goes back to the button unless it went elsewhere.
        onClosed: {
            const focused = picker.Window.activeFocusItem;
            if (!focused || focused === picker.Window.contentItem)
                button.forceActiveFocus();
        }

        background: Rectangle {
            radius: 12
            color: Theme.surface
            border.color: Theme.border
            border.width: 1
        }

        contentItem: ColumnLayout {
            // The calendar lives in the window's overlay, outside the
            // picker's mirroring.
            LayoutMirroring.enabled: popup.rightToLeft
            LayoutMirroring.childrenInherit: true
            spacing: 8
            Accessible.role: Accessible.Dialog
            Accessible.name: picker.title

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                MonthButton {
                    objectName: "previousMonth"
                    // Back is towards the start of the line.
                    pointsRight: popup.rightToLeft
                    Accessible.name: calendar.previousTitle
                    onClicked: calendar.moveMonths(-1)
                }
                PlainLabel {
                    objectName: "monthTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    color: Theme.ink
                    font.bold: true
                    text: calendar.title
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                MonthButton {
                    objectName: "nextMonth"
                    pointsRight: !popup.rightToLeft
                    Accessible.name: calendar.nextTitle
                    onClicked: calendar.moveMonths(1)
                }
            }

            // The weekday names from Saturday over six weeks of days. The
            // keyboard cursor is the focused day, so that assistive
            // technology follows it.
            FocusScope {
                id: days
                objectName: "days"
                implicitWidth: grid.implicitWidth
                implicitHeight: grid.implicitHeight
                activeFocusOnTab: true

                Keys.onPressed: event => {
                    // Left is forwards in time when the week runs right to left.
                    const left = grid.effectiveLayoutDirection === Qt.RightToLeft ? 1 : -1;
                    switch (event.key) {
                    case Qt.Key_Left:
                        calendar.moveDays(left);
                        break;
                    case Qt.Key_Right:
                        calendar.moveDays(-left);
                        break;
                    case Qt.Key_Up:
                        calendar.moveDays(-7);
                        break;
                    case Qt.Key_Down:
                        calendar.moveDays(7);
                        break;
                    case Qt.Key_PageUp:
                        calendar.moveMonths(-1);
                        break;
                    case Qt.Key_PageDown:
                        calendar.moveMonths(1);
                        break;
                    case Qt.Key_Return:
                    case Qt.Key_Enter:
                        picker.choose(calendar.cursorDay);
                        break;
                    case Qt.Key_Escape:
                        popup.close();
                        break;
                    default:
                        return;
                    }
                    event.accepted = true;
                }

                Grid {
                    id: grid
                    columns: 7
                    spacing: 2

                    Repeater {
                        model: calendar.weekdays

                        PlainLabel {
                            required property var modelData

                            width: 36
                            height: 26
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            color: Theme.muted
                            font.pixelSize: Theme.caption
                            font.weight: Font.Medium
                            text: modelData.initial
                            Accessible.name: modelData.name
                        }
                    }

                    // The same cells show every month, so that the keyboard
                    // focus stays on one of them while the month changes.
                    Repeater {
                        model: calendar.cells.length

                        PressButton {
                            id: cell

                            required property int index
                            readonly property var modelData: calendar.cells[index] // qmllint disable unqualified
                            readonly property int day: modelData.day
                            readonly property bool isToday: day > 0 && day === calendar.todayDay // qmllint disable unqualified
                            readonly property bool isChosen: day > 0 && day === calendar.chosenDay // qmllint disable unqualified
                            readonly property bool isCursor: day > 0 && day === calendar.cursorDay // qmllint disable unqualified

                            objectName: day > 0 ? "day" + day : ""
                            width: 36
                            height: 36
                            enabled: day > 0
                            focus: isCursor
                            focusPolicy: Qt.NoFocus
                            text: modelData.text
                            Accessible.ignored: day === 0
                            Accessible.name: modelData.name
                            Accessible.selected: isChosen
                            onClicked: picker.choose(day) // qmllint disable unqualified

                            contentItem: Text {
                                text: cell.text
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                font.pixelSize: Theme.body
                                font.bold: cell.isToday || cell.isChosen
                                color: cell.isChosen ? Theme.onAccent : cell.isToday ? Theme.accentText : Theme.ink
                            }

                            background: Rectangle {
                                radius: width / 2
                                color: cell.isChosen ? Theme.accent : cell.hovered ? Theme.accentSoft : "transparent"
                                border.color: Theme.accent
                                border.width: cell.isToday && !cell.isChosen ? 1.5 : 0

                                // Where the keyboard is.
                                Rectangle {
                                    objectName: "focusRing"
                                    anchors.fill: parent
                                    anchors.margins: -2
                                    visible: cell.isCursor && days.activeFocus // qmllint disable unqualified
                                    radius: width / 2
                                    color: "transparent"
                                    border.color: Theme.ink
                                    border.width: 2
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
