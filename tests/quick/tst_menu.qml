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

        name: "MenuView"
        when: windowShown

        // name, price, category, available; tea and water make the group
        // "drinks" in front of "sweets".
        readonly property var sample: [
            ["tea", "25000", "drinks", true],
            ["cake", "950", "sweets", false],
            ["water", "", "drinks", true],
        ]

        Component {
            id: menuView
            MenuView {
                width: area.width
                height: area.height
            }
        }

        // The account's places as the server sends them, "cafe" with `role`
        // and a menu of `items` (rows as in `sample`).
        function panels(role, items) {
            const menu = items.map((item, i) => ({
                id: "m" + (i + 1), name: item[0], price: item[1], category: item[2],
                available: item[3],
            }));
            return JSON.stringify({items: [
                {id: "cafe", role: role, revision: "r1", data: {title: "cafe", menu_items: menu}},
                {id: "diner", role: "staff", revision: "r9", data: {title: "diner", menu_items: []}},
            ]});
        }

        // The menu tab of "cafe" with this role and menu, once it has loaded.
        function showMenu(role, items) {
            verify(Harness.enterWorkspace());
            Harness.answer("business-panels", panels(role, items));
            Store.requestTab(Store.Tab.menu);
            tryVerify(() => Store.place.isOwner === (role === "owner")
                            && Store.menu.categories.length === new Set(items.map(i => i[2])).size);
            const view = createTemporaryObject(menuView, area);
            verify(view);
            return view;
        }

        function named(item, name) {
            return H.findAll(item, i => i.objectName === name);
        }

        function texts(items) {
            return items.map(i => i.text);
        }

        function stockSwitch(view, item) {
            const found = named(view, "stockSwitch").filter(
                s => Harness.accessibleName(s) === "موجودی " + item);
            return found.length === 1 ? found[0] : null;
        }

        function type(text) {
            for (const c of text)
                keyClick(c);
        }

        function test_whatEachRoleSees_data() {
            return [
                {tag: "owner", role: "owner", owner: true, help: "قیمت به تومان است؛ خانهٔ خالی یعنی «بدون قیمت» و قابل سفارش نیست. تغییر موجودی همان لحظه اعمال می‌شود؛ تغییر نام و قیمت با «ذخیرهٔ منو»."},
                {tag: "staff", role: "staff", owner: false, help: "می‌توانی موجودی هر مورد را روشن یا خاموش کنی. تغییر قیمت و منو با مالک است."},
            ];
        }

        function test_whatEachRoleSees(data) {
            const view = showMenu(data.role, sample);
            compare(named(view, "menuHelp")[0].text, data.help);
            verify(H.pill(view, "بازخوانی منو"));
            compare(named(view, "stockSwitch").map(s => Harness.accessibleName(s)),
                    ["موجودی tea", "موجودی water", "موجودی cake"]);
            compare(texts(named(view, "stockSwitch")), ["موجود", "موجود", "ناموجود"]);
            compare(named(view, "dirtyChip").length, 0);
            compare(named(view, "menuEmpty").length, 0);

            const names = named(view, "nameField");
            const prices = named(view, "priceField");
            const deletes = H.pills(view).filter(p => p.text === "حذف");
            compare(named(view, "newItemCard").length, data.owner ? 1 : 0);
            compare(named(view, "saveMenuButton").length, data.owner ? 1 : 0);
            if (!data.owner) {
                compare(names.length + prices.length + deletes.length, 0);
                const labels = named(view, "itemName");
                compare(texts(labels), ["tea", "water", "cake"]);
                compare(labels.map(l => l.font.strikeout), [false, false, true]);
                compare(labels.map(l => l.color), [Theme.ink, Theme.ink, Theme.muted]);
                compare(texts(named(view, "itemPrice")),
                        ["۲۵٬۰۰۰ تومان", "بدون قیمت", "۹۵۰ تومان"]);
                return;
            }
            compare(texts(names), ["tea", "water", "cake"]);
            compare(texts(prices), ["۲۵٬۰۰۰", "", "۹۵۰"]);
            compare(prices[1].placeholderText, "بدون قیمت");
            compare(names.map(f => Harness.accessibleName(f)), ["نام", "نام", "نام"]);
            compare(Harness.accessibleName(prices[0]), "قیمت tea به تومان");
            compare(deletes.map(p => Harness.accessibleName(p)),
                    ["حذف tea", "حذف water", "حذف cake"]);
            verify(!named(view, "saveMenuButton")[0].enabled);

            mouseClick(deletes[1]);
            compare(texts(named(view, "nameField")), ["tea", "cake"]);
            verify(Store.menu.dirty);
        }

        function test_groupsInTheOrderTheyFirstAppear() {
            const view = showMenu("staff", [
                ["b1", "", "B", true], ["a1", "", "A", true], ["b2", "", "B", true],
                ["o1", "", "", true], ["a2", "", "A", true],
            ]);
            compare(texts(named(view, "groupName")), ["B", "A", "سایر"]);
            compare(named(view, "groupCard").map(card => texts(named(card, "itemName"))),
                    [["b1", "b2"], ["a1", "a2"], ["o1"]]);
        }

        function test_emptyMenu() {
            const view = showMenu("owner", []);
            compare(texts(named(view, "menuEmpty")), ["منو هنوز خالی است."]);
            compare(named(view, "groupCard").length, 0);
            compare(named(view, "newItemCard").length, 1);
            verify(!named(view, "saveMenuButton")[0].enabled);
        }

        function test_dirtyChipAndSaveButton() {
            const view = showMenu("owner", sample);
            const save = named(view, "saveMenuButton")[0];
            const field = named(view, "nameField")[0];
            mouseClick(field);
            field.cursorPosition = field.length;
            keyClick("s");
            compare(Store.menu.field(field.parent.key, MenuEditor.Field.name), "teas");
            compare(texts(named(view, "dirtyChip")), ["تغییر ذخیره‌نشده داری"]);
            verify(save.enabled);

            // The old text typed back is no change at all.
            keyClick(Qt.Key_Backspace);
            verify(!Store.menu.dirty);
            compare(named(view, "dirtyChip").length, 0);
            verify(!save.enabled);

            // A save on its way allows no second one.
            keyClick("s");
            Harness.hold("business-menu-save");
            mouseClick(save);
            verify(Store.menu.saving);
            verify(Store.menu.dirty);
            verify(!save.enabled);
            tryVerify(() => Harness.requestCount("business-menu-save") === 1);
        }

        function test_addKeepsTheCategory() {
            const view = showMenu("owner", sample);
            const name = named(view, "newName")[0];
            const price = named(view, "newPrice")[0];
            const category = named(view, "newCategory")[0];

            // The pull-down offers the groups and fills in the category.
            mouseClick(H.pill(view, "دسته‌ها"));
            const menu = findChild(view, "categoryMenu");
            tryVerify(() => menu.opened);
            compare([menu.itemAt(0).text, menu.itemAt(1).text], ["drinks", "sweets"]);
            compare(menu.count, 2);
            mouseClick(menu.itemAt(1));
            tryVerify(() => !menu.visible);
            compare(category.text, "sweets");

            mouseClick(name);
            type(" pie ");
            mouseClick(price);
            type("120");
            mouseClick(H.pill(view, "افزودن به منو"));
            compare([name.text, price.text, category.text], ["", "", "sweets"]);
            compare(named(view, "groupCard").map(card => texts(named(card, "nameField"))),
                    [["tea", "water"], ["cake", "pie"]]);
            compare(texts(named(view, "priceField"))[3], "۱۲۰");
            compare(texts(named(view, "dirtyChip")), ["تغییر ذخیره‌نشده داری"]);

            // Without a name nothing is added and every field keeps its text.
            mouseClick(price);
            type("5");
            mouseClick(H.pill(view, "افزودن به منو"));
            compare(Store.messages.toast, "نام مورد را بنویس.");
            compare([name.text, price.text, category.text], ["", "۵", "sweets"]);
            compare(named(view, "nameField").length, 4);
        }

        // Typed in Persian digits with grouping marks: the field keeps what
        // was typed while it has the focus, the store holds ASCII digits, and
        // out of focus the amount reads grouped in Persian digits.
        function test_priceReadsGroupedOutOfFocus() {
            const view = showMenu("owner", sample);
            const price = named(view, "priceField")[0];
            const key = price.parent.key;
            compare(price.text, "۲۵٬۰۰۰");

            mouseClick(price);
            compare(price.text, "25000");
            // A key click carries Latin-1 text only; Persian digits come in
            // as an input method puts them.
            price.selectAll();
            keyClick(Qt.Key_Backspace);
            price.insert(0, "۱۲۵ ۰۰۰");
            compare(price.text, "۱۲۵ ۰۰۰");
            compare(Store.menu.field(key, MenuEditor.Field.price), "125000");
            verify(Store.menu.dirty);

            mouseClick(named(view, "nameField")[0]);
            compare(price.text, "۱۲۵٬۰۰۰");
            mouseClick(price);
            compare(price.text, "125000");

            // The new item's price too; what was typed comes back to edit.
            const newPrice = named(view, "newPrice")[0];
            mouseClick(newPrice);
            newPrice.insert(0, "۹۵۰۰");
            mouseClick(named(view, "newName")[0]);
            compare(newPrice.text, "۹٬۵۰۰");
            mouseClick(newPrice);
            compare(newPrice.text, "۹۵۰۰");
        }

        function test_stockSwitchShowsTheStoresValue() {
            const view = showMenu("staff", sample);
            const tea = stockSwitch(view, "tea");
            verify(tea.checked);

            // Refused: the switch never left the store's value.
            Harness.answer("business-item-availability", '{"error":"refused"}', 403);
            mouseClick(tea);
            verify(tea.checked);
            tryCompare(Store.messages, "toast", "refused");
            compare(Harness.lastRequest("business-item-availability"),
                    {place: "cafe", item: "m1", available: false});
            verify(tea.checked);
            compare(tea.text, "موجود");

            // Accepted: it turns once the menu read again says so.
            const after = sample.map(item => item[0] === "tea" ? ["tea", "25000", "drinks", false]
                                                               : item);
            Harness.answer("business-item-availability", "{}");
            Harness.answer("business-panels", panels("staff", after), 200, 300);
            mouseClick(tea);
            verify(tea.checked);
            tryCompare(tea, "checked", false);
            compare(tea.text, "ناموجود");
            verify(named(view, "itemName")[0].font.strikeout);
        }

        function test_focusIsScrolledIntoSight() {
            const items = [];
            for (let i = 0; i < 20; ++i)
                items.push(["item " + i, String(i), "drinks", true]);
            const view = showMenu("owner", items);
            const page = findChild(view, "menuPage");
            compare(page.contentY, 0);
            const last = named(view, "priceField")[19];
            last.forceActiveFocus();
            const top = last.mapToItem(view, 0, 0).y;
            verify(page.contentY > 0);
            verify(top >= 0 && top + last.height <= view.height);
        }

        function test_typingKeepsFocusAndCursorAcrossUpdates() {
            const view = showMenu("owner", sample);
            const field = named(view, "nameField")[2];
            compare(field.text, "cake");
            mouseClick(field);
            field.cursorPosition = 2;
            keyClick("x");
            compare(field.cursorPosition, 3);

            // A poll lands.
            const polls = Harness.requestCount("business-orders");
            Harness.advance(5000);
            tryVerify(() => Harness.requestCount("business-orders") > polls);
            wait(100);

            // A reload lands that changes another item (it replaces the edit).
            const after = sample.map(item => item[0] === "tea" ? ["tea", "30000", "drinks", true]
                                                               : item);
            Harness.answer("business-panels", panels("owner", after));
            Store.menu.load();
            tryCompare(named(view, "priceField")[0], "text", "۳۰٬۰۰۰");

            verify(field.activeFocus);
            compare(field.text, "caxke");
            compare(field.cursorPosition, 3);
            keyClick("y");
            compare(field.text, "caxyke");
            compare(Store.menu.field(field.parent.key, MenuEditor.Field.name), "caxyke");
        }
    }
}
