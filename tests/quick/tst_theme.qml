import QtQuick
import QtTest
import Tavrin

TestCase {
    name: "Theme"

    function cleanup() {
        Theme.dark = false;
    }

    function test_statusColour_data() {
        return [
            {tag: "submitted", colour: "warning"},
            {tag: "accepted", colour: "info"},
            {tag: "preparing", colour: "info"},
            {tag: "ready", colour: "success"},
            {tag: "completed", colour: "success"},
            {tag: "rejected", colour: "danger"},
            {tag: "cancelled", colour: "danger"},
            {tag: "expired", colour: "danger"},
            {tag: "unknown", colour: "danger"},
            {tag: "Submitted", colour: "danger"},
        ];
    }

    function test_statusColour(data) {
        for (const dark of [false, true]) {
            Theme.dark = dark;
            verify(Qt.colorEqual(Theme.status(data.tag, dark), Theme[data.colour]));
        }
        verify(!Qt.colorEqual(Theme.status(data.tag, false), Theme.status(data.tag, true)));
    }

    function test_cityEdition() {
        // The build without an edition is the default city's.
        compare(Theme.city, "tehran");
        verify(Theme.cityName !== "");
        verify(Qt.colorEqual(Theme.accent, "#1B3A9C"));
    }
}
