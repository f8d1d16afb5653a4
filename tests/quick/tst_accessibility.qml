import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Tavrin
import Tavrin.Core
import Tavrin.Test
import "helpers.js" as H

// What a screen reader and a keyboard can do with every screen: each Tab
// stop is a named control that shows where the keyboard is, Tab walks in
// reading order (right to left, top to bottom) and Shift+Tab walks back,
// a screen reader's press or toggle does what one click does, and Escape
// closes what is open over the window.
Item {
    id: area

    width: 980
    height: 780
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    TestCase {
        id: testCase

        name: "Accessibility"
        when: windowShown

        readonly property real serverTime: 1800000000
        // The roles of things a user works with.
        readonly property var controlRoles: [
            Accessible.Button, Accessible.CheckBox, Accessible.RadioButton, Accessible.ComboBox,
            Accessible.EditableText, Accessible.SpinBox, Accessible.Link, Accessible.PageTab,
            Accessible.MenuItem, Accessible.ListItem,
        ]

        Component {
            id: rootView
            RootView {
                width: area.width
                height: area.height
                focus: true
            }
        }

        function order(fields) {
            const base = {
                id: "o1", number: "7", status: "submitted", total: 50000,
                created: serverTime - 300, updated: serverTime - 60, replyBy: serverTime + 300,
                items: [{id: "l1", name: "tea", qty: 2, price: 25000, lineTotal: 50000}],
            };
            return JSON.stringify(Object.assign(base, fields));
        }

        function show() {
            const root = createTemporaryObject(rootView, area);
            verify(root);
            return root;
        }

        // The workspace of "cafe" with one waiting and one accepted order.
        function showWorkspace() {
            verify(Harness.enterWorkspace(Harness.orders(
                [order({id: "o1"}), order({id: "o2", number: "8", status: "accepted"})], serverTime)));
            const root = show();
            tryCompare(root, "screen", Store.Phase.workspace);
            return root;
        }

        function showTab(tab) {
            const root = showWorkspace();
            if (tab === Store.Tab.settings) {
                Harness.answer("ordering", JSON.stringify({enabled: true, open: true, replySeconds: 300}));
                Harness.answer("business-staff", JSON.stringify({staff: [
                    {username: "owner", role: "owner"}, {username: "sara", role: "staff"}]}));
            } else if (tab === Store.Tab.sales) {
                Harness.answer("business-sales", JSON.stringify({
                    from: "2024-03-16", to: "2024-03-22", completed: {count: 1, value: 50000, average: 50000},
                    statusTotals: {}, days: [{date: "2024-03-16", count: 1, value: 50000}],
                    topItems: [{id: "m1", name: "tea", qty: 2, value: 50000}],
                    orders: [], notRecorded: [],
                }));
            }
            Store.requestTab(tab);
            if (tab === Store.Tab.menu)
                tryVerify(() => Store.menu.items.length > 0 || H.findAll(root, i => i.objectName === "stockSwitch").length > 0);
            if (tab === Store.Tab.settings)
                tryVerify(() => Store.settings.ordering.loaded && H.named(root, "staffNameField"));
            if (tab === Store.Tab.sales)
                tryVerify(() => Store.sales.summary.loaded);
            wait(50);
            return root;
        }

        function showHistory() {
            const root = showWorkspace();
            const page = [order({id: "h1", status: "completed"}), order({id: "h2", status: "ready"})];
            Harness.answer("business-orders", Harness.orders(page, serverTime));
            Store.history.toggle();
            tryVerify(() => Store.history.shown && H.named(root, "orderList").count === 2);
            return root;
        }

        function showReasonSheet() {
            const root = showWorkspace();
            tryVerify(() => H.settled(root));
            mouseClick(H.pill(root, "رد کردن"));
            const sheet = findChild(root, "reasonSheet");
            tryCompare(sheet, "opened", true);
            H.named(sheet.contentItem, "reasonField").text = "closed";
            return root;
        }

        function showConfirmDialog() {
            verify(Harness.enterWorkspace());
            verify(Harness.editMenu());
            const root = show();
            Store.signOut();
            tryCompare(findChild(root, "confirmDialog"), "opened", true);
            return root;
        }

        function showCalendar() {
            const root = showTab(Store.Tab.sales);
            mouseClick(H.named(H.named(root, "fromPicker"), "dateButton"));
            tryVerify(() => H.named(root, "fromPicker").opened);
            return root;
        }

        function states() {
            return [
                {tag: "server", least: 2, show: () => {
                    verify(Harness.showServer());
                    Store.serverText = Harness.serverAddress;
                    return show();
                }},
                {tag: "sign-in", least: 4, show: () => {
                    verify(Harness.showSignIn());
                    const root = show();
                    H.named(root, "usernameField").text = "owner";
                    H.named(root, "passwordField").text = "secret";
                    return root;
                }},
                {tag: "unreachable", least: 2, show: () => {
                    verify(Harness.showUnreachable("down"));
                    return show();
                }},
                {tag: "no places", least: 2, show: () => {
                    verify(Harness.showNoPlaces());
                    return show();
                }},
                {tag: "orders", least: 13, show: showWorkspace},
                {tag: "history", least: 8, show: showHistory},
                {tag: "menu with the new-order banner", least: 20, show: () => showTab(Store.Tab.menu)},
                {tag: "sales", least: 11, show: () => showTab(Store.Tab.sales)},
                {tag: "settings", least: 16, show: () => showTab(Store.Tab.settings)},
                {tag: "reason sheet", least: 3, show: showReasonSheet},
                {tag: "confirmation dialog", least: 2, show: showConfirmDialog},
                {tag: "calendar", least: 3, show: showCalendar},
            ];
        }

        function focused() {
            return area.Window.activeFocusItem;
        }

        // Where an item stands on the page, whatever its list has scrolled.
        function place(item) {
            const p = item.mapToItem(null, 0, 0);
            let y = p.y;
            for (let i = item.parent; i; i = i.parent) {
                if (i.contentY !== undefined && i.contentItem !== undefined)
                    y += i.contentY - (i.originY - i.topMargin);
            }
            return {right: p.x + item.width, middle: y + item.height / 2, height: item.height};
        }

        // Whether `next` comes after `previous` in reading order: further
        // left on the same row, or on a row below.
        function readsAfter(previous, next) {
            const a = place(previous);
            const b = place(next);
            if (Math.abs(a.middle - b.middle) < Math.min(a.height, b.height) / 2)
                return b.right < a.right - 1;
            return b.middle > a.middle;
        }

        // The name a screen reader reads; Qt tells none for a password
        // field, whose description stands in for it.
        function spokenName(face) {
            return face.passwordEdit ? face.description : face.name;
        }

        function label(item) {
            return String(item) + " " + item.objectName + " «" + Accessibility.describe(item).name + "»";
        }

        // The Tab stops of what is shown, once round, from the first in
        // reading order.
        function tabCycle() {
            const cycle = [];
            for (let i = 0; i < 100; ++i) {
                keyClick(Qt.Key_Tab);
                const item = focused();
                if (cycle.indexOf(item) >= 0)
                    break;
                cycle.push(item);
            }
            const wraps = [];
            for (let i = 0; i < cycle.length; ++i) {
                if (!readsAfter(cycle[i], cycle[(i + 1) % cycle.length]))
                    wraps.push(i);
            }
            compare(wraps.length, 1, "Tab goes back in reading order after: "
                    + wraps.map(i => label(cycle[i]) + " → " + label(cycle[(i + 1) % cycle.length])).join("; "));
            const first = (wraps[0] + 1) % cycle.length;
            return cycle.slice(first).concat(cycle.slice(0, first));
        }

        // Whether the control shows that it has the keyboard.
        function showsFocus(item) {
            if (H.findAll(item, i => i.objectName === "focusRing").length > 0)
                return true;
            const border = item.background ? item.background.border : undefined;
            return border !== undefined && border.width >= 2;
        }

        function test_tabStops_data() {
            return states();
        }

        function test_tabStops(data) {
            data.show();
            const stops = tabCycle();
            verify(stops.length >= data.least, stops.length + " stops: " + stops.map(label).join(", "));
            for (const stop of stops) {
                const face = Accessibility.describe(stop);
                verify(spokenName(face).trim() !== "", "unnamed stop " + label(stop));
                verify(controlRoles.indexOf(face.role) >= 0, "no control role: " + label(stop) + " " + face.role);
                verify(face.focusable, label(stop));
                verify(!face.disabled, label(stop));
            }

            // Shift+Tab walks back, and each stop shows the keyboard there.
            for (let i = 0; i < stops.length && focused() !== stops[0]; ++i)
                keyClick(Qt.Key_Tab);
            verify(focused() === stops[0]);
            for (let i = 1; i <= stops.length; ++i) {
                keyClick(Qt.Key_Backtab);
                const expected = stops[(stops.length - i) % stops.length];
                verify(focused() === expected, "Shift+Tab reached " + label(focused())
                       + " instead of " + label(expected));
                verify(showsFocus(focused()), "no focus ring on " + label(focused()));
            }
        }

        function test_everyControlIsNamed_data() {
            return states();
        }

        // As a screen reader lists the window, not only the Tab stops.
        function test_everyControlIsNamed(data) {
            data.show();
            const tree = Accessibility.tree(area.Window.window);
            verify(tree.length > 0);
            for (const item of tree) {
                const face = Accessibility.describe(item);
                if (controlRoles.indexOf(face.role) >= 0)
                    verify(spokenName(face).trim() !== "", "unnamed control " + label(item) + " role " + face.role);
            }
        }

        // A screen reader's press does what one click does, once.
        function test_press_data() {
            return [
                {tag: "sound button", show: showWorkspace, target: root => H.named(root, "soundButton"),
                 before: () => Store.notifications.sound = false, done: () => Store.notifications.sound === true},
                {tag: "history button", show: showWorkspace, target: root => H.named(root, "historyButton"),
                 before: () => Harness.answer("business-orders", Harness.orders([], serverTime)),
                 done: () => Store.history.shown},
                {tag: "accept an order", show: showWorkspace,
                 target: root => H.pill(root, "پذیرفتن"),
                 before: () => Harness.answer("order-status", '{"order":' + order({status: "accepted"}) + '}'),
                 done: () => Harness.requestCount("order-status") === 1,
                 after: () => compare(Harness.lastRequest("order-status"),
                                      {id: "o1", status: "accepted", expected: "submitted"})},
                {tag: "a tab", show: showWorkspace, target: root => H.pill(root, "تنظیمات"),
                 done: () => Store.tab === Store.Tab.settings},
                {tag: "new-order banner", show: () => showTab(Store.Tab.menu),
                 target: root => H.named(root, "newOrderBanner"),
                 done: () => Store.tab === Store.Tab.orders && !Store.history.shown},
                {tag: "window menu", show: showWorkspace, target: root => H.named(root, "panelMenuButton"),
                 done: () => findChild(area, "panelMenu").opened},
                {tag: "public menu link", show: () => showTab(Store.Tab.settings),
                 target: root => H.findAll(root, i => i.text === "دیدن منوی عمومی" && i.target !== undefined)[0],
                 done: () => Harness.openedLinks().length === 1},
                {tag: "sound switch", show: () => showTab(Store.Tab.settings),
                 target: root => H.named(root, "soundSwitch"),
                 before: () => Store.notifications.sound = false, done: () => Store.notifications.sound === true},
                {tag: "stock switch", show: () => showTab(Store.Tab.menu),
                 target: root => H.named(root, "stockSwitch"),
                 done: () => Harness.requestCount("business-item-availability") === 1},
                {tag: "day of the calendar", show: showCalendar,
                 target: root => H.findAll(H.top(root), i => i.objectName === "day10")[0],
                 before: () => Store.sales.from.getTime(),
                 done: from => !H.named(area, "fromPicker").opened && Store.sales.from.getTime() !== from
                               && H.named(area, "fromPicker").month.chosenDay === 10},
                {tag: "cancel of the confirmation", show: showConfirmDialog,
                 target: root => H.pill(findChild(root, "confirmDialog").footer, "انصراف"),
                 done: () => !Store.messages.confirm.present && Store.phase === Store.Phase.workspace
                             && Store.menu.dirty},
            ];
        }

        function test_press(data) {
            const root = data.show();
            const start = data.before ? data.before() : undefined;
            const target = data.target(root);
            verify(target);
            verify(Accessibility.press(target), JSON.stringify(Accessibility.actions(target)));
            tryVerify(() => data.done(start));
            if (data.after)
                data.after();
            // Once: a second click would undo a toggle or send again.
            wait(100);
            verify(data.done(start));
        }

        function test_pressOnADisabledButtonDoesNothing() {
            verify(Harness.showSignIn());
            const root = show();
            const signIn = H.named(root, "signInButton");
            verify(!signIn.enabled);
            Accessibility.press(signIn);
            wait(50);
            compare(Harness.requestCount("login"), 0);
        }

        function test_toggle_data() {
            return [
                {tag: "sound switch", show: () => showTab(Store.Tab.settings), name: "soundSwitch",
                 done: () => Store.notifications.sound === true},
                {tag: "stock switch", show: () => showTab(Store.Tab.menu), name: "stockSwitch",
                 done: () => Harness.requestCount("business-item-availability") === 1},
            ];
        }

        function test_toggle(data) {
            Store.notifications.sound = false;
            const root = data.show();
            const target = H.named(root, data.name);
            const checked = target.checked;
            verify(Accessibility.toggle(target));
            tryVerify(data.done);
            wait(100);
            verify(data.done());
            if (data.name === "soundSwitch")
                verify(Store.notifications.sound);
            // The stock switch shows the store's value until the server agrees.
            if (data.name === "stockSwitch")
                compare(target.checked, checked);
        }

        function test_comboBoxes_data() {
            return [
                {tag: "place switcher", show: showWorkspace, name: "placeSwitcher", choice: 1,
                 done: () => Store.place.id === "diner"},
                {tag: "role picker", show: () => showTab(Store.Tab.settings), name: "rolePicker",
                 choice: 1, done: root => H.named(root, "rolePicker").currentText === "مالک (همه‌چیز)"},
            ];
        }

        // A press opens the list; a press on a choice chooses it.
        function test_comboBoxes(data) {
            const root = data.show();
            const box = H.named(root, data.name);
            verify(Accessibility.press(box));
            tryCompare(box.popup, "opened", true);
            const choices = H.findAll(box.popup.contentItem, i => i.index !== undefined && i.clicked !== undefined);
            verify(choices.length >= 2);
            const choice = choices.filter(c => c.index === data.choice)[0];
            verify(Accessibility.describe(choice).name !== "");
            verify(Accessibility.press(choice));
            tryVerify(() => data.done(root));
            tryCompare(box.popup, "visible", false);
            if (data.name === "placeSwitcher") {
                tryVerify(() => Store.orders.loaded);
                Store.requestPlace("cafe");
                tryVerify(() => Store.place.id === "cafe" && Store.orders.loaded);
            }
        }

        function test_categoryMenuItem() {
            const root = showTab(Store.Tab.menu);
            mouseClick(H.named(root, "categoryButton"));
            const menu = findChild(root, "categoryMenu");
            tryCompare(menu, "opened", true);
            const items = H.findAll(menu.contentItem, i => i.triggered !== undefined && i.text !== "");
            verify(items.length >= 1);
            verify(Accessibility.press(items[0]));
            tryCompare(menu, "visible", false);
            compare(H.named(root, "newCategory").text, items[0].text);
        }

        function test_stepper_data() {
            return [
                {tag: "increase", act: s => Accessibility.increase(s), minutes: 6},
                {tag: "decrease", act: s => Accessibility.decrease(s), minutes: 4},
            ];
        }

        function test_stepper(data) {
            const root = showTab(Store.Tab.settings);
            const stepper = H.named(root, "replyStepper");
            compare(stepper.value, 5);
            verify(data.act(stepper));
            compare(stepper.value, data.minutes);
            compare(stepper.contentItem.text, "مهلت پاسخ: " + Fa.number(data.minutes) + " دقیقه");
            compare(Accessibility.describe(stepper).name, stepper.contentItem.text);
            Harness.answer("business-ordering", "{}");
            mouseClick(H.pill(root, "ثبت مهلت"));
            tryVerify(() => Harness.requestCount("business-ordering") === 1);
            compare(Harness.lastRequest("business-ordering").replySeconds, data.minutes * 60);
        }

        // Keyboard

        function test_keysClickAFocusedButtonOnce_data() {
            return [
                {tag: "Space on a button", key: Qt.Key_Space, show: showWorkspace, name: "soundButton",
                 before: () => Store.notifications.sound = false, done: () => Store.notifications.sound},
                {tag: "Return on a button", key: Qt.Key_Return, show: showWorkspace, name: "soundButton",
                 before: () => Store.notifications.sound = false, done: () => Store.notifications.sound},
                {tag: "Enter on a button", key: Qt.Key_Enter, show: showWorkspace, name: "soundButton",
                 before: () => Store.notifications.sound = false, done: () => Store.notifications.sound},
                {tag: "Return on the banner", key: Qt.Key_Return, show: () => showTab(Store.Tab.menu),
                 name: "newOrderBanner", done: () => Store.tab === Store.Tab.orders},
                {tag: "Space on the banner", key: Qt.Key_Space, show: () => showTab(Store.Tab.menu),
                 name: "newOrderBanner", done: () => Store.tab === Store.Tab.orders},
                {tag: "Space on a switch", key: Qt.Key_Space, show: () => showTab(Store.Tab.settings),
                 name: "soundSwitch", before: () => Store.notifications.sound = false, done: () => Store.notifications.sound},
            ];
        }

        function test_keysClickAFocusedButtonOnce(data) {
            const root = data.show();
            if (data.before)
                data.before();
            const target = H.named(root, data.name);
            // Reached with the keyboard, as a keyboard user does.
            for (let i = 0; i < 60 && focused() !== target; ++i)
                keyClick(Qt.Key_Tab);
            verify(focused() === target, label(focused()));
            verify(showsFocus(target));
            keyClick(data.key);
            tryVerify(data.done);
            wait(50);
            verify(data.done());
        }

        function test_escapeClosesWithoutSending_data() {
            return [
                {tag: "reason sheet", show: showReasonSheet,
                 shown: root => findChild(root, "reasonSheet"),
                 unchanged: () => !Store.orders.reasonRequest.present && Store.orders.busy.length === 0
                                  && Harness.requestCount("order-status") === 0},
                {tag: "confirmation dialog", show: showConfirmDialog,
                 shown: root => findChild(root, "confirmDialog"),
                 unchanged: () => !Store.messages.confirm.present && Store.phase === Store.Phase.workspace
                                  && Store.menu.dirty && Harness.requestCount("logout") === 0},
                {tag: "calendar", show: showCalendar,
                 shown: root => findChild(H.named(root, "fromPicker"), "calendar"),
                 unchanged: () => Store.sales.from.getTime() === H.named(area, "fromPicker").value.getTime()},
                {tag: "place list", show: () => {
                    const root = showWorkspace();
                    const box = H.named(root, "placeSwitcher");
                    box.forceActiveFocus(Qt.TabFocusReason);
                    keyClick(Qt.Key_Space);
                    tryCompare(box.popup, "opened", true);
                    keyClick(Qt.Key_Down);
                    return root;
                }, shown: root => H.named(root, "placeSwitcher").popup,
                 unchanged: () => Store.place.id === "cafe"},
            ];
        }

        function test_escapeClosesWithoutSending(data) {
            const root = data.show();
            const popup = data.shown(root);
            verify(popup.opened);
            keyClick(Qt.Key_Escape);
            tryCompare(popup, "visible", false);
            wait(100);
            verify(data.unchanged());
        }

        // What is spoken

        function cardOf(root, id) {
            return H.findAll(root, i => i.order !== undefined && i.countdown !== undefined
                                        && i.order.id === id)[0];
        }

        function showOrders(orders) {
            verify(Harness.enterWorkspace(Harness.orders(orders, serverTime)));
            const root = show();
            tryCompare(root, "screen", Store.Phase.workspace);
            tryVerify(() => orders.every(o => cardOf(root, JSON.parse(o).id)));
            return root;
        }

        function test_cardReadsAsOneSentence_data() {
            const americano = [{id: "l1", name: "آمریکانو", qty: 1, price: 70000, lineTotal: 70000}];
            return [
                {tag: "waiting with time left",
                 order: {number: "226", customer: "کاوه مرادی", items: americano, total: 70000},
                 name: at => "سفارش ۲۲۶، کاوه مرادی، تازه؛ منتظر پاسخ شما، ثبت در " + at
                             + "، ۱ آمریکانو ۷۰٬۰۰۰ تومان، جمع ۷۰٬۰۰۰ تومان",
                 left: /^(۵ دقیقه|۴ دقیقه و [۰-۹]+ ثانیه) تا پایان مهلت$/},
                {tag: "waiting past its deadline",
                 order: {number: "12", replyBy: serverTime - 5},
                 name: at => "سفارش ۱۲، تازه؛ منتظر پاسخ شما، ثبت در " + at
                             + "، ۲ tea ۵۰٬۰۰۰ تومان، جمع ۵۰٬۰۰۰ تومان",
                 left: /^مهلت پاسخ تمام شد$/},
                {tag: "accepted",
                 order: {number: "8", status: "accepted", customer: "Sara"},
                 name: at => "سفارش ۸، Sara، پذیرفته شد، ثبت در " + at
                             + "، ۲ tea ۵۰٬۰۰۰ تومان، جمع ۵۰٬۰۰۰ تومان",
                 left: /^$/},
                {tag: "ready, many lines and a note",
                 order: {number: "9", status: "ready", note: "<b>بدون شکر</b>", total: 140000, items: [
                     {id: "l1", name: "چای", qty: 2, price: 25000, lineTotal: 50000},
                     {id: "l2", name: "کیک", qty: 1, price: 90000, lineTotal: 90000}]},
                 name: at => "سفارش ۹، آماده تحویل، ثبت در " + at + "، ۲ چای ۵۰٬۰۰۰ تومان، "
                             + "۱ کیک ۹۰٬۰۰۰ تومان، جمع ۱۴۰٬۰۰۰ تومان، یادداشت مشتری: <b>بدون شکر</b>",
                 left: /^$/},
            ];
        }

        // The card's name is the order in reading order; the time left,
        // which changes every second, is its description; no inner label
        // is read on its own besides.
        function test_cardReadsAsOneSentence(data) {
            const root = showOrders([order(Object.assign({id: "o1"}, data.order))]);
            const card = cardOf(root, "o1");
            const face = Accessibility.describe(card);
            compare(face.name, data.name(card.order.created));
            tryVerify(() => data.left.test(Accessibility.describe(card).description),
                      1000, Accessibility.describe(card).description);
            const spokenApart = Accessibility.tree(card).filter(item => {
                const inner = Accessibility.describe(item);
                return inner.role !== Accessible.Button && inner.name !== "";
            });
            compare(spokenApart.map(label), []);
        }

        function test_answerButtonsNameTheirOrder_data() {
            return [
                {tag: "waiting", order: {number: "226"},
                 names: ["پذیرفتن سفارش ۲۲۶", "رد کردن سفارش ۲۲۶", "چاپ سفارش ۲۲۶"]},
                {tag: "accepted", order: {number: "8", status: "accepted"},
                 names: ["شروع آماده‌سازی سفارش ۸", "آماده است سفارش ۸", "لغو سفارش ۸", "چاپ سفارش ۸"]},
            ];
        }

        function test_answerButtonsNameTheirOrder(data) {
            const root = showOrders([order(Object.assign({id: "o1"}, data.order))]);
            const buttons = H.pills(H.named(cardOf(root, "o1"), "orderActions"));
            compare(buttons.map(b => Accessibility.describe(b).name).sort(), data.names.slice().sort());
        }

        // Each tab is a page tab, and only the current one is selected.
        function test_tabsArePageTabs() {
            const root = showWorkspace();
            const tabs = H.pills(H.named(root, "tabBar"));
            verify(tabs.length >= 4);
            for (const tab of [Store.Tab.settings, Store.Tab.orders]) {
                Store.requestTab(tab);
                tryCompare(Store, "tab", tab);
                const selected = tabs.filter(t => t.Accessible.selected).map(t => t.text);
                compare(selected, [Store.tabLabel(tab, Store.orders.waiting)]);
                for (const t of tabs)
                    compare(Accessibility.describe(t).role, Accessible.PageTab, t.text);
            }
        }

        function test_rolesAndStates_data() {
            return [
                {tag: "sound on", show: showWorkspace, name: "soundButton",
                 before: () => Store.notifications.sound = true,
                 face: {role: Accessible.CheckBox, name: "صدای سفارش تازه", checked: true}},
                {tag: "sound off", show: showWorkspace, name: "soundButton",
                 before: () => Store.notifications.sound = false,
                 face: {role: Accessible.CheckBox, name: "صدای سفارش تازه", checked: false}},
                {tag: "place switcher", show: showWorkspace, name: "placeSwitcher",
                 face: {role: Accessible.ComboBox, name: "کسب‌وکار",
                        description: root => H.named(root, "placeSwitcher").currentText}},
                {tag: "password", show: () => { verify(Harness.showSignIn()); return show(); },
                 name: "passwordField",
                 face: {role: Accessible.EditableText, description: "رمز عبور", passwordEdit: true}},
            ];
        }

        // What a screen reader is told of a control beyond its name: its
        // role, its state and its value.
        function test_rolesAndStates(data) {
            if (data.before)
                data.before();
            const root = data.show();
            const item = H.named(root, data.name);
            const face = Accessibility.describe(item);
            for (const key in data.face) {
                const expected = typeof data.face[key] === "function" ? data.face[key](root) : data.face[key];
                compare(face[key], expected, key);
            }
        }

        // The sound button's state follows the store, however it is changed.
        function test_soundButtonStateFollowsTheStore() {
            Store.notifications.sound = false;
            const root = showWorkspace();
            const button = H.named(root, "soundButton");
            mouseClick(button);
            tryVerify(() => Store.notifications.sound && Accessibility.describe(button).checked);
            Store.notifications.sound = false;
            verify(!Accessibility.describe(button).checked);
            verify(Accessibility.toggle(button));
            tryVerify(() => Store.notifications.sound && Accessibility.describe(button).checked);
        }

        function test_announcements_data() {
            const americano = [{id: "l1", name: "آمریکانو", qty: 1, price: 70000, lineTotal: 70000}];
            const first = [order({id: "o1"}), order({id: "o2", number: "8", status: "accepted"})];
            return [
                {tag: "a new order", orders: first, act: () => {
                    Harness.answer("business-orders", Harness.orders(first.concat(
                        [order({id: "o3", number: "231", items: americano, total: 70000})]), serverTime));
                    Harness.advance(5000);
                 }, told: "سفارش تازه ۲۳۱ از کافه، ۱ آمریکانو"},
                {tag: "new orders", orders: first, act: () => {
                    Harness.answer("business-orders", Harness.orders(first.concat(
                        [order({id: "o3", number: "231"}), order({id: "o4", number: "232"})]), serverTime));
                    Harness.advance(5000);
                 }, told: "۲ سفارش تازه از کافه"},
                {tag: "time up", orders: [order({id: "o1", replyBy: serverTime + 2})],
                 act: () => Harness.advance(3000), told: "مهلت پاسخ سفارش ۷ تمام شد"},
                {tag: "an answer taken", orders: first, act: root => {
                    Harness.answer("order-status", '{"order":' + order({status: "accepted"}) + '}');
                    tryVerify(() => H.settled(root));
                    mouseClick(H.pill(root, "پذیرفتن"));
                 }, told: "سفارش ۷: پذیرفته شد"},
                {tag: "the server lost", orders: first, act: () => {
                    Harness.answer("business-orders", "", 503);
                    Harness.advance(5000);
                 }, told: "ارتباط با سرور قطع است"},
                {tag: "the server back", orders: first, act: () => {
                    Harness.answer("business-orders", "", 503);
                    Harness.advance(5000);
                    tryVerify(() => Store.orders.offline);
                    Harness.answer("business-orders", Harness.orders(first, serverTime));
                    Harness.advance(5000);
                 }, told: "ارتباط با سرور برقرار شد."},
            ];
        }

        // What changes is told inside the panel, whatever the desktop's
        // notifications do, as a notification: the role a screen reader
        // speaks as soon as the object is shown.
        function test_announcements(data) {
            const root = showOrders(data.orders);
            const alert = findChild(root, "announcement");
            verify(alert);
            verify(!alert.visible);
            data.act(root);
            tryVerify(() => alert.visible && Accessibility.describe(alert).name === data.told, 3000,
                      Accessibility.describe(alert).name);
            compare(Accessibility.describe(alert).role, Accessible.Notification);
            verify(Accessibility.tree(area.Window.window).indexOf(alert) >= 0);
        }

        // The keyboard stays on the answered card, on its first button.
        function test_focusStaysOnTheAnsweredCard() {
            const root = showOrders([order({id: "o1"}), order({id: "o2", number: "8", status: "accepted"})]);
            tryVerify(() => H.settled(root));
            Harness.answer("order-status", '{"order":' + order({status: "accepted"}) + '}');
            Harness.answer("business-orders", Harness.orders(
                [order({id: "o1", status: "accepted"}), order({id: "o2", number: "8", status: "accepted"})],
                serverTime));
            const accept = H.pill(cardOf(root, "o1"), "پذیرفتن");
            accept.forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_Return);
            tryVerify(() => Harness.requestCount("order-status") === 1);
            tryVerify(() => cardOf(root, "o1").order.status === OrderStatus.Accepted);
            tryVerify(() => focused() && focused().text === "شروع آماده‌سازی", 2000, label(focused()));
            let inCard = false;
            for (let i = focused(); i; i = i.parent)
                inCard = inCard || i === cardOf(root, "o1");
            verify(inCard);
            verify(showsFocus(focused()));
        }
    }
}
