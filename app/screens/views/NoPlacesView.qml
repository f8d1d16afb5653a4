import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavrin
import Tavrin.Core

// Signed in, but no place has been handed to this account yet.
Entry {
    PlainLabel {
        Layout.fillWidth: true
        text: "هنوز مدیریت هیچ کسب‌وکاری به این حساب سپرده نشده است. از مدیر شهر بخواه دسترسی بدهد."
        wrapMode: Text.Wrap
    }

    RowLayout {
        spacing: 8
        Pill {
            text: "بررسی دوباره"
            kind: ButtonKind.Plain
            focus: true
            onClicked: Store.retryBoot()
        }
        Pill {
            text: "خروج"
            kind: ButtonKind.Quiet
            onClicked: Store.signOut()
        }
    }
}
