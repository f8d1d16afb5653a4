import QtQuick
import QtQuick.Window

// What of a scrolling page is within reach: near what is shown, or near the
// part (or the control outside the parts) with the keyboard focus. Parts of
// the page built only while within reach ask isNear() where they stand, and
// mark themselves with a property `reachPart` that is true.

// A part judges where it stands once the page has settled: a layout may move
// things several times before it is done, and a part that was built or taken
// down meanwhile would move them again.
QtObject {
    id: reach

    required property Flickable page
    // How far beyond what is shown, and around the focus.
    property real distance: 240
    // The page has been drawn, so its layout is done: until then, where a
    // part stands tells nothing yet.
    property bool drawn: false
    // The part with the keyboard focus, and where it (or the focused
    // control outside the parts) stands, top and bottom; NaN when the focus
    // is elsewhere.
    property Item focusPart: null
    property point focusSpan: Qt.point(NaN, NaN)
    // The page's scroll position, except that a scroll made by keepInPlace()
    // counts once the page has settled.
    property real shownY: 0

    property bool keeping: false

    function isNear(top, bottom) {
        return bottom > shownY - distance && top < shownY + page.height + distance || bottom > focusSpan.x - distance && top < focusSpan.y + distance;
    }

    // Scrolls by `delta` while the page is laid out, so that what is shown
    // stays put when something above it changes its height.
    function keepInPlace(delta) {
        keeping = true;
        page.contentY += delta;
        keeping = false;
        Qt.callLater(reach.settleScroll); // qmllint disable type
    }

    function settleScroll() {
        shownY = page.contentY;
    }

    function followFocus() {
        let around = page.Window.activeFocusItem;
        let part = null;
        let inside = around;
        while (inside && inside !== page.contentItem) {
            if (inside.reachPart === true)
                part = inside;
            inside = inside.parent;
        }
        focusPart = inside ? part : null;
        if (!inside) {
            focusSpan = Qt.point(NaN, NaN);
            return;
        }
        around = part ?? around;
        const top = around.mapToItem(page.contentItem, 0, 0).y;
        focusSpan = Qt.point(top, top + around.height);
    }

    property Connections focusWatch: Connections {
        target: reach.page.Window.window

        function onActiveFocusItemChanged() {
            reach.followFocus();
        }
    }

    property Connections drawWatch: Connections {
        target: reach.page.Window.window
        enabled: !reach.drawn

        function onFrameSwapped() {
            reach.drawn = true;
        }
    }

    property Connections pageWatch: Connections {
        target: reach.page

        function onContentYChanged() {
            if (!reach.keeping)
                reach.shownY = reach.page.contentY;
        }
        function onContentHeightChanged() {
            Qt.callLater(reach.followFocus); // qmllint disable type
        }
    }
}
