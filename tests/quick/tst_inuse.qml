import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Tavrin
import Tavrin.Core
import Tavrin.Test
import "helpers.js" as H

// The workspace as its users meet it: every tab scrolled to the bottom and
// back at the default and the smallest window size, a report that grows
// while scrolled, and the desktop switching to dark while a screen is shown.
Item {
    id: area

    width: 980
    height: 780
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    TestCase {
        id: testCase

        name: "ScreensInUse"
        when: windowShown

        readonly property real serverTime: 1800000000
        readonly property var sizes: [{tag: "980×780", width: 980, height: 780},
                                      {tag: "640×520", width: 640, height: 520}]
        readonly property var tabs: ["orders", "history", "menu", "sales", "settings"]

        Component {
            id: rootView
            RootView {
                width: area.width
                height: area.height
            }
        }

        // An order as the server sends it, with three lines and a note.
        function order(id, status, updated) {
            return JSON.stringify({
                id: id, number: id.slice(1), status: status, total: 145000,
                customer: "Sara", note: "کم‌شکر",
                created: serverTime - 300, updated: updated ?? serverTime - 60,
                replyBy: serverTime + 300,
                items: [{id: "l1", name: "چای", qty: 2, price: 25000, lineTotal: 50000},
                        {id: "l2", name: "کیک", qty: 1, price: 95000, lineTotal: 95000},
                        {id: "l3", name: "آب", qty: 1, price: 0, lineTotal: 0}],
            });
        }

        function orders(count, status) {
            const list = [];
            for (let i = 0; i < count; ++i)
                list.push(order("o" + (100 + i), status, serverTime - 60 - i));
            return list;
        }

        function places(menuSize) {
            const menu = [];
            for (let i = 0; i < menuSize; ++i) {
                menu.push({id: "m" + i, name: "مورد " + i, price: 1000 * (i + 1),
                           category: "دسته " + (i % 4), available: i % 5 !== 0});
            }
            return JSON.stringify({items: [
                {id: "cafe", role: "owner", revision: "r1", data: {title: "کافه", menu_items: menu}},
                {id: "diner", role: "staff", revision: "r9", data: {title: "رستوران", menu_items: []}},
            ]});
        }

        // A report as the server sends it over `dayCount` days, with `orderCount` orders.
        function report(dayCount, orderCount) {
            const days = [];
            for (let i = 0; i < dayCount; ++i) {
                const day = new Date(Date.UTC(2024, 2, 16 + i));
                days.push({date: day.toISOString().slice(0, 10), count: i + 1, value: 95000 * (i + 1)});
            }
            return JSON.stringify({
                from: days[0].date, to: days[dayCount - 1].date,
                completed: {count: 12, value: 1234500, average: 102875},
                statusTotals: {completed: 12, rejected: 3, expired: 1},
                days: days,
                topItems: [{id: "m1", name: "چای", qty: 84, value: 2100000},
                           {id: "m2", name: "کیک", qty: 21, value: 1995000}],
                orders: orders(orderCount, "completed").map(o => JSON.parse(o)),
                notRecorded: [],
            });
        }

        // The window at `size` on `tab` with enough on it to scroll.
        function showTab(tab, size) {
            area.width = size.width;
            area.height = size.height;
            verify(Harness.enterWorkspace(Harness.orders(orders(12, "accepted"), serverTime)));
            switch (tab) {
            case "history":
                Harness.answer("business-orders", Harness.orders(orders(30, "ready"), serverTime));
                Store.history.toggle();
                tryVerify(() => Store.history.shown);
                break;
            case "menu":
                Harness.answer("business-panels", places(30));
                Store.requestTab(Store.Tab.menu);
                tryVerify(() => Store.menu.categories.length === 4);
                break;
            case "sales":
                Harness.answer("business-sales", report(7, 12));
                Store.requestTab(Store.Tab.sales);
                tryVerify(() => Store.sales.summary.loaded);
                break;
            case "settings":
                const staff = [];
                for (let i = 0; i < 12; ++i)
                    staff.push({username: "user" + i, role: "staff"});
                Harness.answer("ordering", JSON.stringify({enabled: true, open: true,
                                                           replySeconds: 300}));
                Harness.answer("business-staff", JSON.stringify({staff: staff}));
                Store.requestTab(Store.Tab.settings);
                tryVerify(() => Store.settings.ordering.loaded);
                break;
            }
            const root = createTemporaryObject(rootView, area);
            verify(root);
            tryCompare(root, "screen", Store.Phase.workspace);
            waitForRendering(root);
            return root;
        }

        // The outermost visible scrolling area below the tab content.
        function scrollArea(root) {
            const found = H.findAll(H.named(root, "tabContent"),
                                    i => i.flicking !== undefined && i.contentY !== undefined);
            verify(found.length > 0, "no scrolling area");
            return found[0];
        }

        // The bottom of the header (title row, banners and tabs) in the root.
        function headerBottom(root) {
            return H.named(root, "tabContent").mapToItem(root, 0, 0).y;
        }

        function wheelTo(area, end) {
            for (let i = 0; i < 200 && !(end ? area.atYEnd : area.atYBeginning); ++i) {
                mouseWheel(area, area.width / 2, area.height / 2, 0, end ? -360 : 360);
                if (i % 10 === 9)
                    tryVerify(() => !area.moving, 2000);
            }
            tryVerify(() => !area.moving, 2000);
            verify(end ? area.atYEnd : area.atYBeginning, end ? "not at the end" : "not at the top");
        }

        // Whether two pictures of the root agree above `bottom`.
        function sameAbove(before, after, width, bottom) {
            for (let y = 0; y < bottom; y += 3) {
                for (let x = 0; x < width; x += 3) {
                    if (!Qt.colorEqual(before.pixel(x, y), after.pixel(x, y)))
                        return "differs at " + x + "," + y;
                }
            }
            return "";
        }

        // Clicking another tab's button switches to it.
        function verifyTabsClickable(root) {
            const other = Store.tab === Store.Tab.settings ? "سفارش‌ها" : "تنظیمات";
            const button = H.pills(H.named(root, "tabBar")).find(p => p.text.startsWith(other));
            verify(button, "no tab button " + other);
            const before = Store.tab;
            mouseClick(button);
            tryVerify(() => Store.tab !== before, 2000, "the tab bar did not take the click");
        }

        // Where the lowest control of the scrolling area ends, in its own
        // coordinates.
        function lowestControlBottom(area, focusable) {
            const controls = H.findAll(area.contentItem, i => i.clicked !== undefined
                                                             && i.width > 0 && i.height > 0
                                                             && (!focusable || i.enabled
                                                                 && i.activeFocusOnTab));
            verify(controls.length > 0);
            return Math.max(...controls.map(c => c.mapToItem(area, 0, c.height).y));
        }

        function cleanup() {
            area.width = 980;
            area.height = 780;
            Theme.dark = false;
            Store.orders.dismissReason();
        }

        function test_scrolling_data() {
            const rows = [];
            for (const size of sizes) {
                for (const tab of tabs)
                    rows.push({tag: tab + " " + size.tag, tab: tab, size: size});
            }
            return rows;
        }

        // Scrolled to the bottom and back, the content stays below the
        // header, which still takes clicks; the scroll bar is shown and the
        // last control can be reached.
        function test_scrolling(data) {
            const root = showTab(data.tab, data.size);
            const scroller = scrollArea(root);
            const bar = H.named(H.named(root, "tabContent"), "pageScrollBar");
            verify(bar, "no scroll bar");
            verify(bar.size < 1, "the page does not overflow");
            compare(bar.policy, ScrollBar.AlwaysOn);
            verify(bar.contentItem.opacity > 0);

            const bottom = headerBottom(root);
            const before = grabImage(root);
            wheelTo(scroller, true);
            waitForRendering(root);
            compare(sameAbove(before, grabImage(root), root.width, bottom), "");
            const lowest = lowestControlBottom(scroller);
            verify(lowest <= scroller.height + 1, "the last control is below the view: " + lowest);

            wheelTo(scroller, false);
            waitForRendering(root);
            compare(sameAbove(before, grabImage(root), root.width, bottom), "");
            verifyTabsClickable(root);
        }

        function test_tabKeepsTheFocusInSight_data() {
            // The sales report's controls are all at its top.
            return tabs.filter(tab => tab !== "sales").map(tab => ({tag: tab, tab: tab}));
        }

        // Walking a long page by Tab alone scrolls it along: every control
        // that takes the focus is in sight, and Tab reaches the last one.
        function test_tabKeepsTheFocusInSight(data) {
            const root = showTab(data.tab, sizes[1]);
            const scroller = scrollArea(root);
            const window = root.Window.window;
            let lowestFocused = -1;
            let first = null;
            for (let i = 0; i < 400; ++i) {
                keyClick(Qt.Key_Tab);
                // As fast as a hand: the rows that come into sight are
                // created in the background.
                wait(30);
                const item = window.activeFocusItem;
                if (item === first)
                    break;
                first = first ?? item;
                let inside = item;
                while (inside && inside !== scroller.contentItem)
                    inside = inside.parent;
                if (!inside)
                    continue;
                tryVerify(() => !scroller.moving);
                const top = item.mapToItem(scroller, 0, 0).y;
                verify(top >= -1 && top + item.height <= scroller.height + 1,
                       "focus out of sight at stop " + i + ": " + top);
                lowestFocused = Math.max(lowestFocused,
                                         item.mapToItem(scroller.contentItem, 0, item.height).y);
            }
            verify(lowestFocused > 0, "Tab never entered the page");
            wheelTo(scroller, true);
            // Both in the coordinates of the page's content.
            const lowest = lowestControlBottom(scroller, true) + scroller.contentY;
            verify(lowestFocused >= lowest - 1,
                   "Tab stopped at " + lowestFocused + " above the last control at " + lowest);
        }

        function test_salesGrowsWhileScrolled_data() {
            return sizes;
        }

        // A larger range asked for while the report is scrolled grows it
        // below the header, never over it.
        function test_salesGrowsWhileScrolled(data) {
            area.width = data.width;
            area.height = data.height;
            verify(Harness.enterWorkspace());
            Harness.answer("business-sales", report(1, 2));
            Store.requestTab(Store.Tab.sales);
            const root = createTemporaryObject(rootView, area);
            verify(root);
            tryVerify(() => Store.sales.summary.loaded);
            waitForRendering(root);
            const bottom = headerBottom(root);
            const before = grabImage(root);
            const scroller = scrollArea(root);
            // A report is shown from its top once laid out.
            verify(scroller.atYBeginning);

            mouseWheel(scroller, scroller.width / 2, scroller.height / 2, 0, -120);
            tryVerify(() => !scroller.moving);
            Harness.answer("business-sales", report(7, 20));
            Store.sales.showThisWeek();
            tryVerify(() => H.findAll(H.named(root, "days"), i => i.dayText !== undefined).length === 7);
            waitForRendering(root);
            compare(sameAbove(before, grabImage(root), root.width, bottom), "");
            tryVerify(() => scroller.atYBeginning, 1000, "the new report is not shown from its top");
            verifyTabsClickable(root);
        }

        // Palette values of the light appearance that the dark one does not share.
        function lightOnlyColours() {
            const names = ["bg", "surface", "border", "ink", "muted", "success", "warning",
                           "danger", "info", "accent", "onAccent", "accentText", "accentSoft"];
            // As texts: a colour read from a property follows the property.
            Theme.dark = true;
            const dark = names.map(n => String(Theme[n]));
            Theme.dark = false;
            return names.map(n => String(Theme[n])).filter(c => !dark.some(d => Qt.colorEqual(c, d)));
        }

        // Every visible item under `item` whose fill, text or outline colour
        // is one of `colours`, by a name that tells where it is.
        function itemsColoured(item, colours) {
            const hit = c => c !== undefined && colours.some(l => Qt.colorEqual(c, l));
            return H.findAll(item, i => hit(i.color) || (i.border !== undefined && i.border.width > 0
                                                         && hit(i.border.color)))
                .map(i => (i.objectName || String(i)) + " " + (i.text ?? ""));
        }

        function test_liveTheme_data() {
            return [
                {tag: "server", show: () => Harness.showServer()},
                {tag: "sign-in", show: () => Harness.showSignIn()},
                {tag: "orders", tab: "orders"},
                {tag: "history", tab: "history"},
                {tag: "menu", tab: "menu"},
                {tag: "sales", tab: "sales"},
                {tag: "settings", tab: "settings"},
                {tag: "reason sheet", tab: "orders", reason: true},
            ];
        }

        // The screen of a row of test_liveTheme_data.
        function showScreen(data) {
            let root;
            if (data.tab) {
                root = showTab(data.tab, sizes[0]);
                // Waiting orders too, for their countdown and highlight.
                if (data.tab === "orders") {
                    Harness.answer("business-orders", Harness.orders(
                        [order("o1", "submitted")].concat(orders(3, "ready")), serverTime));
                    Harness.advance(5000);
                    tryVerify(() => Store.orders.waiting === 1);
                }
            } else {
                verify(data.show());
                root = createTemporaryObject(rootView, area);
                verify(root);
            }
            if (data.reason) {
                tryVerify(() => H.pill(root, "رد کردن") && H.settled(root));
                mouseClick(H.pill(root, "رد کردن"));
                tryCompare(findChild(root, "reasonSheet"), "opened", true);
            }
            waitForRendering(root);
            return root;
        }

        // Switched to dark while shown, no item keeps a colour of the light
        // palette.
        function test_liveTheme(data) {
            const lightOnly = lightOnlyColours();
            verify(lightOnly.length > 5, lightOnly.length);
            const root = showScreen(data);
            verify(itemsColoured(H.top(root), lightOnly).length > 0, "the light palette is not in use");

            Theme.dark = true;
            waitForRendering(root);
            compare(itemsColoured(H.top(root), lightOnly), []);
        }

        function test_textsShownAsWritten_data() {
            return test_liveTheme_data();
        }

        // Every text is shown as written, except the panel's own styled
        // titles and the style's placeholders and switch labels, which only
        // ever hold the panel's own words.
        function test_textsShownAsWritten(data) {
            const root = showScreen(data);
            const styled = ["workspaceTitle", "entryTitle", "openLine", "orderingLine"];
            const ownWords = i => String(i).startsWith("QQuickPlaceholderText")
                                  || String(i).startsWith("QQuickCheckLabel");
            compare(H.findAll(H.top(root), i => i.textFormat !== undefined && i.text !== ""
                                                && i.textFormat !== Text.PlainText
                                                && !styled.includes(i.objectName) && !ownWords(i))
                     .map(i => String(i) + " " + i.text), []);
        }
    }
}
