import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Tavrin
import Tavrin.Core
import Tavrin.Test
import "helpers.js" as H

// The screens are created in this visible area, mirrored as in the window.
Item {
    id: area

    width: 980
    height: 780
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    TestCase {
        id: testCase

        name: "WorkspaceView"
        when: windowShown

        readonly property string bannerSuffix: " سفارش تازه منتظر پاسخ است — دیدن سفارش‌ها"

        Component {
            id: rootView
            RootView {
                width: area.width
                height: area.height
            }
        }

        function show() {
            const root = createTemporaryObject(rootView, area);
            verify(root);
            tryCompare(root, "screen", Store.Phase.workspace);
            return root;
        }

        // The store remembers the chosen place across tests; start from "cafe".
        function cleanup() {
            Store.messages.answerConfirm(false);
            if (Store.phase === Store.Phase.workspace && Store.place.id !== "cafe") {
                // One poll at a time: the other place's must land first.
                tryVerify(() => Store.orders.loaded);
                Store.requestPlace("cafe");
                tryVerify(() => Store.place.id === "cafe" && Store.orders.loaded);
            }
        }

        function waitingOrders(count) {
            const orders = [];
            for (let i = 0; i < count; ++i)
                orders.push(Harness.order("w" + i, "submitted", String(i + 1)));
            orders.push(Harness.order("a1", "accepted", "90"));
            return Harness.orders(orders, 0);
        }

        function tabTexts(root) {
            return H.pillTexts(H.named(root, "tabBar"));
        }

        function test_tabsFollowTheRole_data() {
            return [
                {tag: "owner", staff: false, chip: "مالک",
                 tabs: ["سفارش‌ها", "منو و موجودی", "فروش", "تنظیمات"]},
                {tag: "staff", staff: true, chip: "کارمند",
                 tabs: ["سفارش‌ها", "منو و موجودی", "تنظیمات"]},
            ];
        }

        function test_tabsFollowTheRole(data) {
            verify(Harness.enterWorkspace("", data.staff));
            Store.requestTab(Store.Tab.orders);
            const root = show();
            compare(tabTexts(root), data.tabs);
            compare(H.named(root, "roleChip").text, data.chip);
            const tabs = H.pills(H.named(root, "tabBar"));
            compare(tabs.map(t => t.kind), tabs.map((t, i) => i === 0 ? ButtonKind.Selected : ButtonKind.Quiet));

            mouseClick(tabs[1]);
            compare(Store.tab, Store.Tab.menu);
            compare(tabs[0].kind, ButtonKind.Quiet);
            compare(tabs[1].kind, ButtonKind.Selected);
        }

        function test_newOrderBanner_data() {
            const three = "۳" + bannerSuffix;
            return [
                {tag: "three waiting, menu tab", waiting: 3, tab: Store.Tab.menu, history: false,
                 banner: three, ordersTab: "سفارش‌ها (۳)"},
                {tag: "three waiting, current orders", waiting: 3, tab: Store.Tab.orders,
                 history: false, banner: "", ordersTab: "سفارش‌ها (۳)"},
                {tag: "three waiting, history", waiting: 3, tab: Store.Tab.orders, history: true,
                 banner: three, ordersTab: "سفارش‌ها (۳)"},
                {tag: "twelve waiting, settings tab", waiting: 12, tab: Store.Tab.settings,
                 history: false, banner: "۱۲" + bannerSuffix,
                 ordersTab: "سفارش‌ها (۱۲)"},
                {tag: "none waiting, menu tab", waiting: 0, tab: Store.Tab.menu, history: false,
                 banner: "", ordersTab: "سفارش‌ها"},
            ];
        }

        function test_newOrderBanner(data) {
            verify(Harness.enterWorkspace(waitingOrders(data.waiting)));
            Store.requestTab(data.tab);
            if (data.history) {
                Harness.answer("business-orders", Harness.orders([], 0));
                Store.history.toggle();
                tryVerify(() => Store.history.shown);
            }
            const root = show();
            const banner = H.named(root, "newOrderBanner");
            compare(tabTexts(root)[0], data.ordersTab);
            compare(banner?.text ?? "", data.banner);
            if (!banner)
                return;
            compare(Harness.accessibleName(banner), data.banner);

            // Anywhere on it leads to the current orders.
            mouseClick(banner, 5, banner.height / 2);
            compare(Store.tab, Store.Tab.orders);
            verify(!Store.history.shown);
            verify(!H.named(root, "newOrderBanner"));
        }

        function test_placeSwitcher() {
            verify(Harness.enterWorkspace());
            const root = show();
            const switcher = H.named(root, "placeSwitcher");
            compare(switcher.count, 2);
            compare(switcher.textAt(0), "کافه — مالک");
            compare(switcher.textAt(1), "رستوران — کارمند");
            compare(switcher.displayText, "کافه — مالک");
            compare(Harness.accessibleName(switcher), "کسب‌وکار");

            // Choosing the shown place again asks nothing and sends nothing.
            const polls = Harness.requestCount("business-orders");
            switcher.activated(0);
            compare(Store.place.id, "cafe");
            compare(Harness.requestCount("business-orders"), polls);

            switcher.currentIndex = 1;
            switcher.activated(1);
            compare(Store.place.id, "diner");
            compare(switcher.displayText, "رستوران — کارمند");
            compare(H.named(root, "roleChip").text, "کارمند");
        }

        function test_switcherKeepsThePlaceWhenTheUserStays() {
            verify(Harness.enterWorkspace());
            verify(Harness.editMenu());
            const root = show();
            const switcher = H.named(root, "placeSwitcher");
            switcher.currentIndex = 1;
            switcher.activated(1);
            verify(Store.messages.confirm.present);
            Store.messages.answerConfirm(false);
            compare(Store.place.id, "cafe");
            compare(switcher.currentIndex, 0);
            compare(switcher.displayText, "کافه — مالک");
        }

        function test_otherRolesAreSiteManagers() {
            verify(Harness.enterWorkspace());
            Harness.answer("business-panels",
                           '{"items":[{"id":"cafe","role":"manager","revision":"r1",'
                           + '"data":{"title":"کافه","menu_items":[]}}]}');
            Store.retryBoot();
            tryVerify(() => Store.place.id === "cafe" && Store.place.role === PlaceRole.Other);
            const root = show();
            compare(H.named(root, "roleChip").text, "مدیر سایت");
            compare(H.named(root, "placeSwitcher").textAt(0), "کافه — مدیر سایت");
        }

        function test_offlineBannerBetweenHeaderAndTabs() {
            verify(Harness.enterWorkspace());
            const root = show();
            verify(!H.named(root, "offlineBanner"));

            Harness.answer("business-orders", '{"error":"down"}', 502);
            Harness.advance(5000);
            tryVerify(() => Store.orders.offline);
            const banner = H.named(root, "offlineBanner");
            verify(banner);
            compare(H.named(banner, "offlineText").text, "ارتباط با سرور قطع است؛ هر چند ثانیه دوباره تلاش می‌شود. سفارش‌های تازه تا وصل شدن دیده نمی‌شوند.");
            // Followed by the time the orders were last brought up to date.
            const lastUpdate = H.named(banner, "offlineLastUpdate");
            compare(lastUpdate.text, Store.orders.lastUpdate);
            verify(lastUpdate.text.startsWith("آخرین به‌روزرسانی: "));
            verify(lastUpdate.mapToItem(root, 0, 0).y
                   >= H.named(banner, "offlineText").mapToItem(root, 0, 0).y);
            const title = H.named(root, "workspaceTitle");
            const tabs = H.named(root, "tabBar");
            verify(banner.mapToItem(root, 0, 0).y > title.mapToItem(root, 0, title.height).y);
            verify(banner.mapToItem(root, 0, banner.height).y < tabs.mapToItem(root, 0, 0).y);

            Harness.answer("business-orders", Harness.orders([], 0));
            Harness.advance(5000);
            tryVerify(() => !Store.orders.offline);
            verify(!H.named(root, "offlineBanner"));
        }

        // The window's menu by mouse and by keyboard alone: its entries, in
        // the order the keys reach them, do what they say.
        function menuEntry(menu, name) {
            for (let i = 0; i < menu.count; ++i) {
                if (menu.itemAt(i).objectName === name)
                    return menu.itemAt(i);
            }
            return null;
        }

        function test_panelMenu_data() {
            return [
                {tag: "quit by mouse", item: "quitItem", keys: 0,
                 done: () => Harness.quitRequests() === 1},
                {tag: "quit by keyboard", item: "quitItem", keys: 2,
                 done: () => Harness.quitRequests() === 1},
                {tag: "sign out by mouse", item: "signOutItem", keys: 0,
                 done: () => Store.messages.confirm.present},
                {tag: "sign out by keyboard", item: "signOutItem", keys: 3,
                 done: () => Store.messages.confirm.present},
            ];
        }

        function test_panelMenu(data) {
            verify(Harness.enterWorkspace(waitingOrders(1)));
            const root = show();
            const button = H.named(root, "panelMenuButton");
            const menu = findChild(root, "panelMenu");
            compare(Harness.accessibleName(button), "منوی پنل");
            if (data.keys === 0) {
                mouseClick(button);
                tryCompare(menu, "opened", true);
                const entry = menuEntry(menu, data.item);
                mouseClick(entry);
            } else {
                button.forceActiveFocus(Qt.TabFocusReason);
                keyClick(Qt.Key_Space);
                tryCompare(menu, "opened", true);
                for (let i = 0; i < data.keys; ++i)
                    keyClick(Qt.Key_Down);
                compare(menu.itemAt(menu.currentIndex).objectName, data.item);
                keyClick(Qt.Key_Return);
            }
            tryCompare(menu, "visible", false);
            tryVerify(data.done);
            compare(Harness.quitRequests(), data.item === "quitItem" ? 1 : 0);
        }

        // Signing out ends the announcements, so it is never one click.
        function test_signOutAsksFirst() {
            verify(Harness.enterWorkspace(waitingOrders(2)));
            const root = show();
            const button = H.named(root, "panelMenuButton");
            const menu = findChild(root, "panelMenu");
            const signOut = () => {
                mouseClick(button);
                tryCompare(menu, "opened", true);
                mouseClick(menuEntry(menu, "signOutItem"));
            };
            signOut();
            const dialog = findChild(root, "confirmDialog");
            tryCompare(dialog, "opened", true);
            compare(Store.messages.confirm.message,
                    "با خروج، سفارش‌های تازه دیگر اعلام نمی‌شوند. خارج می‌شوی؟");
            mouseClick(H.pill(dialog.footer, "انصراف"));
            tryCompare(dialog, "opened", false);
            compare(Store.phase, Store.Phase.workspace);

            signOut();
            tryCompare(dialog, "opened", true);
            mouseClick(H.pill(dialog.footer, "ادامه"));
            tryCompare(Store, "phase", Store.Phase.signIn);
        }

        // The banner lies over the tab's screen: the header and the tabs stay
        // where the pointer expects them, and the screen keeps all of its top
        // within reach.
        function test_bannerMovesNothingAbove_data() {
            return [
                {tag: "menu", tab: Store.Tab.menu, page: "menuPage"},
                {tag: "sales", tab: Store.Tab.sales, page: "salesList"},
                {tag: "settings", tab: Store.Tab.settings, page: "settingsPage"},
            ];
        }

        function test_bannerMovesNothingAbove(data) {
            verify(Harness.enterWorkspace());
            Store.requestTab(data.tab);
            const root = show();
            const tabs = H.named(root, "tabBar");
            const switcher = H.named(root, "placeSwitcher");
            const geometry = () => [tabs.mapToItem(root, 0, 0), tabs.width, tabs.height,
                                    switcher.mapToItem(root, 0, 0)].map(JSON.stringify);
            const before = geometry();
            const page = H.named(root, data.page);
            verify(page);
            // The tab's own load has landed.
            wait(300);
            const pageTop = page.contentY;

            Harness.answer("business-orders", waitingOrders(2));
            Harness.advance(5000);
            tryVerify(() => H.named(root, "newOrderBanner") !== null);
            const banner = H.named(root, "newOrderBanner");
            waitForRendering(root);
            compare(geometry(), before);
            verify(banner.mapToItem(root, 0, 0).y >= tabs.mapToItem(root, 0, tabs.height).y);
            // Nothing on the page moved, and it now scrolls up past the banner.
            compare(page.contentY, pageTop);
            verify(page.contentY - (page.originY - page.topMargin) >= banner.height);
        }
    }
}
