import QtQuick
import Tavrin

// The reason sheet, which opens itself while the store holds a reason request.
Item {
    ReasonSheet {
    }
}
