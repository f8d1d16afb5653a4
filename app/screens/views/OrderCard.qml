import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavrin
import Tavrin.Core

// One order: who ordered what, the reply countdown, the answer buttons and
// the print button.
Card {
    id: card

    // While one of the card's buttons is held down, a poll does not move the
    // cards under the pointer.
    component OrderButton: Pill {
        onPressedChanged: Store.orders.holdLayout(pressed)
        Component.onDestruction: if (pressed)
            Store.orders.holdLayout(false)
    }

    // While an answer is sent the buttons are disabled, and the keyboard
    // falls back to the card itself; once it is through, it goes on to the
    // card's first button rather than staying on nothing that can be used.
    function focusFirstButton() {
        if (!orderActions.enabled || card.Window.activeFocusItem !== card)
            return;
        const first = Array.from(orderActions.children).find(b => b.visible && b.kind !== undefined);
        if (first)
            first.forceActiveFocus(Qt.TabFocusReason);
    }

    // A row of one of the store's order lists, read through its roles.
    required property var order
    // Whether the answer buttons may be shown; a report shows none.
    property bool actions: true
    // Ticks with the one shared clock while the order waits and the card
    // can be seen.
    readonly property OrderCountdown countdown: OrderCountdown {
        clock: Store.orders.countdownClock
        running: card.visible && card.Window.visibility !== Window.Hidden
        status: card.order.status
        replyBy: card.order.replyBy
    }

    // The answers the card offers now: none once the deadline has passed.
    readonly property var answers: actions && !countdown.expired ? order.actions : []
    readonly property string answerStatuses: answers.map(answer => answer.status).join(" ")

    highlight: countdown.waiting
    // One sentence in reading order for a screen reader, which would skip
    // the short labels; the time left, changing every second, apart.
    Accessible.role: Accessible.Grouping
    Accessible.name: order.spoken
    Accessible.description: countdown.spoken

    // A card that moved in the list, just appeared or changed its answers is
    // not the one the pointer was aimed at.
    onYChanged: clickGuard.disturb()
    onAnswerStatusesChanged: clickGuard.disturb()

    ClickGuard {
        id: clickGuard
        objectName: "clickGuard"
        parent: card
        anchors.fill: parent
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            PlainLabel {
                id: title
                objectName: "orderTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                font.bold: true
                color: Theme.ink
                Accessible.ignored: true
                text: "سفارش " + card.order.number + (card.order.customer !== "" ? " · " + card.order.customer : "")
            }
            PlainLabel {
                objectName: "orderStatus"
                font.bold: true
                color: Theme.status(card.order.status, Theme.dark)
                Accessible.ignored: true
                text: card.order.statusLabel
            }
        }

        Flow {
            Layout.fillWidth: true
            spacing: 6

            PlainLabel {
                font.pixelSize: Theme.caption
                color: Theme.muted
                Accessible.ignored: true
                text: card.order.created
            }
            // "· ۱:۱۵ تا پایان مهلت پاسخ", its digits of equal width.
            Row {
                id: countdownRow
                objectName: "countdown"

                readonly property string text: card.countdown.text
                readonly property color color: card.countdown.urgent ? Theme.danger : Theme.warning
                readonly property font font: Qt.font({
                        "family": Theme.fontFamily,
                        "pixelSize": Theme.caption,
                        "weight": Font.Medium
                    })

                visible: card.countdown.waiting
                spacing: countdownMetrics.advanceWidth(" ")
                Accessible.ignored: true

                FontMetrics {
                    id: countdownMetrics
                    font: countdownRow.font
                }
                PlainLabel {
                    font: countdownRow.font
                    color: countdownRow.color
                    text: card.countdown.lead
                    Accessible.ignored: true
                }
                TabularDigits {
                    objectName: "countdownClock"
                    visible: text !== ""
                    font: countdownRow.font
                    color: countdownRow.color
                    text: card.countdown.digits
                }
                PlainLabel {
                    font: countdownRow.font
                    color: countdownRow.color
                    text: card.countdown.rest
                    Accessible.ignored: true
                }
            }
            PlainLabel {
                objectName: "lastReason"
                visible: card.order.lastReason !== ""
                width: Math.min(implicitWidth, parent.width)
                wrapMode: Text.Wrap
                font.pixelSize: Theme.caption
                color: Theme.muted
                Accessible.ignored: true
                text: "· دلیل: " + card.order.lastReason
            }
        }

        Repeater {
            model: card.order.items

            ColumnLayout {
                id: line

                required property var modelData

                Layout.fillWidth: true
                spacing: 6

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10

                    PlainLabel {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        color: Theme.ink
                        Accessible.ignored: true
                        text: line.modelData.qty + " × " + line.modelData.name
                    }
                    PlainLabel {
                        font.weight: Font.DemiBold
                        color: Theme.ink
                        Accessible.ignored: true
                        text: line.modelData.lineTotal
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: Theme.border
                }
            }
        }

        PlainLabel {
            objectName: "moreItems"
            visible: card.order.moreItems !== ""
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            color: Theme.muted
            Accessible.ignored: true
            text: "و " + card.order.moreItems + " قلم دیگر"
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            PlainLabel {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                font.bold: true
                color: Theme.ink
                Accessible.ignored: true
                text: "جمع"
            }
            PlainLabel {
                objectName: "orderTotal"
                font.bold: true
                color: Theme.ink
                Accessible.ignored: true
                text: card.order.total
            }
        }

        PlainLabel {
            objectName: "orderNote"
            visible: card.order.note !== ""
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            color: Theme.ink
            Accessible.ignored: true
            text: "یادداشت مشتری: " + card.order.note
        }

        // The answers, then the kitchen ticket; a report shows neither.
        Flow {
            id: orderActions
            objectName: "orderActions"
            visible: card.actions
            enabled: !card.order.busy
            onEnabledChanged: card.focusFirstButton()
            Layout.fillWidth: true
            Layout.topMargin: 4
            spacing: 8

            Repeater {
                model: card.answers

                OrderButton {
                    id: answer

                    required property var modelData

                    kind: answer.modelData.kind
                    text: answer.modelData.label
                    Accessible.name: answer.modelData.label + " " + card.order.spokenNumber
                    onClicked: Store.orders.act(card.order.record, answer.modelData.status) // qmllint disable unqualified
                }
            }
            OrderButton {
                objectName: "printButton"
                kind: ButtonKind.Quiet
                text: "چاپ"
                Accessible.name: "چاپ " + card.order.spokenNumber
                onClicked: Store.orders.print(card.order.record)
            }
        }
    }
}
