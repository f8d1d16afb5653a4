#pragma once

// The input method on Wayland, chosen before the application object exists.
//
// Unless QT_IM_MODULE names a module of its own (ibus, fcitx, …), Qt 6.4's
// Wayland plugin types through the compositor's text-input protocol, and that
// reads the compositor's first seat without checking that there is one: on a
// compositor that offers text input but no seat (a headless weston, a kiosk
// before its keyboard is plugged in) the first text field crashes the panel.
// There, and only there, the panel takes Qt's compose input method instead:
// it types with the keyboard layout the compositor sends, dead keys included.
// Wherever a seat exists, or another platform or input method was asked for,
// the environment stays as it is.
void chooseWaylandInputMethod();
