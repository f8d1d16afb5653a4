import QtQuick

// Holds an overlay that most launches never show: it is created the first
// time it is `needed` and kept from then on, so that the first frame does
// not wait for it.
Loader {
    property bool needed: false

    active: false
    onNeededChanged: {
        if (needed)
            active = true;
    }
    Component.onCompleted: {
        if (needed)
            active = true;
    }
}
