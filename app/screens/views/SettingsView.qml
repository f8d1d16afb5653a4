import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavrin
import Tavrin.Core

// The settings tab: the place's open state, online ordering and reply
// deadline, staff access (owner only), the new-order sound and notification
// state, the public menu links and the server address. Every change goes to
// the store, and the screen shows the new values once they are read again.
Item {
    id: view

    // Room at the top for what the frame lays over the screen.
    property real topInset: 0

    // The reply deadline on the stepper, in minutes.
    property int reply: 5
    // The account to give access to, and the role it gets.
    property string staffName
    property int staffRole: PlaceRole.Staff // qmllint disable unqualified

    readonly property bool owner: Store.place.isOwner
    readonly property bool loaded: Store.settings.ordering.loaded
    readonly property bool hasLinks: String(Store.settings.publicMenuLink) !== "" && String(Store.settings.qrLink) !== ""
    // qmllint disable unqualified
    readonly property var roleChoices: [{
            "value": PlaceRole.Staff,
            "text": "کارمند (سفارش و موجودی)"
        }, {
            "value": PlaceRole.Owner,
            "text": "مالک (همه‌چیز)"
        },]
    // qmllint enable unqualified

    // The stepper starts from the deadline the server holds.
    function takeReply() {
        if (loaded)
            reply = Store.settings.replyStepperValue;
    }

    Component.onCompleted: takeReply()

    Connections {
        target: Store.settings

        function onOrderingChanged() {
            view.takeReply();
        }
    }

    // One end of the reply stepper.
    component StepButton: Rectangle {
        property string sign
        property bool pressed

        implicitWidth: 34
        implicitHeight: 34
        radius: 7
        color: pressed ? Theme.border : "transparent"

        PlainLabel {
            anchors.centerIn: parent
            font.pixelSize: Theme.title3
            font.bold: true
            color: parent.enabled ? Theme.ink : Theme.border
            text: parent.sign
        }
    }

    // A web link, opened in the default browser.
    component WebLink: PressButton {
        id: link

        property url target

        padding: 2
        Accessible.role: Accessible.Link
        Accessible.name: text
        onClicked: Qt.openUrlExternally(target)
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()

        contentItem: PlainLabel {
            text: link.text
            color: Theme.accentText
            font.underline: link.hovered || link.visualFocus
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }

        FocusRing {
            radius: 6
        }
    }

    ScrollingPage {
        objectName: "settingsPage"
        anchors.fill: parent
        topInset: view.topInset

        BusyIndicator {
            objectName: "settingsProgress"
            visible: !view.loaded
            running: visible
            Layout.alignment: Qt.AlignHCenter
        }

        // Open state.
        Heading {
            visible: view.loaded
            text: "وضعیت باز و بسته"
        }
        Card {
            visible: view.loaded
            Layout.fillWidth: true

            PlainLabel {
                readonly property string word: Store.settings.ordering.open ? "باز" : "بسته"

                objectName: "openLine"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                textFormat: Text.StyledText
                color: Theme.ink
                text: "الان برای مشتری: " + "<b>" + word + "</b>"
                Accessible.name: "الان برای مشتری: " + word
            }
            Flow {
                Layout.fillWidth: true
                spacing: 8

                Pill {
                    kind: ButtonKind.Plain
                    text: "تا ۲ ساعت باز"
                    onClicked: Store.settings.setOpen(OpenState.Open) // qmllint disable unqualified
                }
                Pill {
                    kind: ButtonKind.Plain
                    text: "تا ۲ ساعت بسته"
                    onClicked: Store.settings.setOpen(OpenState.Closed) // qmllint disable unqualified
                }
                Pill {
                    kind: ButtonKind.Quiet
                    text: "طبق ساعت کاری"
                    onClicked: Store.settings.setOpen(OpenState.Schedule) // qmllint disable unqualified
                }
            }
        }

        // Online ordering and the reply deadline.
        Heading {
            visible: view.loaded
            text: "سفارش آنلاین"
        }
        Card {
            visible: view.loaded
            Layout.fillWidth: true

            PlainLabel {
                readonly property string word: Store.settings.ordering.enabled ? "روشن" : "خاموش"
                readonly property string deadline: " · مهلت پاسخ: " + Fa.number(Store.settings.replyMinutes) + " دقیقه" // qmllint disable type

                objectName: "orderingLine"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                textFormat: Text.StyledText
                color: Theme.ink
                text: "سفارش از برنامه: " + "<b>" + word + "</b>" + deadline
                Accessible.name: "سفارش از برنامه: " + word + deadline
            }
            Flow {
                visible: view.owner
                Layout.fillWidth: true
                spacing: 8

                Pill {
                    objectName: "orderingButton"
                    kind: ButtonKind.Plain
                    text: Store.settings.ordering.enabled ? "خاموش کردن سفارش" : "روشن کردن سفارش"
                    onClicked: Store.settings.setOrdering(!Store.settings.ordering.enabled)
                }
                // The label shows `reply` itself, so that a deadline over
                // the stepper's range held by the server reads as it is.
                SpinBox {
                    id: stepper
                    objectName: "replyStepper"
                    from: 1
                    to: 30
                    stepSize: 1
                    value: view.reply
                    onValueModified: view.reply = value
                    Accessible.name: label.text
                    // A screen reader's step is one press of + or −.
                    Accessible.onIncreaseAction: if (enabled) {
                        increase();
                        valueModified();
                    }
                    Accessible.onDecreaseAction: if (enabled) {
                        decrease();
                        valueModified();
                    }
                    // The keyboard stays on the box, not on its label.
                    Component.onCompleted: contentItem.activeFocusOnTab = false

                    contentItem: PlainLabel {
                        id: label
                        leftPadding: 8
                        rightPadding: 8
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: Theme.ink
                        text: "مهلت پاسخ: " + Fa.number(view.reply) + " دقیقه"
                    }
                    up.indicator: StepButton {
                        x: stepper.mirrored ? 0 : stepper.width - width
                        height: stepper.height
                        sign: "+"
                        pressed: stepper.up.pressed
                        enabled: stepper.value < stepper.to
                    }
                    down.indicator: StepButton {
                        x: stepper.mirrored ? stepper.width - width : 0
                        height: stepper.height
                        sign: "−"
                        pressed: stepper.down.pressed
                        enabled: stepper.value > stepper.from
                    }
                    background: FieldFrame {
                        implicitWidth: 140
                        implicitHeight: 34
                        focused: stepper.activeFocus
                    }
                }
                Pill {
                    kind: ButtonKind.Plain
                    text: "ثبت مهلت"
                    onClicked: Store.settings.setReply(view.reply)
                }
            }
            PlainLabel {
                objectName: "orderingOwnerOnly"
                visible: !view.owner
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                font.pixelSize: Theme.caption
                color: Theme.muted
                text: "تنظیم سفارش آنلاین با مالک است."
            }
        }

        // Staff access.
        Heading {
            visible: view.loaded && view.owner
            text: "همکاران"
        }
        Card {
            objectName: "staffCard"
            visible: view.loaded && view.owner
            Layout.fillWidth: true

            Repeater {
                model: Store.settings.staff

                RowLayout {
                    id: member

                    required property string username
                    required property string shownName
                    required property string roleName

                    objectName: "staffRow"
                    Layout.fillWidth: true
                    spacing: 8

                    PlainLabel {
                        objectName: "staffName"
                        color: Theme.ink
                        text: member.shownName
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    Chip {
                        objectName: "staffRole"
                        text: member.roleName
                    }
                    Pill {
                        visible: member.username !== Store.me.username
                        kind: ButtonKind.Danger
                        text: "حذف دسترسی"
                        onClicked: Store.settings.removeStaff(member.username)
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                LatinField {
                    objectName: "staffNameField"
                    Layout.fillWidth: true
                    placeholderText: "نام کاربری همکار"
                    Accessible.name: placeholderText
                    text: view.staffName
                    onTextEdited: view.staffName = text
                }
                ThemedComboBox {
                    objectName: "rolePicker"
                    model: view.roleChoices
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: view.roleChoices.findIndex(c => c.value === view.staffRole)
                    implicitContentWidthPolicy: ComboBox.WidestText
                    Accessible.name: "نقش"
                    onActivated: index => view.staffRole = valueAt(index)
                }
                Pill {
                    kind: ButtonKind.Plain
                    text: "دادن دسترسی"
                    onClicked: {
                        Store.settings.setStaff(view.staffName, view.staffRole);
                        view.staffName = "";
                    }
                }
            }
        }

        // New-order sound and system notifications.
        Heading {
            text: "اعلان سفارش تازه"
        }
        Card {
            Layout.fillWidth: true

            ThemedSwitch {
                objectName: "soundSwitch"
                text: "صدای سفارش تازه"
                checked: Store.notifications.sound
                onToggled: Store.notifications.sound = checked
            }
            // Its state is the desktop's autostart entry; when that cannot
            // be written the switch goes back to it.
            ThemedSwitch {
                objectName: "startAtLoginSwitch"
                text: "باز شدن پنل هنگام ورود به رایانه"
                checked: Store.notifications.startAtLogin
                onToggled: {
                    Store.notifications.startAtLogin = checked;
                    checked = Qt.binding(() => Store.notifications.startAtLogin);
                }
            }
            // With more than one place, each place's orders are announced
            // also while another is on screen, unless the owner turns it off.
            Repeater {
                id: placeSwitches
                model: Store.places

                ColumnLayout {
                    required property string id
                    required property string title
                    required property bool announced

                    // One place is always the one on screen: nothing to choose.
                    visible: placeSwitches.count > 1 // qmllint disable unqualified
                    Layout.fillWidth: true
                    spacing: 2

                    PlainLabel {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        font.weight: Font.DemiBold
                        color: Theme.ink
                        text: parent.title
                    }
                    ThemedSwitch {
                        objectName: "announceSwitch_" + parent.id
                        text: "اعلام سفارش‌های این مکان"
                        Accessible.name: text + "، " + parent.title
                        checked: parent.announced
                        onToggled: {
                            Store.watches.setAnnounces(parent.id, checked);
                            checked = Qt.binding(() => parent.announced);
                        }
                    }
                }
            }
            PlainLabel {
                objectName: "notificationText"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                font.pixelSize: Theme.caption
                color: Theme.muted
                text: Store.notifications.allowed ? "اعلان سیستم روشن است. تا وقتی برنامه باز است — حتی با پنجرهٔ بسته یا پشت پنجره‌های دیگر — هر سفارش تازه اعلان می‌شود. اگر برنامه را کامل ببندی، اعلانی نمی‌آید." : "اعلان سیستم در دسترس نیست؛ سفارش تازه فقط درون پنجره و روی نشان نماد برنامه دیده می‌شود. سرویس اعلان میزکار را روشن کن. اگر برنامه را کامل ببندی، اعلانی نمی‌آید."
            }
        }

        // Public menu.
        Heading {
            text: "منوی عمومی و QR"
        }
        Card {
            objectName: "linksCard"
            visible: view.hasLinks
            Layout.fillWidth: true

            RowLayout {
                spacing: 16

                WebLink {
                    text: "دیدن منوی عمومی"
                    target: Store.settings.publicMenuLink
                }
                WebLink {
                    text: "دریافت QR برای چاپ"
                    target: Store.settings.qrLink
                }
            }
        }

        // Server.
        Heading {
            text: "سرور"
        }
        Card {
            Layout.fillWidth: true

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                PlainLabel {
                    objectName: "serverAddress"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideMiddle
                    color: Theme.muted
                    text: Store.serverText
                }
                PlainLabel {
                    font.pixelSize: Theme.caption
                    color: Theme.muted
                    text: "برای تغییر نشانی، اول خارج شو."
                }
            }
        }
    }
}
