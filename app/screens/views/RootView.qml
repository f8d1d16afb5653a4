import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tavrin
import Tavrin.Core

// The window's content: the screen of the store's phase, and over every
// screen the toast, the confirmation question and the reason sheet, each
// made when first needed. It also gives all screens their font, colours and
// the Persian locale.
Pane {
    id: root

    readonly property int screen: Store.phase

    implicitWidth: 640
    implicitHeight: 520
    padding: 0
    locale: Qt.locale("fa_IR")
    font.family: Theme.fontFamily
    font.pixelSize: Theme.body
    palette.window: Theme.bg
    palette.windowText: Theme.ink
    palette.text: Theme.ink
    palette.base: Theme.surface
    background: Rectangle {
        color: Theme.bg
    }

    // Each screen is loaded by name when its phase comes, so that the launch
    // reads only the screen it opens on.
    Loader {
        anchors.fill: parent
        focus: true
        source: {
            switch (root.screen) {
            case Store.Phase.server:
                return "ServerView.qml";
            case Store.Phase.unreachable:
                return "UnreachableView.qml";
            case Store.Phase.signIn:
                return "SignInView.qml";
            case Store.Phase.noPlaces:
                return "NoPlacesView.qml";
            case Store.Phase.workspace:
                return "WorkspaceView.qml";
            default:
                return "LoadingView.qml";
            }
        }
    }

    LazyOverlay {
        anchors.fill: parent
        needed: Store.messages.toast !== ""
        sourceComponent: Item {
            Toast {
                objectName: "toast"
                parent: T.Overlay.overlay
                text: Store.messages.toast
            }
        }
    }

    LazyOverlay {
        anchors.fill: parent
        needed: Store.messages.confirm.present
        sourceComponent: Item {
            ConfirmDialog {
                objectName: "confirmDialog"
                shown: Store.messages.confirm.present
                message: Store.messages.confirm.message
                onAnswered: proceed => Store.messages.answerConfirm(proceed)
            }
        }
    }

    // The reason sheet opens itself while the store holds a reason request.
    LazyOverlay {
        anchors.fill: parent
        needed: Store.orders.reasonRequest.present
        sourceComponent: Item {
            ReasonSheet {}
        }
    }
}
