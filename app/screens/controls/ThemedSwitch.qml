import QtQuick
import QtQuick.Controls.Basic
import Tavrin

// An on/off switch in the panel's colours, named by its text unless told
// otherwise. A screen reader's press or toggle is one click.
Switch {
    Accessible.name: text
    Accessible.onPressAction: if (enabled) {
        toggle();
        toggled();
    }
    Accessible.onToggleAction: if (enabled) {
        toggle();
        toggled();
    }
    palette.dark: Theme.accent
    palette.midlight: Theme.border
    palette.mid: Theme.border
    palette.light: Theme.bg
    palette.window: Theme.surface
    palette.windowText: Theme.ink
    palette.highlight: Theme.accent

    FocusRing {
    }
}
