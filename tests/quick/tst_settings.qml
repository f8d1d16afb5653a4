import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Tavrin
import Tavrin.Core
import Tavrin.Test
import "helpers.js" as H

// The screens are created in this visible area, mirrored as in the window;
// tall enough to show the whole screen without scrolling.
Item {
    id: area

    width: 980
    height: 1600
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    TestCase {
        id: testCase

        name: "SettingsView"
        when: windowShown

        // The signed-in account is "owner".
        readonly property var staffList: [
            {username: "owner", role: "owner"},
            {username: "sara", role: "staff"},
            {username: "ali", role: "manager"},
        ]

        Component {
            id: settingsView
            SettingsView {
                width: area.width
                height: area.height
            }
        }

        // The settings tab of "cafe", owner or staff, once `ordering` has
        // loaded.
        function showSettings(staff, ordering) {
            verify(Harness.enterWorkspace("", staff));
            Harness.answer("ordering", JSON.stringify(ordering));
            Harness.answer("business-staff", JSON.stringify({staff: staffList}));
            Store.requestTab(Store.Tab.settings);
            tryVerify(() => Store.settings.ordering.replySeconds === ordering.replySeconds);
            const view = createTemporaryObject(settingsView, area);
            verify(view);
            return view;
        }

        Component {
            id: confirmLayer
            ConfirmLayer {}
        }

        function showOwner(replySeconds) {
            return showSettings(false, {enabled: true, open: false, replySeconds: replySeconds});
        }

        function named(item, name) {
            return H.findAll(item, i => i.objectName === name);
        }

        function heading(view, text) {
            return H.findAll(view, i => i.Accessible.role === Accessible.Heading && i.text === text);
        }

        function stepperText(view) {
            return named(view, "replyStepper")[0].contentItem.text;
        }

        function type(text) {
            for (const c of text)
                keyClick(c);
        }

        function test_whatEachRoleSees_data() {
            return [
                {tag: "owner", staff: false, owner: true},
                {tag: "staff", staff: true, owner: false},
            ];
        }

        function test_whatEachRoleSees(data) {
            const view = showSettings(data.staff, {enabled: true, open: false, replySeconds: 600});
            compare(named(view, "settingsProgress").length, 0);
            compare(Harness.accessibleName(named(view, "openLine")[0]), "الان برای مشتری: بسته");
            verify(H.pill(view, "تا ۲ ساعت باز") && H.pill(view, "تا ۲ ساعت بسته") && H.pill(view, "طبق ساعت کاری"));
            compare(Harness.accessibleName(named(view, "orderingLine")[0]),
                    "سفارش از برنامه: روشن · مهلت پاسخ: ۱۰ دقیقه");
            compare(named(view, "soundSwitch").length, 1);
            compare(named(view, "linksCard").length, 1);
            compare(named(view, "serverAddress")[0].text, Harness.serverAddress);

            compare(!!H.pill(view, "خاموش کردن سفارش"), data.owner);
            compare(named(view, "replyStepper").length, data.owner ? 1 : 0);
            compare(!!H.pill(view, "ثبت مهلت"), data.owner);
            compare(heading(view, "همکاران").length, data.owner ? 1 : 0);
            compare(named(view, "staffCard").length, data.owner ? 1 : 0);
            compare(named(view, "orderingOwnerOnly").map(l => l.text),
                    data.owner ? [] : ["تنظیم سفارش آنلاین با مالک است."]);
        }

        function test_spinnerUntilTheSettingsArrive() {
            verify(Harness.enterWorkspace());
            Harness.hold("ordering");
            Store.requestTab(Store.Tab.settings);
            const view = createTemporaryObject(settingsView, area);
            verify(named(view, "settingsProgress")[0].running);
            compare(heading(view, "وضعیت باز و بسته").length, 0);
            compare(heading(view, "سفارش آنلاین").length, 0);
            compare(heading(view, "همکاران").length, 0);
            compare(heading(view, "اعلان سفارش تازه").length, 1);
            compare(heading(view, "سرور").length, 1);
        }

        function test_buttonsSendTheirChange_data() {
            return [
                {tag: "open", staff: true, button: "تا ۲ ساعت باز", path: "business-open-state",
                 field: "value", value: "open"},
                {tag: "closed", staff: true, button: "تا ۲ ساعت بسته", path: "business-open-state",
                 field: "value", value: "closed"},
                {tag: "schedule", staff: true, button: "طبق ساعت کاری", path: "business-open-state",
                 field: "value", value: "schedule"},
                {tag: "ordering off", staff: false, button: "خاموش کردن سفارش", path: "business-ordering",
                 field: "enabled", value: false},
            ];
        }

        function test_buttonsSendTheirChange(data) {
            const view = showSettings(data.staff, {enabled: true, open: true, replySeconds: 300});
            Harness.answer(data.path, "{}");
            mouseClick(H.pill(view, data.button));
            tryVerify(() => Harness.requestCount(data.path) === 1);
            compare(Harness.lastRequest(data.path)[data.field], data.value);
        }

        function test_stepperFollowsTheServer_data() {
            return [
                {tag: "600 seconds", seconds: 600, line: "۱۰", stepper: "۱۰"},
                {tag: "45 seconds", seconds: 45, line: "۰", stepper: "۱"},
            ];
        }

        function test_stepperFollowsTheServer(data) {
            const view = showOwner(300);
            const stepper = named(view, "replyStepper")[0];
            compare(stepperText(view), "مهلت پاسخ: ۵ دقیقه");
            compare(Harness.accessibleName(stepper), stepperText(view));
            mouseClick(stepper.up.indicator);
            compare(stepperText(view), "مهلت پاسخ: ۶ دقیقه");

            Harness.answer("business-ordering", "{}");
            Harness.answer("ordering", JSON.stringify({enabled: true, open: false,
                                                       replySeconds: data.seconds}));
            mouseClick(H.pill(view, "ثبت مهلت"));
            tryVerify(() => Store.settings.ordering.replySeconds === data.seconds);
            compare(Harness.lastRequest("business-ordering"), {place: "cafe", replySeconds: 360});
            verify(Harness.accessibleName(named(view, "orderingLine")[0])
                   .endsWith(" · مهلت پاسخ: " + data.line + " دقیقه"));
            compare(stepperText(view), "مهلت پاسخ: " + data.stepper + " دقیقه");
        }

        // The server may hold more than the stepper offers; it is shown as it
        // is, and sending it back is refused on the device.
        function test_deadlineOverTheStepperRange() {
            const view = showOwner(2700);
            compare(stepperText(view), "مهلت پاسخ: ۴۵ دقیقه");
            mouseClick(H.pill(view, "ثبت مهلت"));
            compare(Store.messages.toast, "مهلت پاسخ باید بین ۱ تا ۳۰ دقیقه باشد.");
            compare(Harness.requestCount("business-ordering"), 0);
        }

        function test_staffRows() {
            const view = showOwner(300);
            const rows = named(view, "staffRow");
            compare(rows.map(r => named(r, "staffName")[0].text), ["owner", "sara", "ali"]);
            compare(rows.map(r => named(r, "staffRole")[0].text), ["مالک", "کارمند", "مدیر سایت"]);
            compare(rows.map(r => !!H.pill(r, "حذف دسترسی")), [false, true, true]);
        }

        // Access is taken away only once the question is answered yes.
        function test_removalAsksFirst_data() {
            return [
                {tag: "cancel", answer: dialog => mouseClick(H.pill(dialog.footer, "انصراف")), sent: false},
                {tag: "escape", answer: dialog => keyClick(Qt.Key_Escape), sent: false},
                {tag: "continue", answer: dialog => mouseClick(H.pill(dialog.footer, "ادامه")), sent: true},
            ];
        }

        function test_removalAsksFirst(data) {
            const view = showOwner(300);
            const dialog = findChild(createTemporaryObject(confirmLayer, area), "confirmDialog");
            const before = Harness.requestCount("business-staff");
            Harness.answer("business-staff", JSON.stringify({staff: staffList}), 200, 300);

            mouseClick(H.pill(named(view, "staffRow")[1], "حذف دسترسی"));
            tryCompare(dialog, "opened", true);
            compare(Store.messages.confirm.message, "دسترسی sara برداشته شود؟");
            compare(H.withText(dialog.contentItem, "دسترسی sara برداشته شود؟").length, 1);
            wait(50);
            compare(Harness.requestCount("business-staff"), before);

            data.answer(dialog);
            tryCompare(dialog, "visible", false);
            verify(!Store.messages.confirm.present);
            if (!data.sent) {
                wait(50);
                compare(Harness.requestCount("business-staff"), before);
                return;
            }
            tryVerify(() => Harness.requestCount("business-staff") > before);
            compare(Harness.lastRequest("business-staff"),
                    {place: "cafe", username: "sara", role: "none"});
        }

        // A name too long to show whole is cut on screen, but access is
        // taken from the whole name.
        function test_longStaffNameRemovedWhole() {
            const whole = "s".repeat(300);
            verify(Harness.enterWorkspace());
            Harness.answer("ordering", JSON.stringify({enabled: true, open: false, replySeconds: 300}));
            Harness.answer("business-staff", JSON.stringify({staff: [{username: "owner", role: "owner"},
                                                                      {username: whole, role: "staff"}]}));
            Store.requestTab(Store.Tab.settings);
            tryVerify(() => Store.settings.ordering.replySeconds === 300);
            const view = createTemporaryObject(settingsView, area);
            tryVerify(() => named(view, "staffRow").length === 2);
            const row = named(view, "staffRow")[1];
            const shown = named(row, "staffName")[0].text;
            verify(shown.length < 200 && shown.endsWith("…"), shown.length);
            // The list read again after the change comes late, so that the
            // change is the latest request.
            Harness.answer("business-staff", JSON.stringify({staff: staffList}), 200, 300);
            // The row is below the fold; what is asked and sent is the point here.
            H.pill(row, "حذف دسترسی").clicked();
            compare(Store.messages.confirm.message, "دسترسی " + shown + " برداشته شود؟");
            Store.messages.answerConfirm(true);
            tryVerify(() => Harness.requestCount("business-staff") > 0
                            && Harness.lastRequest("business-staff").role === "none");
            compare(Harness.lastRequest("business-staff").username, whole);
        }

        function test_giveAccess() {
            const view = showOwner(300);
            const field = named(view, "staffNameField")[0];
            const picker = named(view, "rolePicker")[0];
            compare(Harness.accessibleName(picker), "نقش");
            compare([picker.textAt(0), picker.textAt(1)], ["کارمند (سفارش و موجودی)", "مالک (همه‌چیز)"]);
            compare(picker.currentText, "کارمند (سفارش و موجودی)");

            mouseClick(picker);
            tryVerify(() => picker.popup.opened);
            mouseClick(picker.popup.contentItem.itemAtIndex(1));
            tryVerify(() => !picker.popup.visible);
            mouseClick(field);
            type(" reza ");

            Harness.answer("business-staff", JSON.stringify({staff: staffList}), 200, 300);
            mouseClick(H.pill(view, "دادن دسترسی"));
            compare(field.text, "");
            tryVerify(() => Harness.lastRequest("business-staff").username === "reza");
            compare(Harness.lastRequest("business-staff"),
                    {place: "cafe", username: "reza", role: "owner"});
            compare(picker.currentText, "مالک (همه‌چیز)");
        }

        function test_nameClearedWhateverTheOutcome_data() {
            return [
                {tag: "refused", name: "reza", toast: "refused"},
                {tag: "empty", name: "  ", toast: "نام کاربری همکار را بنویس."},
            ];
        }

        function test_nameClearedWhateverTheOutcome(data) {
            const view = showOwner(300);
            const field = named(view, "staffNameField")[0];
            Harness.answer("business-staff", '{"error":"refused"}', 403);
            mouseClick(field);
            type(data.name);
            mouseClick(H.pill(view, "دادن دسترسی"));
            compare(field.text, "");
            tryCompare(Store.messages, "toast", data.toast);
        }

        function test_publicMenuLinks() {
            const view = showOwner(300);
            // The test server's base path is /velmo/api.
            const root = Harness.serverAddress.replace(/\/velmo\/api$/, "");
            verify(root !== Harness.serverAddress);
            compare(Store.settings.publicMenuLink.toString(), root + "/velmo/menu?id=cafe");
            compare(Store.settings.qrLink.toString(), root + "/velmo/menu/qr?id=cafe");

            mouseClick(H.withText(view, "دیدن منوی عمومی")[0]);
            mouseClick(H.withText(view, "دریافت QR برای چاپ")[0]);
            compare(Harness.openedLinks(), [root + "/velmo/menu?id=cafe",
                                            root + "/velmo/menu/qr?id=cafe"]);
        }

        function test_notificationCard_data() {
            return [
                {tag: "allowed", allowed: true, text: "اعلان سیستم روشن است. تا وقتی برنامه باز است — حتی با پنجرهٔ بسته یا پشت پنجره‌های دیگر — هر سفارش تازه اعلان می‌شود. اگر برنامه را کامل ببندی، اعلانی نمی‌آید."},
                {tag: "not allowed", allowed: false, text: "اعلان سیستم در دسترس نیست؛ سفارش تازه فقط درون پنجره و روی نشان نماد برنامه دیده می‌شود. سرویس اعلان میزکار را روشن کن. اگر برنامه را کامل ببندی، اعلانی نمی‌آید."},
            ];
        }

        function test_notificationCard(data) {
            const view = showSettings(true, {enabled: false, open: true, replySeconds: 300});
            Harness.allowNotifications(data.allowed);
            compare(named(view, "notificationText")[0].text, data.text);

            const sound = named(view, "soundSwitch")[0];
            const before = Store.notifications.sound;
            compare(sound.checked, before);
            mouseClick(sound);
            compare(Store.notifications.sound, !before);
            compare(sound.checked, !before);
        }

        // The switch follows the desktop's autostart entry, and goes back
        // when the entry cannot be written.
        function test_startAtLogin() {
            const view = showSettings(true, {enabled: false, open: true, replySeconds: 300});
            const login = named(view, "startAtLoginSwitch")[0];
            compare(login.text, "باز شدن پنل هنگام ورود به رایانه");
            compare(login.checked, Harness.autostartOn());
            const before = login.checked;
            mouseClick(login);
            compare(Harness.autostartOn(), !before);
            compare(login.checked, !before);

            Harness.setAutostartWritable(false);
            mouseClick(login);
            compare(Harness.autostartOn(), !before);
            compare(login.checked, !before);
            tryCompare(Store.messages, "toast", "باز شدن پنل هنگام ورود به رایانه تنظیم نشد؛ پوشهٔ شروع خودکار روی این رایانه نوشتنی نیست.");
            Harness.setAutostartWritable(true);
            mouseClick(login);
            compare(Harness.autostartOn(), before);
        }
    }
}
