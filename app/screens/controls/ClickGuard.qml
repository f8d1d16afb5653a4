import QtQuick

// Keeps the mouse off what it covers for a moment after that moved,
// appeared or changed, so that a click aimed at something else, or the
// second click of a double-click, never lands on it. Only mouse presses are
// refused: the keyboard and assistive technology reach the controls below
// as always.
MouseArea {
    id: guard

    // How long presses are refused after a change.
    property int settleTime: 500
    readonly property bool settling: settle.running

    // What the guard covers moved or changed under the pointer.
    function disturb() {
        settle.restart();
    }

    enabled: settling
    acceptedButtons: Qt.AllButtons
    z: 1
    Accessible.ignored: true

    Timer {
        id: settle
        interval: guard.settleTime
        running: true
    }
}
