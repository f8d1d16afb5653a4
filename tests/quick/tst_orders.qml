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

        name: "OrdersView"
        when: windowShown

        // The server's clock in the replies; countdowns are measured on it.
        readonly property real serverTime: 1800000000

        Component {
            id: rootView
            RootView {
                width: area.width
                height: area.height
            }
        }

        // A window on the orders tab of "cafe" with these open orders.
        function showOrders(orders) {
            verify(Harness.enterWorkspace(Harness.orders(orders, serverTime)));
            Store.requestTab(Store.Tab.orders);
            const root = createTemporaryObject(rootView, area);
            verify(root);
            tryCompare(root, "screen", Store.Phase.workspace);
            return root;
        }

        // An order as the server sends it; `fields` replace the defaults.
        function order(fields) {
            const base = {
                id: "o1", number: "7", status: "submitted", total: 145000,
                created: serverTime - 300, updated: serverTime - 60, replyBy: serverTime + 300,
                items: [{id: "l1", name: "tea", qty: 2, price: 25000, lineTotal: 50000}],
            };
            return JSON.stringify(Object.assign(base, fields));
        }

        function card(root, id) {
            const found = H.findAll(root, i => i.order !== undefined && i.countdown !== undefined
                                               && i.order.id === id);
            return found.length === 1 ? found[0] : null;
        }

        // The card of order `id` once it takes clicks: one that just
        // appeared, moved or changed its answers refuses them for a moment.
        function settled(root, id) {
            tryVerify(() => card(root, id) !== null);
            const shown = card(root, id);
            tryVerify(() => !H.named(shown, "clickGuard").settling, 2000);
            return shown;
        }

        function cleanup() {
            Store.orders.dismissReason();
            // An answer ends with a poll; let it land before the next test.
            tryVerify(() => Store.orders.busy.length === 0);
            if (Store.phase === Store.Phase.workspace && Store.place.id !== "cafe") {
                tryVerify(() => Store.orders.loaded);
                Store.requestPlace("cafe");
                tryVerify(() => Store.place.id === "cafe" && Store.orders.loaded);
            }
        }

        function test_waitingStateThenEmptyText() {
            const root = showOrders([]);
            Harness.answer("business-orders", Harness.orders([], serverTime), 200, 300);
            Store.requestPlace("diner");
            verify(H.named(root, "ordersProgress").running);
            verify(!H.named(root, "ordersEmpty"));

            tryVerify(() => Store.orders.loaded);
            verify(!H.named(root, "ordersProgress"));
            compare(H.named(root, "ordersEmpty").text, "سفارش جاری نداری. سفارش تازه همین‌جا و بالای هر بخش دیگر نشان داده می‌شود.");
        }

        function test_history_data() {
            return [
                {tag: "empty page", count: 0, empty: true, older: false},
                {tag: "short page", count: 12, empty: false, older: false},
                {tag: "full page", count: 50, empty: false, older: true},
            ];
        }

        function test_history(data) {
            const root = showOrders([order({})]);
            compare(H.named(root, "ordersHeading").text, "سفارش‌های جاری");
            compare(H.named(root, "historyButton").text, "تاریخچه");

            const page = [];
            for (let i = 0; i < data.count; ++i)
                page.push(order({id: "h" + i, status: "completed", updated: serverTime - i}));
            Harness.answer("business-orders", Harness.orders(page, serverTime));
            mouseClick(H.named(root, "historyButton"));
            tryVerify(() => Store.history.shown);
            compare(H.named(root, "ordersHeading").text, "تاریخچهٔ سفارش‌ها");
            compare(H.named(root, "historyButton").text, "سفارش‌های جاری");
            const list = H.named(root, "orderList");
            compare(list.count, data.count);
            compare(!!H.named(root, "ordersEmpty"), data.empty);
            if (data.empty)
                compare(H.named(root, "ordersEmpty").text, "هنوز سفارشی در تاریخچه نیست.");
            const older = H.named(root, "olderButton");
            compare(!!older, data.older);
            if (data.older) {
                compare(older.text, "سفارش‌های قدیمی‌تر");
                compare(older.kind, ButtonKind.Plain);
                const requests = Harness.requestCount("business-orders");
                // The button is below the last card: the user scrolls to it.
                list.positionViewAtEnd();
                waitForRendering(list);
                mouseClick(older);
                tryCompare(list, "count", 2 * data.count);
                compare(Harness.requestCount("business-orders"), requests + 1);
            }

            // The same button leads back to the open orders.
            mouseClick(H.named(root, "historyButton"));
            verify(!Store.history.shown);
            compare(H.named(root, "ordersHeading").text, "سفارش‌های جاری");
            compare(H.named(root, "orderList").count, 1);
        }

        function test_soundButton() {
            Store.notifications.sound = false;
            const root = showOrders([]);
            const button = H.named(root, "soundButton");
            compare(button.text, "صدای سفارش تازه: خاموش");
            mouseClick(button);
            verify(Store.notifications.sound);
            compare(button.text, "صدای سفارش تازه: روشن");
            mouseClick(button);
            verify(!Store.notifications.sound);
        }

        function test_card_data() {
            return [
                {
                    tag: "waiting, no customer, no note",
                    fields: {status: "submitted"}, status: OrderStatus.Submitted,
                    title: "سفارش 7", label: "تازه؛ منتظر پاسخ شما", countdown: true,
                    note: "", reason: "", highlight: true,
                    buttons: ["پذیرفتن", "رد کردن"], kinds: [ButtonKind.Primary, ButtonKind.Danger]
                },
                {
                    tag: "accepted, with customer, note and reason",
                    fields: {status: "accepted", customer: "Sara", note: "hot",
                             events: [{status: "submitted", reason: "old"},
                                      {status: "accepted", reason: "busy kitchen"}]},
                    status: OrderStatus.Accepted,
                    title: "سفارش 7 · Sara", label: "پذیرفته شد", countdown: false,
                    note: "یادداشت مشتری: hot", reason: "· دلیل: busy kitchen", highlight: false,
                    buttons: ["شروع آماده‌سازی", "آماده است", "لغو"], kinds: [ButtonKind.Primary, ButtonKind.Plain, ButtonKind.Danger]
                },
                {
                    tag: "ready",
                    fields: {status: "ready"}, status: OrderStatus.Ready,
                    title: "سفارش 7", label: "آماده تحویل", countdown: false,
                    note: "", reason: "", highlight: false,
                    buttons: ["تحویل شد", "لغو"], kinds: [ButtonKind.Primary, ButtonKind.Danger]
                },
                {
                    tag: "unknown status",
                    fields: {status: "on-hold"}, status: OrderStatus.Other,
                    title: "سفارش 7", label: "on-hold", countdown: false,
                    note: "", reason: "", highlight: false, buttons: [], kinds: []
                },
            ];
        }

        function test_card(data) {
            const root = showOrders([order(data.fields)]);
            const shown = card(root, "o1");
            verify(shown);
            compare(H.named(shown, "orderTitle").text, data.title);
            const status = H.named(shown, "orderStatus");
            compare(status.text, data.label);
            compare(shown.order.status, data.status);
            verify(Qt.colorEqual(status.color, Theme.status(data.status, Theme.dark)));
            compare(shown.highlight, data.highlight);
            compare(!!H.named(shown, "countdown"), data.countdown);
            compare(H.named(shown, "orderNote")?.text ?? "", data.note);
            compare(H.named(shown, "lastReason")?.text ?? "", data.reason);
            verify(H.withText(shown, Fa.number(2) + " × tea").length === 1);
            verify(H.withText(shown, Fa.money(50000)).length === 1);
            compare(H.named(shown, "orderTotal").text, Fa.money(145000));
            // The answers, then the kitchen ticket.
            compare(H.pillTexts(shown), data.buttons.concat(["چاپ"]));
            compare(H.pills(shown).map(p => p.kind), data.kinds.concat([ButtonKind.Quiet]));
        }

        // Each card prints its own order, by mouse, keyboard or screen reader.
        function test_printButton_data() {
            return [
                {tag: "mouse", settle: true, press: b => mouseClick(b)},
                {tag: "keyboard", press: b => { b.forceActiveFocus(); keyClick(Qt.Key_Return); }},
                {tag: "screen reader", press: b => verify(Accessibility.press(b))},
            ];
        }

        function test_printButton(data) {
            const root = showOrders([order({id: "o1", number: "7", customer: "Sara"}),
                                     order({id: "o2", number: "8", customer: "Reza",
                                            status: "accepted"})]);
            // The keyboard and a screen reader need not wait for a new card.
            tryVerify(() => card(root, "o2") !== null);
            const button = H.named(data.settle ? settled(root, "o2") : card(root, "o2"), "printButton");
            verify(button);
            const face = Accessibility.describe(button);
            compare(face.name, "چاپ سفارش ۸");
            compare(face.role, Accessible.Button);
            data.press(button);
            const printed = Harness.printedTickets();
            compare(printed.length, 1);
            verify(printed[0].includes("کافه"), printed[0]);
            verify(printed[0].includes("سفارش 8"), printed[0]);
            verify(printed[0].includes("Reza"), printed[0]);
            verify(!printed[0].includes("Sara"), printed[0]);
        }

        // A finished order in the history has no answers but can be printed.
        function test_printFromHistory() {
            const root = showOrders([]);
            Harness.answer("business-orders", Harness.orders(
                [order({id: "h1", number: "31", status: "completed", customer: "Sara"})], serverTime));
            mouseClick(H.named(root, "historyButton"));
            tryVerify(() => Store.history.shown);
            const shown = settled(root, "h1");
            compare(H.pillTexts(shown), ["چاپ"]);
            mouseClick(H.named(shown, "printButton"));
            compare(Harness.printedTickets().length, 1);
            verify(Harness.printedTickets()[0].includes("سفارش 31"));
            mouseClick(H.named(root, "historyButton"));
        }

        function test_reportCardHasNoButtons() {
            const root = showOrders([order({})]);
            const shown = card(root, "o1");
            shown.actions = false;
            compare(H.pills(shown).length, 0);
        }

        function test_countdown_data() {
            return [
                {tag: "75 s", left: 75, text: "· ۱:۱۵ تا پایان مهلت پاسخ", urgent: false},
                {tag: "61 s", left: 61, text: "· ۱:۰۱ تا پایان مهلت پاسخ", urgent: false},
                {tag: "60 s", left: 60, text: "· ۱:۰۰ تا پایان مهلت پاسخ", urgent: true},
                {tag: "1 s", left: 1, text: "· ۰:۰۱ تا پایان مهلت پاسخ", urgent: true},
                {tag: "0 s", left: 0, text: "· مهلت پاسخ تمام شد", urgent: true},
                {tag: "long past", left: -90, text: "· مهلت پاسخ تمام شد", urgent: true},
            ];
        }

        function test_countdown(data) {
            const root = showOrders([order({replyBy: serverTime + data.left})]);
            const countdown = H.named(card(root, "o1"), "countdown");
            compare(countdown.text, data.text);
            verify(Qt.colorEqual(countdown.color, data.urgent ? Theme.danger : Theme.warning));
        }

        // The clock keeps its width from one second to the next, and so
        // does the text after it: every digit has a cell of the same width.
        function test_countdownKeepsItsWidth() {
            const root = showOrders([order({replyBy: serverTime + 75})]);
            const countdown = H.named(card(root, "o1"), "countdown");
            const clock = H.named(countdown, "countdownClock");
            compare(clock.text, "۱:۱۵");
            // Read left to right, as a clock is, in the right-to-left line.
            const cells = H.findAll(clock, i => i !== clock && i.text !== undefined);
            compare(cells.sort((a, b) => a.x - b.x).map(c => c.text).join(""), "۱:۱۵");
            const widths = [];
            // ۱:۱۵, ۱:۱۳, ۱:۱۱, ۱:۰۹: the widest and the narrowest Persian digits.
            for (let step = 0; step < 4; ++step) {
                widths.push(countdown.width);
                Harness.advance(2000);
            }
            compare(clock.text, "۱:۰۷");
            compare(widths, [widths[0], widths[0], widths[0], widths[0]]);
        }

        // A history card answers with its own order, not with the open
        // orders' copy: the order is not open any more.
        function test_historyCardAnswers() {
            const root = showOrders([]);
            Harness.answer("business-orders", Harness.orders(
                [order({id: "h1", status: "ready", updated: serverTime - 10})], serverTime));
            mouseClick(H.named(root, "historyButton"));
            tryVerify(() => Store.history.shown);
            const shown = settled(root, "h1");
            Harness.answer("order-status", '{"order":' + order({id: "h1", status: "completed"}) + '}');
            mouseClick(H.pill(shown, "تحویل شد"));
            tryVerify(() => Harness.requestCount("order-status") === 1);
            compare(Harness.lastRequest("order-status"),
                    {id: "h1", status: "completed", expected: "ready"});
        }

        // Every text of an order is shown as written: markup in it is neither
        // applied nor fetched.
        function test_markupShownAsText() {
            const beacon = '<img src="http://127.0.0.1:9/beacon.png">';
            const bold = "<b>پذیرفته شد</b>";
            const root = showOrders([order({
                status: "accepted", customer: bold, note: beacon + bold,
                events: [{status: "accepted", reason: "<font color='red'>x</font>"}],
                items: [{id: "l1", name: beacon, qty: 1, price: 1, lineTotal: 1}],
            })]);
            const shown = card(root, "o1");
            compare(H.named(shown, "orderTitle").text, "سفارش 7 · " + bold);
            compare(H.named(shown, "orderNote").text, "یادداشت مشتری: " + beacon + bold);
            const texts = H.findAll(shown, i => i.textFormat !== undefined && i.text !== "");
            verify(texts.length > 5);
            for (const text of texts)
                compare(text.textFormat, Text.PlainText, text.text);
            compare(NetworkWatch.requests(), 0);
        }

        // A name of a million characters is cut short before it is laid out.
        function test_longTextsCutShort() {
            const huge = "ن".repeat(1000000);
            const root = showOrders([order({
                customer: huge, note: huge,
                items: [{id: "l1", name: huge, qty: 1, price: 1, lineTotal: 1}],
            })]);
            const shown = card(root, "o1");
            const line = H.findAll(shown, i => i.text !== undefined && i.text.startsWith(Fa.number(1) + " × "));
            compare(line.length, 1);
            verify(line[0].text.length < 200, line[0].text.length);
            verify(line[0].text.endsWith("…"));
            verify(H.named(shown, "orderTitle").text.length < 200);
            verify(H.named(shown, "orderNote").text.length < 1100);
        }

        // An order of twenty thousand lines shows its first hundred and
        // counts the rest.
        function test_manyLinesCounted() {
            const items = [];
            for (let i = 0; i < 20000; ++i)
                items.push({id: "l" + i, name: "چای", qty: 1, price: 1, lineTotal: 1});
            const root = showOrders([order({items: items})]);
            const shown = card(root, "o1");
            compare(H.findAll(shown, i => i.text === Fa.number(1) + " × چای").length, 100);
            compare(H.named(shown, "moreItems").text, "و " + Fa.number(19900) + " قلم دیگر");
        }

        // One clock drives every countdown, on the store's clock, and only
        // while a waiting order can be seen.
        function test_oneClockWhileOrdersWait() {
            const root = showOrders([order({id: "o1", replyBy: serverTime + 75}),
                                     order({id: "o3", status: "accepted"})]);
            const clock = Store.orders.countdownClock;
            const list = H.named(root, "orderList");
            const digits = H.named(H.named(card(root, "o1"), "countdown"), "countdownClock");
            verify(clock.ticking);
            compare(digits.text, "۱:۱۵");
            Harness.advance(1000);
            compare(digits.text, "۱:۱۴");

            // Behind the history the open orders cannot be seen.
            Harness.answer("business-orders", Harness.orders([], serverTime));
            mouseClick(H.named(root, "historyButton"));
            tryVerify(() => Store.history.shown);
            verify(!clock.ticking);
            mouseClick(H.named(root, "historyButton"));
            tryVerify(() => !Store.history.shown);
            verify(clock.ticking);

            // With no order waiting the clock stops.
            Harness.answer("business-orders",
                           Harness.orders([order({id: "o3", status: "accepted"})], serverTime));
            Harness.advance(5000);
            tryCompare(list, "count", 1);
            tryVerify(() => !clock.ticking);
        }

        function test_busyOrderDisablesOnlyItsButtons() {
            const root = showOrders([order({id: "o1"}), order({id: "o2"})]);
            Harness.answer("order-status", '{"order":' + order({id: "o1", status: "accepted"}) + '}',
                           200, 400);
            mouseClick(H.pill(settled(root, "o1"), "پذیرفتن"));
            tryVerify(() => Harness.requestCount("order-status") === 1);
            compare(Harness.lastRequest("order-status"),
                    {id: "o1", status: "accepted", expected: "submitted"});
            verify(!H.named(card(root, "o1"), "orderActions").enabled);
            verify(H.named(card(root, "o2"), "orderActions").enabled);

            tryVerify(() => Store.orders.busy.length === 0);
            verify(H.named(card(root, "o1"), "orderActions").enabled);
        }

        function test_pollDoesNotMoveTheList() {
            const orders = [];
            for (let i = 0; i < 30; ++i)
                orders.push(order({id: "o" + i, number: String(i), status: "accepted"}));
            const root = showOrders(orders);
            const list = H.named(root, "orderList");
            list.positionViewAtIndex(15, ListView.Beginning);
            const y = list.contentY;
            const first = list.indexAt(list.width / 2, y + 30);
            verify(first >= 14);

            orders[16] = order({id: "o16", number: "16", status: "ready"});
            Harness.answer("business-orders", Harness.orders(orders, serverTime));
            Harness.advance(5000);
            tryCompare(H.named(card(root, "o16"), "orderStatus"), "text", "آماده تحویل");
            compare(list.contentY, y);
            compare(list.indexAt(list.width / 2, y + 30), first);
        }

        function centre(root, item) {
            return item.mapToItem(root, item.width / 2, item.height / 2);
        }

        function waitingOrders(ids) {
            return ids.map((id, i) => order({id: id, number: String(7 + i)}));
        }

        // The pointer rests where the user aimed while the cards move under
        // it; what lands there is never answered.
        function test_clicksLandOnlyOnTheAimedOrder_data() {
            return [
                {tag: "double-click on accept", aim: "o1",
                 gesture: (root, at) => mouseDoubleClickSequence(root, at.x, at.y)},
                {tag: "two clicks 150 ms apart", aim: "o1",
                 gesture: (root, at) => { mouseClick(root, at.x, at.y); wait(150);
                                          mouseClick(root, at.x, at.y); }},
                {tag: "click as a poll removes the card above", aim: "o2", sent: 0,
                 gesture: (root, at) => {
                     const before = card(root, "o2").y;
                     Harness.answer("business-orders", Harness.orders(waitingOrders(["o2", "o3"]), serverTime));
                     Harness.advance(5000);
                     // Moved, not only out of the model: the card of o1
                     // stays in its place until the list lays out again.
                     tryVerify(() => card(root, "o2").y < before);
                     mouseClick(root, at.x, at.y);
                 }},
                {tag: "click as a card appears above", aim: "o2", sent: 0,
                 gesture: (root, at) => {
                     const before = card(root, "o2").y;
                     Harness.answer("business-orders", Harness.orders(waitingOrders(["o0", "o1", "o2", "o3"]), serverTime));
                     Harness.advance(5000);
                     tryVerify(() => card(root, "o2").y > before);
                     mouseClick(root, at.x, at.y);
                 }},
            ];
        }

        function test_clicksLandOnlyOnTheAimedOrder(data) {
            const root = showOrders(waitingOrders(["o1", "o2", "o3"]));
            const aimed = settled(root, data.aim);
            const at = centre(root, H.pill(aimed, "پذیرفتن"));
            const sent = data.sent ?? 1;
            // Only a row that answers has the poll after the answer queued:
            // in the others the poll of the gesture must take its own list.
            if (sent > 0) {
                const accepted = order({id: data.aim, status: "accepted"});
                Harness.answer("order-status", '{"order":' + accepted + '}', 200, 50);
                Harness.answer("business-orders", Harness.orders(
                    [order({id: "o2", number: "8"}), order({id: "o3", number: "9"}), accepted], serverTime));
            }

            // A loaded machine may take a while between the move and the
            // click; the guard of the cards already shown waits for it.
            tryVerify(() => ["o1", "o2", "o3"].every(id => card(root, id) !== null));
            H.findAll(root, i => i.objectName === "clickGuard").forEach(g => g.settleTime = 3000);
            data.gesture(root, at);
            wait(700);
            tryVerify(() => Store.orders.busy.length === 0);
            compare(Harness.requestCount("order-status"), sent);
            if (Harness.requestCount("order-status"))
                compare(Harness.lastRequest("order-status").id, data.aim);
        }

        // A poll that lands while the button is held down waits for the
        // release: the click answers the order it was pressed on.
        function test_pollWaitsForThePressedButton() {
            const root = showOrders(waitingOrders(["o1", "o2", "o3"]));
            const aimed = settled(root, "o2");
            const at = centre(root, H.pill(aimed, "پذیرفتن"));
            Harness.answer("order-status", '{"order":' + order({id: "o2", status: "accepted"}) + '}');

            mousePress(root, at.x, at.y);
            Harness.answer("business-orders", Harness.orders(waitingOrders(["o2", "o3"]), serverTime));
            Harness.advance(5000);
            tryVerify(() => Harness.requestCount("business-orders") >= 2);
            wait(100);
            verify(card(root, "o1") !== null);
            compare(centre(root, H.pill(aimed, "پذیرفتن")), at);
            mouseRelease(root, at.x, at.y);

            tryVerify(() => Harness.requestCount("order-status") === 1);
            compare(Harness.lastRequest("order-status").id, "o2");
            tryVerify(() => card(root, "o1") === null);
        }

        // At the deadline the card stops offering answers at once, before
        // the server has expired the order.
        function test_noAnswerPastTheDeadline() {
            const root = showOrders([order({replyBy: serverTime + 2})]);
            const shown = card(root, "o1");
            verify(H.pill(shown, "پذیرفتن"));
            Harness.advance(2000);
            tryCompare(H.named(shown, "countdown"), "text", "· مهلت پاسخ تمام شد");
            verify(!H.pill(shown, "پذیرفتن"));
            verify(!H.pill(shown, "رد کردن"));
            verify(H.named(shown, "printButton"));
            // A press already on its way sends nothing and says why.
            Store.orders.act(shown.order.record, OrderStatus.Accepted);
            compare(Store.messages.toast, "این سفارش دیگر منتظر پاسخ نیست.");
            compare(Harness.requestCount("order-status"), 0);
        }

        // The server expired the order before the answer reached it.
        function test_answerToAnExpiredOrderSaysSo() {
            const root = showOrders([order({})]);
            Harness.answer("order-status", '{"error":"x","order":' + order({status: "expired"}) + '}', 409);
            Harness.answer("business-orders", Harness.orders([], serverTime));
            mouseClick(H.pill(settled(root, "o1"), "پذیرفتن"));
            tryCompare(Store.messages, "toast", "این سفارش دیگر منتظر پاسخ نیست.");
            tryVerify(() => card(root, "o1") === null);
        }

        // The list follows the focus only where the keyboard moved it: after
        // a click, focus that passes on (the clicked button went away, its
        // card moved) leaves the list where the user scrolled it.
        function test_onlyKeyboardFocusScrollsTheList() {
            const orders = [];
            for (let i = 0; i < 20; ++i)
                orders.push(order({id: "o" + i, number: String(i)}));
            const root = showOrders(orders);
            const list = H.named(root, "orderList");
            tryCompare(list, "count", 20);
            list.positionViewAtIndex(8, ListView.Beginning);
            const y = list.contentY;
            verify(y > list.originY);

            const accepted = order({id: "o9", number: "9", status: "accepted"});
            Harness.answer("order-status", '{"order":' + accepted + '}');
            Harness.answer("business-orders", Harness.orders(
                orders.filter((o, i) => i !== 9).concat([accepted]), serverTime));
            mouseClick(H.pill(settled(root, "o9"), "پذیرفتن"));
            tryVerify(() => Store.orders.busy.length === 0);
            compare(list.contentY, y);

            // The print button of the card cut off by the foot of the view.
            const below = H.findAll(list, i => i.objectName === "printButton"
                                               && i.mapToItem(list, 0, 0).y > list.height)
                          .sort((a, b) => a.mapToItem(list, 0, 0).y - b.mapToItem(list, 0, 0).y)[0];
            verify(below);
            below.forceActiveFocus();
            waitForRendering(list);
            compare(list.contentY, y);

            keyClick(Qt.Key_Tab);
            verify(list.contentY > y);
            const focused = list.Window.activeFocusItem;
            const top = focused.mapToItem(list, 0, 0).y;
            verify(top >= 0 && top + focused.height <= list.height);
        }

        // Tab goes through the cards in the order they are shown, whatever
        // order they arrived in: orders that come later and wait are shown
        // first, and the keyboard reaches them first.
        function test_tabFollowsTheList() {
            const earlier = [order({id: "a", number: "1", status: "accepted"}),
                             order({id: "b", number: "2", status: "ready"})];
            const root = showOrders(earlier);
            const list = H.named(root, "orderList");
            tryCompare(list, "count", 2);
            const later = [order({id: "c", number: "3"}), order({id: "d", number: "4"})];
            Harness.answer("business-orders", Harness.orders(earlier.concat(later), serverTime));
            Harness.advance(5000);
            tryCompare(list, "count", 4);
            waitForRendering(list);
            const shown = H.findAll(list, i => i.order !== undefined && i.countdown !== undefined)
                          .sort((x, y) => x.y - y.y).map(c => c.order.id);
            compare(shown.length, 4);
            verify(shown.join() !== "a,b,c,d", shown.join());

            const cardOf = item => {
                while (item && !(item.order !== undefined && item.countdown !== undefined))
                    item = item.parent;
                return item;
            };
            H.named(root, "historyButton").forceActiveFocus(Qt.TabFocusReason);
            const reached = [];
            for (let step = 0; step < 40 && reached.length < shown.length; ++step) {
                keyClick(Qt.Key_Tab);
                const card = cardOf(list.Window.activeFocusItem);
                if (card && reached.indexOf(card.order.id) < 0)
                    reached.push(card.order.id);
            }
            compare(reached, shown);
        }

        // Opens the reason sheet for rejecting o1.
        function openReasonSheet() {
            const root = showOrders([order({})]);
            mouseClick(H.pill(settled(root, "o1"), "رد کردن"));
            compare(Store.orders.reasonRequest.status, OrderStatus.Rejected);
            const sheet = findChild(root, "reasonSheet");
            tryCompare(sheet, "opened", true);
            const top = sheet.contentItem;
            const field = H.named(top, "reasonField");
            verify(field);
            tryVerify(() => field.activeFocus);
            compare(H.named(top, "reasonTitle").text, "رد کردن سفارش 7");
            compare(field.placeholderText, "دلیل");
            compare(H.named(top, "reasonConfirm").kind, ButtonKind.Danger);
            compare(Harness.requestCount("order-status"), 0);
            return top;
        }

        function repeated(text, times) {
            let result = "";
            for (let i = 0; i < times; ++i)
                result += text;
            return result;
        }

        function test_reasonLimit_data() {
            return [
                {tag: "letters", piece: "a", typed: 250, kept: 200},
                {tag: "letter with a combining mark", piece: "e\u0301", typed: 250, kept: 200},
                {tag: "emoji", piece: "\u{1F600}", typed: 201, kept: 200},
                {tag: "exactly at the limit", piece: "b", typed: 200, kept: 200},
            ];
        }

        function test_reasonLimit(data) {
            const top = openReasonSheet();
            const field = H.named(top, "reasonField");
            field.text = repeated(data.piece, data.typed);
            compare(field.text, repeated(data.piece, data.kept));
        }

        function test_reasonSend_data() {
            return [
                {tag: "padded word", text: "  word  ", sent: "word"},
                {tag: "line breaks and tabs", text: "\n\tword\n", sent: "word"},
                {tag: "blank", text: " \n\t ", sent: null},
                {tag: "empty", text: "", sent: null},
                {tag: "pasted past the limit", text: "  " + repeated("a", 250),
                 sent: repeated("a", 198)},
            ];
        }

        function test_reasonSend(data) {
            const top = openReasonSheet();
            const field = H.named(top, "reasonField");
            const confirm = H.named(top, "reasonConfirm");
            Harness.answer("order-status", '{"order":' + order({status: "rejected"}) + '}');
            field.text = data.text;
            compare(confirm.enabled, data.sent !== null);

            field.forceActiveFocus();
            keyClick(Qt.Key_Return);
            if (data.sent === null) {
                verify(Store.orders.reasonRequest.present);
                verify(H.named(top, "reasonField"));
                wait(50);
                compare(Harness.requestCount("order-status"), 0);
                return;
            }
            // The sheet closes at once, before the server answers.
            verify(!Store.orders.reasonRequest.present);
            tryVerify(() => Harness.requestCount("order-status") === 1);
            compare(Harness.lastRequest("order-status"),
                    {id: "o1", status: "rejected", expected: "submitted", reason: data.sent});
            tryVerify(() => !H.named(top, "reasonField"));
        }

        function test_reasonConfirmButtonSends() {
            const top = openReasonSheet();
            H.named(top, "reasonField").text = "closed early";
            mouseClick(H.named(top, "reasonConfirm"));
            verify(!Store.orders.reasonRequest.present);
            tryVerify(() => Harness.requestCount("order-status") === 1);
            compare(Harness.lastRequest("order-status").reason, "closed early");
        }

        function test_reasonDismissed_data() {
            return [
                {tag: "escape", press: top => keyClick(Qt.Key_Escape)},
                {tag: "cancel button", press: top => mouseClick(H.pill(top, "انصراف"))},
            ];
        }

        function test_reasonDismissed(data) {
            const top = openReasonSheet();
            H.named(top, "reasonField").text = "not sent";
            data.press(top);
            verify(!Store.orders.reasonRequest.present);
            tryVerify(() => !H.named(top, "reasonField"));
            wait(50);
            compare(Harness.requestCount("order-status"), 0);
            compare(Store.orders.busy.length, 0);
        }
    }
}
