import QtQuick
import QtQuick.Templates as T
import Tavrin
import Tavrin.Core

// The store's toast, above every screen and dialog.
Item {
    Toast {
        objectName: "toast"
        parent: T.Overlay.overlay
        text: Store.messages.toast
    }
}
