import QtQuick
import QtQuick.Controls.Basic
import Tavrin
import Tavrin.Core

// The screens built from Qt Quick Controls, each loaded by name when its
// phase comes. It gives their controls the panel's font, colours and the
// Persian locale.
Pane {
    padding: 0
    focus: true
    locale: Qt.locale("fa_IR") // qmllint disable type
    font.family: Theme.fontFamily
    font.pixelSize: Theme.body
    palette.window: Theme.bg
    palette.windowText: Theme.ink
    palette.text: Theme.ink
    palette.base: Theme.surface
    background: null

    Loader {
        anchors.fill: parent
        focus: true
        source: {
            switch (Store.phase) {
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
}
