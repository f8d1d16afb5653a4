import QtQuick
import QtQuick.Layouts
import Tavrin
import Tavrin.Core

// The server's address, typed once and kept on this device. A first launch
// opens on this screen, so it is made of Qt Quick items alone (EntryText,
// EntryField, EntryButton): the window's first frame does not wait for Qt
// Quick Controls to load.
Entry {
    EntryText {
        Layout.fillWidth: true
        text: "نشانی سرور شهر را وارد کن. این نشانی را مدیر شهر به تو می‌دهد و روی همین دستگاه نگه داشته می‌شود."
        wrapMode: Text.Wrap
    }

    EntryField {
        objectName: "serverField"
        Layout.fillWidth: true
        focus: true
        text: Store.serverText
        placeholderText: "https://…"
        inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
        Accessible.name: "نشانی سرور"
        onTextEdited: Store.serverText = text
        onAccepted: Store.saveServer()
    }

    EntryText {
        Layout.fillWidth: true
        text: "فقط نشانی https پذیرفته می‌شود."
        color: Theme.muted
        font.pixelSize: Theme.caption
        wrapMode: Text.Wrap
    }

    EntryButton {
        objectName: "continueButton"
        text: "ادامه"
        kind: ButtonKind.Primary
        enabled: !Store.blank(Store.serverText)
        onClicked: Store.saveServer()
    }
}
