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

        name: "EntryScreens"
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

        function focusName() {
            const item = Window.activeFocusItem;
            return !item ? "" : item.kind !== undefined ? item.text : item.objectName;
        }

        function test_continueNeedsAnAddress_data() {
            return [
                {tag: "empty", text: "", enabled: false},
                {tag: "spaces and tabs", text: "  \t ", enabled: false},
                {tag: "not acceptable", text: "http://example.com", enabled: true},
                {tag: "padded", text: "  https://a.example  ", enabled: true},
            ];
        }

        function test_continueNeedsAnAddress(data) {
            verify(Harness.showServer());
            const root = show();
            Store.serverText = data.text;
            const button = H.pill(root, "ادامه");
            compare(button.enabled, data.enabled);
            // Disabled, it keeps its colours at half opacity.
            compare(button.opacity, data.enabled ? 1 : 0.5);
            verify(Qt.colorEqual(button.background.color, Theme.accent));
        }

        function test_typingEditsTheStoresAddress() {
            verify(Harness.showServer());
            const root = show();
            const field = H.named(root, "serverField");
            tryVerify(() => field.activeFocus);
            keyClick("a");
            keyClick("b");
            compare(Store.serverText, "ab");
            compare(field.placeholderText, "https://…");
        }

        // The server screen's button answers the keyboard as every panel
        // button does, and shows its ring only when the keyboard brought the
        // focus to it.
        function test_continueByKeyboard_data() {
            return [
                {tag: "space", key: Qt.Key_Space},
                {tag: "return", key: Qt.Key_Return},
                {tag: "enter", key: Qt.Key_Enter},
            ];
        }

        function test_continueByKeyboard(data) {
            verify(Harness.showServer());
            const root = show();
            const button = H.pill(root, "ادامه");
            const rings = () => H.findAll(button, i => i.objectName === "focusRing").length;
            Store.serverText = "http://example.com";
            button.forceActiveFocus();
            compare(rings(), 0);

            H.named(root, "serverField").forceActiveFocus();
            keyClick(Qt.Key_Tab);
            verify(button.activeFocus);
            compare(rings(), 1);
            compare(Store.messages.toast, "");
            keyClick(data.key);
            // Tried: an address that is not https stays, with a message.
            verify(Store.messages.toast !== "");
            compare(Store.phase, Store.Phase.server);
        }

        function test_returnInTheAddressSaves_data() {
            return [
                {tag: "blank", good: false},
                {tag: "acceptable", good: true},
            ];
        }

        function test_returnInTheAddressSaves(data) {
            verify(Harness.showServer());
            Harness.answer("me", '{"me":null}');
            const root = show();
            tryVerify(() => H.named(root, "serverField").activeFocus);
            Store.serverText = data.good ? " " + Harness.serverAddress + " " : "  ";
            keyClick(Qt.Key_Return);
            if (data.good) {
                tryCompare(Store, "phase", Store.Phase.signIn);
                compare(Store.serverText, Harness.serverAddress);
            } else {
                verify(Store.messages.toast !== "");
                compare(Store.phase, Store.Phase.server);
            }
        }

        function test_signInNeedsBothTexts_data() {
            return [
                {tag: "nothing", username: "", password: "", enabled: false},
                {tag: "no password", username: "owner", password: "", enabled: false},
                {tag: "no username", username: "", password: "pw", enabled: false},
                {tag: "both", username: "owner", password: "pw", enabled: true},
                {tag: "untrimmed space", username: " ", password: " ", enabled: true},
            ];
        }

        function test_signInNeedsBothTexts(data) {
            verify(Harness.showSignIn());
            const root = show();
            H.named(root, "usernameField").text = data.username;
            H.named(root, "passwordField").text = data.password;
            compare(H.pill(root, "ورود").enabled, data.enabled);
        }

        function test_refusedSignIn_data() {
            return [
                {tag: "button", submit: root => mouseClick(H.pill(root, "ورود"))},
                {tag: "return in the password", submit: root => keyClick(Qt.Key_Return)},
            ];
        }

        function test_refusedSignIn(data) {
            verify(Harness.showSignIn());
            Harness.answer("login", '{"error":"wrong password"}', 401, 300);
            const root = show();
            const username = H.named(root, "usernameField");
            const password = H.named(root, "passwordField");
            username.text = "owner";
            password.text = "secret";
            password.forceActiveFocus();

            data.submit(root);
            // The password goes as soon as it is sent; while the store signs
            // in, the button is disabled.
            compare(password.text, "");
            compare(username.text, "owner");
            verify(Store.signingIn);
            password.text = "again";
            compare(H.pill(root, "ورود").enabled, false);

            tryCompare(Store, "signingIn", false);
            compare(Store.messages.toast, "wrong password");
            compare(Store.phase, Store.Phase.signIn);
            compare(Harness.lastRequest("login").username, "owner");
            compare(Harness.lastRequest("login").password, "secret");
            compare(H.pill(root, "ورود").enabled, true);
        }

        function test_signInViewStartsEmptyEachTime() {
            verify(Harness.showSignIn());
            const root = show();
            H.named(root, "usernameField").text = "owner";
            mouseClick(H.pill(root, "تغییر نشانی سرور"));
            compare(Store.phase, Store.Phase.server);
            verify(Harness.showSignIn());
            compare(H.named(root, "usernameField").text, "");
        }

        function test_buttons_data() {
            return [
                {tag: "retry", show: () => Harness.showUnreachable("down"), button: "تلاش دوباره",
                 phase: Store.Phase.signIn, asked: "me"},
                {tag: "change address when unreachable", show: () => Harness.showUnreachable("down"),
                 button: "تغییر نشانی سرور", phase: Store.Phase.server, asked: ""},
                {tag: "change address when signed out", show: () => Harness.showSignIn(),
                 button: "تغییر نشانی سرور", phase: Store.Phase.server, asked: ""},
                {tag: "check again", show: () => Harness.showNoPlaces(), button: "بررسی دوباره",
                 phase: Store.Phase.signIn, asked: "me"},
                {tag: "sign out", show: () => Harness.showNoPlaces(), button: "خروج",
                 phase: Store.Phase.signIn, asked: "logout"},
            ];
        }

        function test_buttons(data) {
            verify(data.show());
            const root = show();
            // From now on the server has signed this account out.
            Harness.answer("me", '{"me":null}');
            Harness.answer("logout", '{}');
            const before = data.asked ? Harness.requestCount(data.asked) : 0;
            mouseClick(H.pill(root, data.button));
            tryCompare(Store, "phase", data.phase);
            if (data.asked)
                tryVerify(() => Harness.requestCount(data.asked) > before);
        }

        function test_tabOrder_data() {
            return [
                {tag: "server", show: () => Harness.showServer(), fill: root => Store.serverText = "x",
                 order: ["serverField", "ادامه"]},
                {tag: "sign-in, empty", show: () => Harness.showSignIn(), fill: root => {},
                 order: ["usernameField", "passwordField", "تغییر نشانی سرور"]},
                {tag: "sign-in, filled", show: () => Harness.showSignIn(), fill: root => {
                        H.named(root, "usernameField").text = "owner";
                        H.named(root, "passwordField").text = "pw";
                    }, order: ["usernameField", "passwordField", "ورود", "تغییر نشانی سرور"]},
                {tag: "unreachable", show: () => Harness.showUnreachable("down"), fill: root => {},
                 order: ["تلاش دوباره", "تغییر نشانی سرور"]},
                {tag: "no places", show: () => Harness.showNoPlaces(), fill: root => {},
                 order: ["بررسی دوباره", "خروج"]},
            ];
        }

        function test_tabOrder(data) {
            verify(data.show());
            const root = show();
            data.fill(root);
            tryVerify(() => focusName() === data.order[0]);
            const seen = [];
            for (let i = 0; i < data.order.length; ++i) {
                seen.push(focusName());
                keyClick(Qt.Key_Tab);
            }
            compare(seen, data.order);
        }

        function test_accessibleLabels_data() {
            return [
                {tag: "address", show: () => Harness.showServer(), field: "serverField", name: "نشانی سرور"},
                {tag: "username", show: () => Harness.showSignIn(), field: "usernameField", name: "نام کاربری"},
                {tag: "password", show: () => Harness.showSignIn(), field: "passwordField", name: "رمز عبور"},
            ];
        }

        function test_accessibleLabels(data) {
            verify(data.show());
            const root = show();
            compare(Harness.accessibleName(H.named(root, data.field)), data.name);
        }

        function test_latinFieldsRunLeftToRight_data() {
            return [
                {tag: "address", show: () => Harness.showServer(), field: "serverField", button: "ادامه"},
                {tag: "sign-in", show: () => Harness.showSignIn(), field: "passwordField", button: "ورود"},
            ];
        }

        function test_latinFieldsRunLeftToRight(data) {
            verify(data.show());
            const root = show();
            const field = H.named(root, data.field);
            compare(field.effectiveHorizontalAlignment, TextInput.AlignLeft);
            // The column itself runs right to left: its buttons start at the
            // right edge, where the fields end.
            const button = H.pill(root, data.button);
            const fieldEnd = field.mapToItem(root, field.width, 0).x;
            const buttonEnd = button.mapToItem(root, button.width, 0).x;
            fuzzyCompare(buttonEnd, fieldEnd, 1);
        }
    }
}
