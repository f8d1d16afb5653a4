import QtQuick
import QtTest
import Tavrin.Core

// Fa as the screens call it: JavaScript numbers in, Persian text out.
TestCase {
    name: "Fa"

    readonly property string separator: "\u066C"

    function persian(text) {
        return text.replace(/[0-9]/g, digit => String.fromCharCode(0x06F0 + Number(digit)));
    }

    function test_fromQml_data() {
        return [
            {tag: "number", text: () => Fa.number(1234567),
             expected: persian("1") + separator + persian("234") + separator + persian("567")},
            {tag: "number beyond 32 bits", text: () => Fa.number(12345678901),
             expected: persian("12") + separator + persian("345") + separator + persian("678")
                       + separator + persian("901")},
            {tag: "negative number", text: () => Fa.number(-5).endsWith(persian("5")) ? "ok" : "",
             expected: "ok"},
            {tag: "money", text: () => Fa.money(950).startsWith(persian("950") + " ") ? "ok" : "",
             expected: "ok"},
            {tag: "countdown", text: () => Fa.countdown(65), expected: persian("1:05")},
            {tag: "clock in Iran time", text: () => Fa.clock(0.5).endsWith(persian("03:30")) ? "ok" : "",
             expected: "ok"},
            {tag: "not a day", text: () => Fa.day("2024-03"), expected: "2024-03"},
            {tag: "day", text: () => Fa.day("2024-03-20") !== "2024-03-20" ? "ok" : "",
             expected: "ok"},
        ];
    }

    function test_fromQml(data) {
        compare(data.text(), data.expected);
    }
}
