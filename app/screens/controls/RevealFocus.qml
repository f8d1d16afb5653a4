import QtQuick
import QtQuick.Window
import Tavrin

// Keeps the control with the keyboard focus in sight: when Tab moves the
// focus to a control of `flickable` outside its view, the view scrolls just
// enough to show it. In a list this also creates the rows that follow, so
// that Tab can go on to them. Focus a click gave stays where the user put
// it: after a mouse answer the card may move in the list, the view does not.
QtObject {
    id: follower

    required property Flickable flickable
    readonly property real margin: 12

    function reveal(item) {
        const view = follower.flickable;
        let inside = item;
        while (inside && inside !== view.contentItem)
            inside = inside.parent;
        if (!inside)
            return;
        const top = item.mapToItem(view.contentItem, 0, 0).y - margin;
        const bottom = top + item.height + 2 * margin;
        const first = view.originY - view.topMargin;
        const last = Math.max(first, view.originY + view.contentHeight + view.bottomMargin - view.height);
        if (top < view.contentY)
            view.contentY = Math.max(first, top);
        else if (bottom > view.contentY + view.height)
            view.contentY = Math.min(last, bottom - view.height);
    }

    property InputOrigin origin: InputOrigin {
        window: follower.flickable.Window.window
    }

    property Connections focusWatch: Connections {
        target: follower.flickable.Window.window

        function onActiveFocusItemChanged() {
            const item = follower.flickable.Window.activeFocusItem;
            if (item && !follower.origin.pointer)
                follower.reveal(item);
        }
    }
}
