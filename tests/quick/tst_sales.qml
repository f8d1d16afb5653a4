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

        name: "SalesView"
        when: windowShown

        readonly property string invalidRange: "بازه معتبر نیست: آغاز باید پیش از پایان باشد و بازه حداکثر ۳۶۶ روز."
        // فروردین ۱۴۰۳, and the one-letter weekday names from Saturday.
        readonly property string farvardin1403: "\u0641\u0631\u0648\u0631\u062f\u06cc\u0646 \u06f1\u06f4\u06f0\u06f3"
        readonly property var initials: ["\u0634", "\u06cc", "\u062f", "\u0633", "\u0686", "\u067e", "\u062c"]

        Component {
            id: salesView
            SalesView {
                width: area.width
                height: area.height
            }
        }

        Component {
            id: datePicker
            PersianDatePicker {
                title: "از تاریخ"
            }
        }

        SignalSpy {
            id: picks
            signalName: "picked"
        }

        function persian(text) {
            return String(text).replace(/[0-9]/g, d => String.fromCharCode(0x06F0 + Number(d)));
        }

        // A report as the server sends it; `days` are [date, count, value].
        function report(options) {
            const o = Object.assign({from: "2024-03-16", to: "2024-03-22", days: [], orders: [],
                                     topItems: [], statusTotals: {}}, options);
            return JSON.stringify({
                from: o.from,
                to: o.to,
                completed: {count: 12, value: 1234500, average: 102875},
                statusTotals: o.statusTotals,
                days: o.days.map(d => ({date: d[0], count: d[1], value: d[2]})),
                topItems: o.topItems,
                orders: o.orders.map(order => JSON.parse(order)),
                notRecorded: [],
            });
        }

        // The owner on the sales tab, with `body` as every report.
        function showReport(body) {
            verify(Harness.enterWorkspace());
            Harness.answer("business-sales", body);
            Store.requestTab(Store.Tab.sales);
            const view = createTemporaryObject(salesView, area);
            verify(view);
            tryVerify(() => view.reported);
            return view;
        }

        function picker(value) {
            const item = createTemporaryObject(datePicker, area, {value: value});
            verify(item);
            picks.clear();
            picks.target = item;
            return item;
        }

        function openCalendar(item) {
            mouseClick(H.named(item, "dateButton"));
            tryVerify(() => item.opened);
            return H.top(item);
        }

        function day(item, number) {
            return H.named(H.top(item), "day" + number);
        }

        function pickedISO() {
            compare(picks.count, 1);
            return picks.signalArguments[0][0].toISOString();
        }

        function test_onlyTheOwnerHasTheTab_data() {
            return [
                {tag: "owner", staff: false, hasTab: true},
                {tag: "staff", staff: true, hasTab: false},
            ];
        }

        function test_onlyTheOwnerHasTheTab(data) {
            verify(Harness.enterWorkspace("", data.staff));
            Harness.answer("business-sales", report({}));
            compare(Store.tabs.includes(Store.Tab.sales), data.hasTab);

            Store.requestTab(Store.Tab.sales);
            Store.sales.showThisWeek();
            const view = createTemporaryObject(salesView, area);
            if (data.hasTab) {
                tryVerify(() => view.reported);
                tryVerify(() => Harness.requestCount("business-sales") === 2);
            } else {
                wait(100);
                compare(Harness.requestCount("business-sales"), 0);
                verify(!view.reported);
            }
            compare(!!H.named(view, "salesProgress"), !data.hasTab);
        }

        function test_spinnerUntilTheReportArrives() {
            verify(Harness.enterWorkspace());
            Harness.hold("business-sales");
            Store.requestTab(Store.Tab.sales);
            const view = createTemporaryObject(salesView, area);
            tryVerify(() => Harness.requestCount("business-sales") === 1);
            verify(H.named(view, "salesProgress").running);
            verify(!H.named(view, "rangeLine"));
            verify(H.pill(view, "نمایش بازه"));
        }

        function test_report() {
            const view = showReport(report({
                statusTotals: {rejected: 2, expired: 1, completed: 12},
                days: [["2024-03-16", 3, 450000], ["2024-03-17", 9, 784500]],
                topItems: [{id: "m1", name: "Tea", qty: 1200, value: 30000000}],
            }));
            compare(H.named(view, "rangeLine").text,
                    "بازه: " + Fa.day("2024-03-16") + " تا " + Fa.day("2024-03-22"));

            const stats = H.findAll(H.named(view, "stats"), i => i.value !== undefined
                                    && i.label !== undefined).map(s => [s.value, s.label]);
            compare(stats, [
                [Fa.money(1234500), "ارزش سفارش‌های تحویل‌شده"],
                [persian("12"), "سفارش تحویل‌شده"],
                [Fa.money(102875), "میانگین هر سفارش"],
                [persian("2") + "\u00A0رد شده، " + persian("0") + "\u00A0لغو شده، " + persian("1") + "\u00A0بی‌پاسخ", "رد شده · لغو شده · بی‌پاسخ"],
            ]);

            const days = H.named(view, "days");
            verify(H.withText(days, Fa.day("2024-03-17")).length === 1);
            verify(H.withText(days, persian("9") + " سفارش").length === 1);
            verify(H.withText(days, Fa.money(784500)).length === 1);

            const top = H.named(view, "topItems");
            verify(H.withText(top, persian("1") + "\u066C" + persian("200") + " عدد").length === 1);
            verify(H.withText(top, Fa.money(30000000)).length === 1);
            compare(H.withText(top, "در این بازه سفارشی تحویل نشده است.").length, 0);
            compare(H.named(view, "noOrders").text, "سفارشی نیست.");
        }

        function test_emptyReport() {
            const view = showReport(report({from: "2024-03-20", to: "2024-03-20"}));
            compare(H.named(view, "rangeLine").text, "بازه: " + Fa.day("2024-03-20"));
            compare(H.findAll(H.named(view, "days"), i => i.objectName === "dayBar").length, 0);
            compare(H.withText(H.named(view, "topItems"), "در این بازه سفارشی تحویل نشده است.").length, 1);
            verify(H.named(view, "noOrders"));
        }

        function test_dayBars_data() {
            return [
                {tag: "0, 50 and 100", values: [0, 50, 100], widths: [2, 110, 220]},
                {tag: "all of 1", values: [1, 1], widths: [220, 220]},
                {tag: "all of 0", values: [0, 0], widths: [2, 2]},
            ];
        }

        function test_dayBars(data) {
            const days = data.values.map((v, i) => ["2024-03-1" + (6 + i), 1, v]);
            const view = showReport(report({days: days}));
            const bars = H.findAll(H.named(view, "days"), i => i.objectName === "dayBar");
            compare(bars.map(b => b.width), data.widths);
        }

        function test_ordersWithoutAnswerButtons() {
            const view = showReport(report({orders: [Harness.order("o1", "submitted", "41"),
                                                     Harness.order("o2", "completed", "40")]}));
            const list = H.named(view, "salesList");
            tryCompare(list, "count", 2);
            verify(!H.named(view, "noOrders"));
            const cards = H.findAll(list.contentItem, i => i.order !== undefined);
            compare(cards.map(c => c.order.number), ["41", "40"]);
            verify(cards.every(c => !c.actions));
            // Neither answers nor the print button.
            compare(H.pills(cards[0]).length, 0);
            compare(H.pills(cards[1]).length, 0);
            verify(cards.every(c => !H.named(c, "printButton")));
        }

        // Only the cards in sight exist, however long the range.
        function test_ordersAreVirtualised() {
            const orders = [];
            for (let i = 0; i < 3000; ++i)
                orders.push(Harness.order("o" + i, "completed", String(i)));
            const view = showReport(report({orders: orders}));
            const list = H.named(view, "salesList");
            tryCompare(list, "count", 3000);
            const cards = H.findAll(list.contentItem, i => i.order !== undefined);
            verify(cards.length > 0 && cards.length < 30, cards.length + " cards");

            list.positionViewAtEnd();
            tryVerify(() => H.findAll(list.contentItem, i => i.order !== undefined)
                                .some(c => c.order.number === "2999"));
        }

        function test_exportButtonOnlyWithAReport() {
            verify(Harness.enterWorkspace());
            Harness.hold("business-sales");
            Store.requestTab(Store.Tab.sales);
            const view = createTemporaryObject(salesView, area);
            tryVerify(() => Harness.requestCount("business-sales") === 1);
            compare(H.pill(view, "خروجی CSV"), null);
        }

        // The panel's save dialog, which the export button opens where the
        // desktop has no save dialog of its own (as here, offscreen).
        function saveDialog(view) {
            return findChild(view, "csvSaveDialog");
        }

        function openSaveDialog(view) {
            mouseClick(H.pill(view, "خروجی CSV"));
            const dialog = saveDialog(view);
            tryVerify(() => dialog && dialog.opened);
            return dialog;
        }

        function inDialog(view, name) {
            return H.named(H.top(view), name);
        }

        // Types over the whole name field.
        function typeName(text) {
            keyClick(Qt.Key_A, Qt.ControlModifier);
            for (const c of text)
                keyClick(c);
        }

        function crumbLabels(view) {
            return H.findAll(inDialog(view, "crumbs"), i => i.current !== undefined)
                    .map(c => c.text);
        }

        // The list's entry of a folder or file in the listed folder, scrolled
        // into sight.
        function fileEntry(view, fileName) {
            const files = inDialog(view, "files");
            const index = files.model.indexOf(Store.sales.saving.folderUrl + "/" + fileName);
            if (index < 0)
                return undefined;
            files.positionViewAtIndex(index, ListView.Contain);
            return H.findAll(files, i => i.fileIsDir !== undefined && i.fileName === fileName)[0];
        }

        function test_exportOpensThePanelsDialog_data() {
            return [
                {tag: "click", open: button => mouseClick(button)},
                {tag: "keyboard", open: button => {
                    button.forceActiveFocus(Qt.TabFocusReason);
                    keyClick(Qt.Key_Space);
                }},
                {tag: "screen reader", open: button => verify(Accessibility.press(button))},
            ];
        }

        function test_exportOpensThePanelsDialog(data) {
            const view = showReport(report({from: "2024-03-16", to: "2024-03-22"}));
            const button = H.pill(view, "خروجی CSV");
            verify(button);
            compare(Store.sales.proposedFileName, "sales-cafe-1402-12-26-1403-01-03.csv");

            data.open(button);
            const dialog = saveDialog(view);
            tryVerify(() => dialog && dialog.opened);
            // Qt Quick's own stand-in for the desktop's dialog was not left open.
            verify(!findChild(view, "desktopSaveDialog").visible);
            const name = inDialog(view, "nameField");
            compare(name.text, Store.sales.proposedFileName);
            tryVerify(() => name.activeFocus);
            compare(name.selectedText, "sales-cafe-1402-12-26-1403-01-03");
            // The path shown is the folder listed.
            compare(String(inDialog(view, "files").model.folder),
                    String(Store.sales.saving.folderUrl));
            compare(crumbLabels(view), Store.sales.saving.crumbs.map(c => c.label));

            keyClick(Qt.Key_Escape);
            tryVerify(() => !dialog.visible);
            verify(!Store.sales.saving.shown);
            tryVerify(() => button.activeFocus, 1000, "the keyboard is back on the button");
        }

        // A name typed into a folder that is not there: the dialog says what
        // failed and keeps the name; typing on takes the message away.
        function test_typedNameInAMissingFolder() {
            const view = showReport(report({}));
            const dialog = openSaveDialog(view);
            Store.sales.saving.openFolder("/");
            typeName("no-such-folder-tavrin/aban");
            keyClick(Qt.Key_Return);
            const told = "پوشهٔ «\u2066/no-such-folder-tavrin\u2069» وجود ندارد؛ پوشهٔ دیگری را انتخاب کن.";
            tryVerify(() => inDialog(view, "problem"));
            const problem = inDialog(view, "problem");
            compare(problem.text, told);
            verify(dialog.opened);
            compare(inDialog(view, "nameField").text, "no-such-folder-tavrin/aban");
            compare(Harness.accessibleRole(problem), Accessible.AlertMessage);

            keyClick(Qt.Key_X);
            compare(Store.sales.saving.problem, "");
            verify(!inDialog(view, "problem"));
        }

        // Up, a folder of the list and a step of the path, by mouse and by
        // keyboard: the path shown follows, the typed name stays.
        function test_movingKeepsTheName() {
            const view = showReport(report({}));
            openSaveDialog(view);
            typeName("my-report");
            const up = inDialog(view, "upButton");
            while (up.enabled)
                mouseClick(up);
            compare(Store.sales.saving.folder, "/");
            compare(crumbLabels(view), ["/"]);

            tryVerify(() => fileEntry(view, "tmp"));
            mouseClick(fileEntry(view, "tmp"));
            compare(Store.sales.saving.folder, "/tmp");
            compare(crumbLabels(view), ["/", "tmp"]);
            compare(inDialog(view, "nameField").text, "my-report");

            mouseClick(H.findAll(inDialog(view, "crumbs"), i => i.current !== undefined && i.text === "/")[0]);
            compare(Store.sales.saving.folder, "/");
            compare(inDialog(view, "nameField").text, "my-report");

            // The list by keyboard: a folder opens with Return, Backspace goes up.
            const files = inDialog(view, "files");
            files.forceActiveFocus(Qt.TabFocusReason);
            tryVerify(() => fileEntry(view, "tmp"));
            files.currentIndex = fileEntry(view, "tmp").index;
            keyClick(Qt.Key_Return);
            compare(Store.sales.saving.folder, "/tmp");
            keyClick(Qt.Key_Backspace);
            compare(Store.sales.saving.folder, "/");
            compare(Store.sales.saving.name, "my-report");
        }

        // Saved where a typed path says, told with the path; a second save
        // asks before replacing it. The file is the same each run.
        function test_saveThenReplace() {
            const view = showReport(report({}));
            const path = "/tmp/tavrin-quick-sales";
            const saved = "گزارش فروش ذخیره شد: \u2066" + path + ".csv\u2069";
            let dialog = openSaveDialog(view);
            typeName(path);
            keyClick(Qt.Key_Return);
            tryVerify(() => !Store.sales.saving.busy);
            if (Store.sales.saving.replacing)   // left by an earlier run
                mouseClick(H.pill(H.top(view), "جایگزین کن"));
            tryCompare(Store.messages, "toast", saved);
            tryVerify(() => !dialog.visible);
            Harness.advance(5000);

            dialog = openSaveDialog(view);
            typeName(path);
            mouseClick(H.pill(H.top(view), "ذخیره"));
            tryVerify(() => Store.sales.saving.replacing);
            compare(inDialog(view, "problem").text,
                    "\u200F«\u2066" + path + ".csv\u2069» از پیش هست. برای نوشتن روی آن «جایگزین کن» را بزن یا نام دیگری بنویس.");
            verify(dialog.opened);
            compare(Store.messages.toast, "");
            mouseClick(H.pill(H.top(view), "جایگزین کن"));
            tryCompare(Store.messages, "toast", saved);
            tryVerify(() => !dialog.visible);
        }

        function test_dialogFollowsTheTheme_data() {
            return [{tag: "light", dark: false}, {tag: "dark", dark: true}];
        }

        function test_dialogFollowsTheTheme(data) {
            Theme.dark = data.dark;
            const view = showReport(report({}));
            const dialog = openSaveDialog(view);
            compare(dialog.background.color, Theme.bg);
            const name = inDialog(view, "nameField");
            compare(name.color, Theme.ink);
            compare(name.background.color, Theme.surface);
            compare(inDialog(view, "files").parent.color, Theme.surface);
            Theme.dark = false;
            keyClick(Qt.Key_Escape);
        }

        function test_invalidRangeAsksNothing() {
            const view = showReport(report({from: "2024-03-16", to: "2024-03-22"}));
            const requests = Harness.requestCount("business-sales");
            const from = H.named(view, "fromPicker");
            openCalendar(from);
            keyClick(Qt.Key_PageDown);
            keyClick(Qt.Key_Return);
            tryVerify(() => !from.opened);
            compare(Store.sales.from.toISOString(), "2024-04-14T08:30:00.000Z");

            mouseClick(H.pill(view, "نمایش بازه"));
            compare(Store.messages.toast, invalidRange);
            wait(100);
            compare(Harness.requestCount("business-sales"), requests);
        }

        function test_pickersFollowTheReport() {
            const view = showReport(report({from: "2024-03-16", to: "2024-03-22"}));
            compare(H.named(H.named(view, "fromPicker"), "dateButton").text, Fa.day("2024-03-16"));
            compare(H.named(H.named(view, "toPicker"), "dateButton").text, Fa.day("2024-03-22"));
            compare(Store.sales.to.toISOString(), "2024-03-22T08:30:00.000Z");
        }

        function test_monthInPersian() {
            const item = picker(new Date(Date.UTC(2024, 3, 5, 8, 30))); // 17 Farvardin 1403
            compare(H.named(item, "dateButton").text, Fa.day("2024-04-05"));
            compare(Harness.accessibleName(H.named(item, "dateButton")),
                    "از تاریخ " + Fa.day("2024-04-05"));
            const top = openCalendar(item);
            compare(H.named(top, "monthTitle").text, farvardin1403);
            compare(H.withText(top, initials[0]).length, 1);

            const headers = initials.map(letter => H.withText(top, letter)[0]);
            verify(headers[0].x > headers[6].x, "Saturday is on the right");
            const days = [];
            for (let n = 1; n <= 32; ++n)
                days.push(day(item, n));
            compare(days[30].text, persian("31"));
            compare(days[31], null);
            compare(days.slice(0, 31).map(d => d.text), days.slice(0, 31).map((d, i) => persian(i + 1)));
            // 1 Farvardin 1403 is a Wednesday, the fifth day from Saturday.
            compare(days[0].x, headers[4].x);
            compare(Harness.accessibleName(days[0]), Fa.day("2024-03-20") + " " + persian("1403"));
            verify(days[16].isChosen);
            compare(days.filter(d => d && d.isChosen).length, 1);

            mouseClick(days[0]);
            compare(pickedISO(), "2024-03-20T08:30:00.000Z");
            verify(!item.opened);
        }

        function test_todayIsMarked() {
            const item = picker(new Date(Date.UTC(2024, 3, 5, 8, 30)));
            item.month.today = new Date(Date.UTC(2024, 2, 24, 21, 0)); // 6 Farvardin, 00:30
            const top = openCalendar(item);
            const marked = H.findAll(top, i => i.isToday === true);
            compare(marked.length, 1);
            compare(marked[0], day(item, 6));
        }

        function test_keyboard_data() {
            return [
                {tag: "Return", keys: [Qt.Key_Return], picked: "2024-03-20T08:30:00.000Z"},
                {tag: "Space", keys: [Qt.Key_Space], picked: "2024-03-20T08:30:00.000Z"},
                {tag: "right goes back a day", keys: [Qt.Key_Right, Qt.Key_Return],
                 picked: "2024-03-19T08:30:00.000Z"},
                {tag: "left goes on a day", keys: [Qt.Key_Left, Qt.Key_Return],
                 picked: "2024-03-21T08:30:00.000Z"},
                {tag: "down a week", keys: [Qt.Key_Down, Qt.Key_Return],
                 picked: "2024-03-27T08:30:00.000Z"},
                {tag: "up a week", keys: [Qt.Key_Up, Qt.Key_Return],
                 picked: "2024-03-13T08:30:00.000Z"},
                {tag: "page down a month", keys: [Qt.Key_PageDown, Qt.Key_Return],
                 picked: "2024-04-20T08:30:00.000Z"},
                {tag: "page up a month", keys: [Qt.Key_PageUp, Qt.Key_Return],
                 picked: "2024-02-20T08:30:00.000Z"},
                {tag: "Escape", keys: [Qt.Key_Escape], picked: ""},
            ];
        }

        function test_keyboard(data) {
            const item = picker(new Date(Date.UTC(2024, 2, 20, 8, 30)));
            openCalendar(item);
            for (const key of data.keys)
                keyClick(key);
            tryVerify(() => !item.opened);
            verify(H.named(item, "dateButton").activeFocus, "the keyboard is back on the button");
            if (data.picked === "")
                compare(picks.count, 0);
            else
                compare(pickedISO(), data.picked);
        }

        function test_monthButtons() {
            const item = picker(new Date(Date.UTC(2024, 2, 20, 8, 30)));
            const top = openCalendar(item);
            const previous = H.named(top, "previousMonth");
            const next = H.named(top, "nextMonth");
            compare(Harness.accessibleName(next), Fa.day("2024-04-20").split(" ")[2] + " " + persian("1403"));
            mouseClick(previous);
            compare(item.month.month, 12);
            compare(item.month.year, 1402);
            verify(day(item, 29) && !day(item, 30));
            compare(Harness.accessibleName(next), farvardin1403);
            mouseClick(next);
            mouseClick(next);
            compare(H.named(top, "monthTitle").text, Fa.day("2024-04-20").split(" ")[2] + " " + persian("1403"));
        }
    }
}
