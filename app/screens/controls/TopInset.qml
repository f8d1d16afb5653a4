import QtQuick

// Gives a scrolling view room at its top for what the frame lays over it
// (the new-order banner) without moving anything the view shows: the view
// only scrolls further up, to what is laid over it. A view made while
// something lies over it starts below that.
QtObject {
    id: room

    required property Flickable flickable
    // The room laid over, and the view's own margin above its content.
    property real inset: 0
    property real margin: 0

    onInsetChanged: {
        const view = room.flickable;
        const y = view.contentY;
        view.topMargin = room.margin + room.inset;
        view.contentY = Math.max(y, view.originY - view.topMargin);
    }

    Component.onCompleted: {
        const view = room.flickable;
        view.topMargin = room.margin + room.inset;
        view.contentY = view.originY - view.topMargin;
    }
}
