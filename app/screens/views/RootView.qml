import QtQuick
import Tavrin
import Tavrin.Core

// The window's content: the screen of the store's phase, and over every
// screen the toast, the confirmation question and the reason sheet, each
// made when first needed.

// The server screen, which a first launch opens on, is built from Qt Quick
// items alone, so that the first frame does not wait for Qt Quick Controls;
// the other screens (ThemedScreens) and the overlays load them when they are
// first shown.
FocusScope {
    id: root

    readonly property int screen: Store.phase
    property alias background: backdrop

    implicitWidth: 640
    implicitHeight: 520

    Rectangle {
        id: backdrop
        anchors.fill: parent
        color: Theme.bg
    }

    Loader {
        anchors.fill: parent
        focus: true
        source: root.screen === Store.Phase.server ? "ServerView.qml" : "ThemedScreens.qml"
    }

    LazyOverlay {
        anchors.fill: parent
        needed: Store.messages.toast !== ""
        source: "ToastLayer.qml"
    }

    LazyOverlay {
        anchors.fill: parent
        needed: Store.messages.confirm.present
        source: "ConfirmLayer.qml"
    }

    LazyOverlay {
        anchors.fill: parent
        needed: Store.orders.reasonRequest.present
        source: "ReasonLayer.qml"
    }
}
