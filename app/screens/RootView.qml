import QtQuick
import QtQuick.Controls.Basic
import Tavrin.Core

// Shows the screen of the store's phase.
Item {
    id: root

    readonly property string screen: Store.phaseName

    Label {
        anchors.centerIn: parent
        text: root.screen
    }
}
