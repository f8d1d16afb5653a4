import QtQuick
import QtQuick.Window

// Keeps the control with the keyboard focus in sight: when Tab moves the
// focus to a control of `flickable` outside its view, the view scrolls just
// enough to show it. In a list this also creates the rows that follow, so
// that Tab can go on to them.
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
        const last = Math.max(first, view.originY + view.contentHeight + view.bottomMargin
                                     - view.height);
        if (top < view.contentY)
            view.contentY = Math.max(first, top);
        else if (bottom > view.contentY + view.height)
            view.contentY = Math.min(last, bottom - view.height);
    }

    property Connections focusWatch: Connections {
        target: follower.flickable.Window.window

        function onActiveFocusItemChanged() {
            const item = follower.flickable.Window.activeFocusItem;
            if (item)
                follower.reveal(item);
        }
    }
}
