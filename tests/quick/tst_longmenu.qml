import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Tavrin
import Tavrin.Core
import Tavrin.Test
import "helpers.js" as H

// A menu of 300 items in 12 groups. The screen builds only the rows near
// what it shows, yet it scrolls to its very end without a jump, Tab and
// Shift+Tab walk the rows in order however far the next one is from sight,
// and the row being typed into keeps its focus, cursor and text through
// polls and reloads, even scrolled out of sight.
Item {
    id: area

    width: 980
    height: 780
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    TestCase {
        id: testCase

        name: "LongMenu"
        when: windowShown

        readonly property int groupCount: 12
        readonly property int itemCount: 300
        readonly property int groupSize: itemCount / groupCount

        Component {
            id: menuView
            MenuView {
                width: area.width
                height: area.height
            }
        }

        // Item `i` as the server sends it, in group floor(i / 25); with
        // `wrapped`, every third name is long enough to take three lines.
        function item(i, wrapped) {
            const name = "item " + i + (wrapped && i % 3 === 0 ? " long words".repeat(30) : "");
            return {id: "m" + i, name: name, price: String(1000 + i),
                    category: "group " + Math.floor(i / groupSize), available: i % 5 !== 0};
        }

        function menu(wrapped) {
            const items = [];
            for (let i = 0; i < itemCount; ++i)
                items.push(item(i, wrapped));
            return items;
        }

        function panels(role, items, revision) {
            return JSON.stringify({items: [
                {id: "cafe", role: role, revision: revision, data: {title: "cafe", menu_items: items}},
                {id: "diner", role: "staff", revision: "r9", data: {title: "diner", menu_items: []}},
            ]});
        }

        // The menu tab of "cafe" with this role, once it is drawn.
        function showMenu(role, wrapped) {
            verify(Harness.enterWorkspace());
            Harness.answer("business-panels", panels(role, menu(wrapped), "r1"));
            Store.requestTab(Store.Tab.menu);
            tryVerify(() => Store.place.isOwner === (role === "owner")
                            && Store.menu.categories.length === groupCount);
            const view = createTemporaryObject(menuView, area);
            verify(view);
            waitForRendering(view);
            return view;
        }

        function named(item, name) {
            return H.findAll(item, i => i.objectName === name);
        }

        function type(text) {
            for (const c of text)
                keyClick(c);
        }

        function page(view) {
            return findChild(view, "menuPage");
        }

        function rows(view) {
            return H.findAll(view, i => i.key !== undefined && i.available !== undefined);
        }

        // The row of item `i`, or null while it is not built.
        function row(view, i) {
            const found = rows(view).filter(r => r.name.split(" long")[0] === "item " + i);
            return found.length === 1 ? found[0] : null;
        }

        function rowOf(item) {
            for (let i = item; i; i = i.parent) {
                if (i.key !== undefined && i.available !== undefined)
                    return i;
            }
            return null;
        }

        // The first built row that does not span its group's card below the
        // row before, or "".
        function notLaidOut(view) {
            for (const card of named(view, "groupCard")) {
                let bottom = -Infinity;
                for (const r of rows(card)) {
                    const top = r.mapToItem(card, 0, 0).y;
                    if (r.width !== card.availableWidth || top < bottom + 6)
                        return r.name;
                    bottom = top + r.height;
                }
            }
            return "";
        }

        // Rows built a moment ago are laid out with the next frame.
        function verifyLaidOut(view) {
            tryVerify(() => notLaidOut(view) === "", 1000, notLaidOut(view));
        }

        function inSight(view, item) {
            const top = item.mapToItem(view, 0, 0).y;
            return top >= 0 && top + item.height <= view.height;
        }

        function focused() {
            return area.Window.activeFocusItem;
        }

        // The focused control as a screen reader names it, with its row.
        function stop() {
            const item = focused();
            const owner = rowOf(item);
            return Harness.accessibleName(item) + " @" + (owner ? owner.name : "");
        }

        // The Tab stops of item `i`'s row.
        function stopsOf(role, i) {
            const name = "item " + i;
            const own = "موجودی " + name + " @" + name;
            if (role !== "owner")
                return [own];
            return ["نام @" + name, "قیمت " + name + " به تومان @" + name, own,
                    "حذف " + name + " @" + name];
        }

        function scrollToEnd(view) {
            const p = page(view);
            p.contentY = p.contentHeight - p.height;
            wait(50);
            p.contentY = p.contentHeight - p.height;
            wait(50);
        }

        function test_buildsOnlyTheRowsNearWhatIsShown() {
            const view = showMenu("owner");
            compare(named(view, "groupCard").length, groupCount);
            verify(row(view, 0));
            verify(!row(view, itemCount - 1));
            verify(rows(view).length < 60, rows(view).length + " rows built");

            // At its end: the last rows, the new-item card and the save
            // button in the page's margin, and nothing of the top.
            scrollToEnd(view);
            const last = row(view, itemCount - 1);
            verify(last);
            verify(inSight(view, last));
            const save = named(view, "saveMenuButton")[0];
            compare(save.mapToItem(view, 0, 0).y + save.height, view.height - 20);
            verify(!row(view, 0));
            verify(rows(view).length < 60, rows(view).length + " rows built");
        }

        function test_scrollingUpMovesOnlyByTheScroll_data() {
            return [
                {tag: "owner", role: "owner", wrapped: false},
                {tag: "staff, names over three lines", role: "staff", wrapped: true},
            ];
        }

        // Scrolling up from the end builds the rows above what is shown,
        // which moves nothing that is shown, even where they turn out
        // taller than the rows they were reckoned by.
        function test_scrollingUpMovesOnlyByTheScroll(data) {
            const view = showMenu(data.role, data.wrapped);
            scrollToEnd(view);
            const p = page(view);
            const step = 150;
            while (p.contentY > step) {
                const shown = rows(view).filter(r => inSight(view, r))[0];
                const before = shown.mapToItem(view, 0, 0).y;
                p.contentY -= step;
                wait(20);
                compare(shown.mapToItem(view, 0, 0).y, before + step, shown.name);
                verifyLaidOut(view);
            }
            p.contentY = 0;
            wait(20);
            verify(row(view, 0));
        }

        function test_tabWalksEveryRowInOrder_data() {
            return [
                {tag: "owner, the first groups", role: "owner", rows: 2 * groupSize + 5},
                {tag: "staff, the whole menu", role: "staff", rows: itemCount},
            ];
        }

        // Into rows not built when the walk starts, each scrolled into sight.
        function test_tabWalksEveryRowInOrder(data) {
            const view = showMenu(data.role);
            verify(!row(view, Math.min(data.rows, itemCount - 1) - 1));
            H.pill(view, "بازخوانی منو").forceActiveFocus(Qt.TabFocusReason);
            const walked = [];
            for (let i = 0; i < data.rows; ++i) {
                for (const expected of stopsOf(data.role, i)) {
                    keyClick(Qt.Key_Tab);
                    compare(stop(), expected);
                    verify(inSight(view, focused()), expected);
                    walked.push(expected);
                }
            }
            // And back.
            walked.pop();
            for (let back = 0; back < 30; ++back) {
                keyClick(Qt.Key_Backtab);
                compare(stop(), walked.pop());
                verify(inSight(view, focused()));
            }
        }

        function test_tabReachesTheNextRowFarOutOfSight_data() {
            return [
                {tag: "Tab to the next piece", role: "owner", from: 7, last: true, to: 8, key: Qt.Key_Tab},
                {tag: "Tab to the next group", role: "owner", from: groupSize - 1, last: true,
                 to: groupSize, key: Qt.Key_Tab},
                {tag: "Shift+Tab to the piece before", role: "owner", from: 8, last: false, to: 7,
                 key: Qt.Key_Backtab},
                {tag: "Shift+Tab to the group before", role: "staff", from: 2 * groupSize, last: false,
                 to: 2 * groupSize - 1, key: Qt.Key_Backtab},
            ];
        }

        // The focused row is scrolled far away, the rows around what is
        // shown then are all others; Tab or Shift+Tab goes on from the
        // focused row and scrolls to where the focus goes.
        function test_tabReachesTheNextRowFarOutOfSight(data) {
            const view = showMenu(data.role);
            const p = page(view);
            H.pill(view, "بازخوانی منو").forceActiveFocus(Qt.TabFocusReason);
            const from = stopsOf(data.role, data.from);
            const start = data.last ? from[from.length - 1] : from[0];
            for (let i = 0; i < 500 && stop() !== start; ++i)
                keyClick(Qt.Key_Tab);
            compare(stop(), start);

            scrollToEnd(view);
            verify(!inSight(view, focused()));
            verify(!row(view, data.from + 3 * groupSize));

            keyClick(data.key);
            const to = stopsOf(data.role, data.to);
            compare(stop(), data.key === Qt.Key_Tab ? to[0] : to[to.length - 1]);
            verify(inSight(view, focused()));
        }

        // Out of the page and round again: Shift+Tab from the first control
        // of the window comes to the last control of the page.
        function test_shiftTabFromTheTopReachesTheEnd_data() {
            return [
                {tag: "owner: the new-item card", role: "owner", end: "افزودن به منو @"},
                {tag: "staff: the last item", role: "staff", end: stopsOf("staff", itemCount - 1)[0]},
            ];
        }

        function test_shiftTabFromTheTopReachesTheEnd(data) {
            const view = showMenu(data.role);
            H.pill(view, "بازخوانی منو").forceActiveFocus(Qt.TabFocusReason);
            verify(!row(view, itemCount - 1 - groupSize));
            keyClick(Qt.Key_Backtab);
            compare(stop(), data.end);
            verify(inSight(view, focused()));
        }

        function test_typingSurvivesPollsAndReloads_data() {
            return [
                {tag: "in sight", away: false},
                {tag: "scrolled far away", away: true},
            ];
        }

        // Into item 130's name, in the sixth group, while another device
        // adds and removes items before it in its group and in others.
        function test_typingSurvivesPollsAndReloads(data) {
            const typed = 130;
            const view = showMenu("owner");
            const first = row(view, 0).key;
            const p = page(view);
            for (let i = 0; i < 100 && !row(view, typed); ++i) {
                p.contentY += p.height / 2;
                wait(10);
            }
            const field = named(row(view, typed), "nameField")[0];
            field.forceActiveFocus(Qt.MouseFocusReason);
            verify(inSight(view, field));
            field.cursorPosition = 2;
            type("xx");
            compare(field.text, "itxxem 130");

            let round = 0;
            function reload() {
                ++round;
                const items = menu().filter(i => i.id !== "m" + (typed - 2 - round) && i.id !== "m" + round);
                items.splice(items.findIndex(i => i.id === "m" + 5 * groupSize), 0,
                             {id: "n" + round, name: "new " + round, price: "1", category: "group 5"});
                items[0].price = String(round);
                Harness.answer("business-panels", panels("owner", items, "r" + (round + 1)));
                Store.menu.load();
                tryVerify(() => Store.menu.field(first, MenuEditor.Field.price) === String(round));
                wait(50);
            }

            for (let key = 0; key < 3; ++key) {
                if (data.away) {
                    p.contentY = key % 2 ? 0 : p.contentHeight - p.height;
                    wait(20);
                    verify(!inSight(view, field));
                }
                const polls = Harness.requestCount("business-orders");
                Harness.advance(5000);
                tryVerify(() => Harness.requestCount("business-orders") > polls);
                reload();
                verifyLaidOut(view);
                verify(field.activeFocus);
                compare(field.cursorPosition, 4 + key);
                keyClick("y");
            }
            compare(field.text, "itxxyyyem 130");
            compare(field.cursorPosition, 7);
            compare(Store.menu.field(rowOf(field).key, MenuEditor.Field.name), "itxxyyyem 130");
            verify(Store.menu.dirty);
        }
    }
}
