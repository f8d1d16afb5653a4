import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tavrin
import Tavrin.Core

// The window's content: the screen of the store's phase, and over every
// screen the toast, the confirmation question and the reason sheet. It also
// gives all screens their font, colours and the Persian locale.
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

    Loader {
        anchors.fill: parent
        focus: true
        sourceComponent: {
            switch (root.screen) {
            case Store.Phase.server:
                return serverScreen;
            case Store.Phase.unreachable:
                return unreachableScreen;
            case Store.Phase.signIn:
                return signInScreen;
            case Store.Phase.noPlaces:
                return noPlacesScreen;
            case Store.Phase.workspace:
                return workspaceScreen;
            default:
                return loadingScreen;
            }
        }
    }

    Component {
        id: loadingScreen
        LoadingView {}
    }
    Component {
        id: serverScreen
        ServerView {}
    }
    Component {
        id: unreachableScreen
        UnreachableView {}
    }
    Component {
        id: signInScreen
        SignInView {}
    }
    Component {
        id: noPlacesScreen
        NoPlacesView {}
    }
    Component {
        id: workspaceScreen
        WorkspaceView {}
    }

    Toast {
        objectName: "toast"
        parent: T.Overlay.overlay
        text: Store.messages.toast
    }

    ConfirmDialog {
        objectName: "confirmDialog"
        shown: Store.messages.confirm.present
        message: Store.messages.confirm.message
        onAnswered: proceed => Store.messages.answerConfirm(proceed)
    }

    // The reason sheet opens itself while the store holds a reason request.
    ReasonSheet {}
}
