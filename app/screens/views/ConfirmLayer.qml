import QtQuick
import Tavrin
import Tavrin.Core

// The store's yes/no question.
Item {
    ConfirmDialog {
        objectName: "confirmDialog"
        shown: Store.messages.confirm.present
        message: Store.messages.confirm.message
        onAnswered: proceed => Store.messages.answerConfirm(proceed)
    }
}
