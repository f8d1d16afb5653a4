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

        name: "RootView"
        when: windowShown

        Component {
            id: rootView
            RootView {
                width: area.width
                height: area.height
                focus: true
            }
        }

        function show() {
            const root = createTemporaryObject(rootView, area);
            verify(root);
            return root;
        }

        function initTestCase() {
            // A new store waits for its first start-up: a spinner, nothing else.
            compare(Store.phase, Store.Phase.loading);
            const root = show();
            verify(H.named(root, "spinner").running);
            compare(H.pills(root).length, 0);
            compare(H.findAll(root, i => typeof i.text === "string" && i.text !== "").length, 0);
        }

        function cleanup() {
            Theme.dark = false;
        }

        function test_screenOfEachPhase_data() {
            return [
                {
                    tag: "server",
                    phase: Store.Phase.server,
                    show: () => Harness.showServer(),
                    texts: ["نشانی سرور شهر را وارد کن. این نشانی را مدیر شهر به تو می‌دهد و روی همین دستگاه نگه داشته می‌شود.", "فقط نشانی https پذیرفته می‌شود."],
                    pills: ["ادامه"],
                    fields: ["serverField"]
                },
                {
                    tag: "unreachable",
                    phase: Store.Phase.unreachable,
                    show: () => Harness.showUnreachable("down for maintenance"),
                    texts: ["down for maintenance", Harness.serverAddress],
                    pills: ["تلاش دوباره", "تغییر نشانی سرور"],
                    fields: []
                },
                {
                    tag: "signIn",
                    phase: Store.Phase.signIn,
                    show: () => Harness.showSignIn(),
                    texts: ["با حساب همین برنامه وارد شو. فقط کسب‌وکارهایی را می‌بینی که مدیریت‌شان به تو سپرده شده است.", "نام کاربری", "رمز عبور", Harness.serverAddress],
                    pills: ["ورود", "تغییر نشانی سرور"],
                    fields: ["usernameField", "passwordField"]
                },
                {
                    tag: "noPlaces",
                    phase: Store.Phase.noPlaces,
                    show: () => Harness.showNoPlaces(),
                    texts: ["هنوز مدیریت هیچ کسب‌وکاری به این حساب سپرده نشده است. از مدیر شهر بخواه دسترسی بدهد."],
                    pills: ["بررسی دوباره", "خروج"],
                    fields: []
                },
            ];
        }

        function test_screenOfEachPhase(data) {
            verify(data.show());
            const root = show();
            compare(root.screen, data.phase);
            compare(H.pillTexts(root), data.pills);
            for (const text of data.texts)
                compare(H.withText(root, text).length, 1, text);
            compare(H.findAll(root, i => i.echoMode !== undefined).map(f => f.objectName), data.fields);
            compare(H.named(root, "spinner"), null);

            // Every entry screen is headed by the panel's name and the city's.
            const titles = H.findAll(root, i => Harness.accessibleName(i) === "پنل کسب‌وکار " + Theme.cityName);
            compare(titles.length, 1);
            compare(Harness.accessibleRole(titles[0]), Accessible.Heading);
        }

        function test_toast() {
            verify(Harness.showServer());
            const root = show();
            const overlay = H.top(root);
            compare(H.named(overlay, "toast"), null);

            Store.serverText = "http://example.com";
            mouseClick(H.pill(root, "ادامه"));
            verify(Store.messages.toast !== "");
            const toast = H.named(overlay, "toast");
            verify(toast);
            compare(toast.text, Store.messages.toast);
            compare(Harness.accessibleName(toast), Store.messages.toast);
            compare(Harness.accessibleRole(toast), Accessible.Notification);

            // Over the bottom centre, 16 from the window's edge.
            const corner = toast.mapToItem(toast.parent, 0, 0);
            fuzzyCompare(corner.x + toast.width / 2, toast.parent.width / 2, 1);
            fuzzyCompare(corner.y + toast.height, toast.parent.height - 16, 1);

            Harness.advance(4000);
            verify(!toast.visible);
        }

        function test_confirmation_data() {
            return [
                {tag: "continue", answer: dialog => mouseClick(H.pill(dialog.footer, "ادامه")), phase: Store.Phase.signIn},
                {tag: "cancel", answer: dialog => mouseClick(H.pill(dialog.footer, "انصراف")), phase: Store.Phase.workspace},
                {tag: "escape", answer: dialog => keyClick(Qt.Key_Escape), phase: Store.Phase.workspace},
            ];
        }

        function test_confirmation(data) {
            verify(Harness.enterWorkspace());
            verify(Harness.editMenu());
            const root = show();
            Store.signOut();

            const dialog = findChild(root, "confirmDialog");
            tryCompare(dialog, "opened", true);
            compare(dialog.title, "پنل کسب‌وکار");
            compare(H.withText(dialog.contentItem, Store.messages.confirm.message).length, 1);
            compare(H.pillTexts(dialog.footer), ["ادامه", "انصراف"]);

            data.answer(dialog);
            tryCompare(dialog, "visible", false);
            verify(!Store.messages.confirm.present);
            tryCompare(Store, "phase", data.phase);
            // Cancelling keeps the unsaved edit; continuing threw it away.
            compare(Store.menu.dirty, data.phase === Store.Phase.workspace);
        }

        function test_recoloursWhenTheAppearanceChanges() {
            verify(Harness.showServer());
            const root = show();
            const button = H.pill(root, "ادامه");
            verify(Qt.colorEqual(root.background.color, "#F6F1E7"));
            verify(Qt.colorEqual(button.background.color, "#1B3A9C"));

            Theme.dark = true;
            verify(Qt.colorEqual(root.background.color, "#1A1612"));
            verify(Qt.colorEqual(button.background.color, "#9DB2F5"));
        }
    }
}
