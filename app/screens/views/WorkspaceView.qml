import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavrin
import Tavrin.Core

// The frame around the feature screens: title, place switcher, role and
// the window's menu, the offline banner, the tabs, and the current tab's screen below
// with the new-order banner over its top.
Item {
    id: workspace

    readonly property bool bannerShown: Store.showsNewOrderBanner(Store.orders.waiting, Store.tab, Store.history.shown)
    readonly property bool elsewhereShown: Store.watches.elsewhereBanner !== ""
    // What the tab's screen leaves free at its top for the banners.
    readonly property real bannerInset: bannerShown || elsewhereShown ? banners.height + 8 : 0

    // A banner over the top of the tab's screen that takes the user to
    // waiting orders.
    component Banner: PressButton {
        id: banner

        width: parent.width
        implicitHeight: Math.max(40, implicitContentHeight + topPadding + bottomPadding)
        leftPadding: 14
        rightPadding: 14
        topPadding: 8
        bottomPadding: 8
        Accessible.name: text
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()

        contentItem: PlainLabel {
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            font.bold: true
            color: Theme.surface
            text: banner.text
        }
        background: Rectangle {
            radius: 9
            color: Theme.warning
        }

        FocusRing {
        }
    }

    // A tab of the workspace, drawn as the panel's button. A button cannot
    // be told to be a page tab to a screen reader: its role follows its type.
    component PageTab: PressTab {
        id: tab

        property int kind: ButtonKind.Quiet

        checkable: false
        implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
        implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)
        leftPadding: 14
        rightPadding: 14
        topPadding: 6
        bottomPadding: 6
        font.weight: Font.Medium
        opacity: down ? 0.7 : 1
        Accessible.name: text
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()

        contentItem: Text {
            text: tab.text
            textFormat: Text.PlainText
            font: tab.font
            color: face.textColor
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        background: PillFace {
            id: face
            kind: tab.kind
            focusShown: tab.visualFocus
        }
    }

    // A wireless signal crossed out.
    component OfflineIcon: Canvas {
        property color color

        implicitWidth: 18
        implicitHeight: 18
        Accessible.ignored: true
        onColorChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            ctx.strokeStyle = color;
            ctx.fillStyle = color;
            ctx.lineWidth = 1.8;
            ctx.lineCap = "round";
            const unit = width / 18;
            const cx = width / 2;
            const cy = height - 3 * unit;
            for (const r of [4.5, 8.5, 12.5]) {
                ctx.beginPath();
                ctx.arc(cx, cy, r * unit, -Math.PI * 0.75, -Math.PI * 0.25);
                ctx.stroke();
            }
            ctx.beginPath();
            ctx.arc(cx, cy, 1.5 * unit, 0, 2 * Math.PI);
            ctx.fill();
            ctx.beginPath();
            ctx.moveTo(2 * unit, 2 * unit);
            ctx.lineTo(width - 2 * unit, height - 1 * unit);
            ctx.stroke();
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            spacing: 10

            RowLayout {
                Layout.fillWidth: true
                spacing: 10

                PlainLabel {
                    objectName: "workspaceTitle"
                    textFormat: Text.StyledText
                    font.pixelSize: Theme.title2
                    font.weight: Font.Black
                    color: Theme.ink
                    text: "پنل کسب‌وکار " + "<font color=\"" + Theme.accentText + "\">" + Theme.cityName + "</font>"
                    Accessible.name: "پنل کسب‌وکار " + Theme.cityName
                }
                Item {
                    Layout.fillWidth: true
                }
                // The places of the account; choosing one asks the store to
                // switch. The store may ask about unsaved menu changes first,
                // or refuse; the shown choice always follows the store's place.
                ThemedComboBox {
                    objectName: "placeSwitcher"
                    Layout.maximumWidth: Math.max(120, workspace.width / 3)
                    model: Store.places
                    textRole: "choice"
                    valueRole: "id"
                    currentIndex: Store.placeIndex
                    Accessible.name: "کسب‌وکار"
                    // The place chosen now, which the name alone does not say.
                    Accessible.description: currentText
                    onActivated: index => {
                        Store.requestPlace(valueAt(index));
                        currentIndex = Qt.binding(() => Store.placeIndex);
                    }
                }
                Chip {
                    objectName: "roleChip"
                    text: Store.place.roleName
                }
                PanelMenu {
                }
            }

            RowLayout {
                objectName: "offlineBanner"
                visible: Store.orders.offline
                Layout.fillWidth: true
                spacing: 8

                OfflineIcon {
                    color: Theme.danger
                    Layout.alignment: Qt.AlignTop
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    PlainLabel {
                        objectName: "offlineText"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        font.weight: Font.Medium
                        color: Theme.danger
                        text: "ارتباط با سرور قطع است؛ هر چند ثانیه دوباره تلاش می‌شود. سفارش‌های تازه تا وصل شدن دیده نمی‌شوند."
                    }
                    // When the orders on screen were last brought up to date.
                    PlainLabel {
                        objectName: "offlineLastUpdate"
                        visible: text !== ""
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        font.pixelSize: Theme.caption
                        color: Theme.danger
                        text: Store.orders.lastUpdate
                    }
                }
            }

            Flow {
                objectName: "tabBar"
                Layout.fillWidth: true
                spacing: 8

                Repeater {
                    model: Store.tabs

                    PageTab {
                        required property int modelData
                        readonly property bool current: modelData === Store.tab

                        kind: current ? ButtonKind.Selected : ButtonKind.Quiet
                        text: Store.tabLabel(modelData, Store.orders.waiting)
                        checked: current
                        Accessible.selected: current
                        onClicked: Store.requestTab(modelData)
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.border
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            // Over the top of the tab's screen, so that nothing above them
            // moves when they come and go; the screen makes room for them at
            // its top.
            Column {
                id: banners
                z: 1
                x: 20
                y: 8
                width: parent.width - 40
                spacing: 6

                Banner {
                    objectName: "newOrderBanner"
                    visible: workspace.bannerShown
                    text: Store.orders.newOrderBanner
                    onClicked: Store.showOrders()
                }
                // Orders wait at a place not on screen.
                Banner {
                    objectName: "elsewhereBanner"
                    visible: workspace.elsewhereShown
                    text: Store.watches.elsewhereBanner
                    onClicked: Store.watches.goElsewhere()
                }
            }

            Loader {
                id: tabContent
                objectName: "tabContent"
                anchors.fill: parent
                sourceComponent: {
                    switch (Store.tab) {
                    case Store.Tab.menu:
                        return menuTab;
                    case Store.Tab.sales:
                        return salesTab;
                    case Store.Tab.settings:
                        return settingsTab;
                    }
                    return ordersTab;
                }
            }
        }
    }

    // Tells a screen reader what just changed, whatever the desktop's
    // notifications do. It is shown, and so announced, anew for each
    // sentence; it draws nothing. A notification, as the toast: the role a
    // screen reader speaks when it appears.
    Item {
        objectName: "announcement"
        width: 1
        height: 1
        visible: Store.orders.announcement !== ""
        Accessible.role: Accessible.Notification
        Accessible.name: Store.orders.announcement
    }

    Component {
        id: ordersTab

        OrdersView {
            topInset: workspace.bannerInset // qmllint disable unqualified
        }
    }

    // Each tab's screen scrolls by itself, so that long lists stay virtualised.
    Component {
        id: menuTab

        MenuView {
            topInset: workspace.bannerInset // qmllint disable unqualified
        }
    }

    Component {
        id: salesTab

        SalesView {
            topInset: workspace.bannerInset // qmllint disable unqualified
        }
    }

    Component {
        id: settingsTab

        SettingsView {
            topInset: workspace.bannerInset // qmllint disable unqualified
        }
    }
}
