import QtQuick
import QtTest
import Tavrin
import Tavrin.Core

TestCase {
    name: "Theme"

    function cleanup() {
        Theme.dark = false;
    }

    function test_statusColour_data() {
        return [
            {tag: "submitted", status: OrderStatus.Submitted, colour: "warning"},
            {tag: "accepted", status: OrderStatus.Accepted, colour: "info"},
            {tag: "preparing", status: OrderStatus.Preparing, colour: "info"},
            {tag: "ready", status: OrderStatus.Ready, colour: "success"},
            {tag: "completed", status: OrderStatus.Completed, colour: "success"},
            {tag: "rejected", status: OrderStatus.Rejected, colour: "danger"},
            {tag: "cancelled", status: OrderStatus.Cancelled, colour: "danger"},
            {tag: "expired", status: OrderStatus.Expired, colour: "danger"},
            {tag: "unknown", status: OrderStatus.Other, colour: "danger"},
        ];
    }

    function test_statusColour(data) {
        for (const dark of [false, true]) {
            Theme.dark = dark;
            verify(Qt.colorEqual(Theme.status(data.status, dark), Theme[data.colour]));
        }
        verify(!Qt.colorEqual(Theme.status(data.status, false), Theme.status(data.status, true)));
    }

    function test_cityEdition() {
        // The build without an edition is the default city's.
        compare(Theme.city, "tehran");
        verify(Theme.cityName !== "");
        verify(Qt.colorEqual(Theme.accent, "#1B3A9C"));
    }
}
