import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavrin
import Tavrin.Core

// Signing in with an account of the platform. The password is forgotten as
// soon as it has been handed to the store; the username stays.
Entry {
    id: view

    function submit() {
        Store.signIn(username.text, password.text);
        password.text = "";
    }

    PlainLabel {
        Layout.fillWidth: true
        text: "با حساب همین برنامه وارد شو. فقط کسب‌وکارهایی را می‌بینی که مدیریت‌شان به تو سپرده شده است."
        wrapMode: Text.Wrap
    }

    PlainLabel {
        text: "نام کاربری"
        font.weight: Font.Medium
    }

    LatinField {
        id: username
        objectName: "usernameField"
        Layout.fillWidth: true
        focus: true
        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhPreferLatin
        Accessible.name: "نام کاربری"
    }

    PlainLabel {
        text: "رمز عبور"
        font.weight: Font.Medium
    }

    LatinField {
        id: password
        objectName: "passwordField"
        Layout.fillWidth: true
        echoMode: TextInput.Password
        inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
        Accessible.name: "رمز عبور"
        // Qt blanks the name of a password field, and sets its description
        // to the placeholder once assistive technology is on; screen
        // readers read the description, so it keeps the field's name.
        Accessible.description: "رمز عبور"
        Accessible.onDescriptionChanged: Accessible.description = "رمز عبور"
        onAccepted: view.submit()
    }

    RowLayout {
        spacing: 8
        Pill {
            objectName: "signInButton"
            text: "ورود"
            kind: ButtonKind.Primary
            enabled: username.text !== "" && password.text !== "" && !Store.signingIn
            onClicked: view.submit()
        }
        Pill {
            text: "تغییر نشانی سرور"
            kind: ButtonKind.Quiet
            onClicked: Store.changeServer()
        }
    }

    PlainLabel {
        objectName: "serverText"
        Layout.maximumWidth: parent.width
        LayoutMirroring.enabled: false
        horizontalAlignment: Text.AlignLeft
        text: Store.serverText
        color: Theme.muted
        font.pixelSize: Theme.caption
        wrapMode: Text.WrapAnywhere
    }
}
