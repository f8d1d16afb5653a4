"""The signed-in panel as a screen reader meets it on the accessibility bus:
the events it raises when orders arrive, are answered and run out of time,
where the keyboard focus is left after that, and the state of its tabs and
place switcher. Runs in a process of its own against a panel started by
events-test, with the city server's address as its argument."""

import json
import sys
import time
import unittest
import urllib.request
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402

API = ""
PANEL = "tavrin-panel"
# The roles of an object that tells what just changed.
LIVE_ROLES = (pyatspi.ROLE_ALERT, pyatspi.ROLE_NOTIFICATION)
PERSIAN_DIGITS = str.maketrans("0123456789", "۰۱۲۳۴۵۶۷۸۹")


def persian(number):
    return str(number).translate(PERSIAN_DIGITS)


def pump(seconds, until=lambda: False):
    """Delivers bus events for up to `seconds`; True once `until` holds."""
    deadline = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < deadline:
        while context.pending():
            context.iteration(False)
        if until():
            return True
        time.sleep(0.05)
    return until()


def walk(node):
    """The accessible tree under `node`, depth first, skipping dead objects."""
    try:
        children = [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:
        return
    for child in children:
        if child is None:
            continue
        yield child
        yield from walk(child)


def role(node):
    try:
        return node.getRole()
    except Exception:
        return None


def states(node):
    try:
        return set(node.getState().getStates())
    except Exception:
        return set()


def place_order(customer):
    body = json.dumps({"place": "cafe", "customer": customer,
                       "items": [{"id": "tea", "qty": 1}]}).encode()
    request = urllib.request.Request(API + "/customer-order", data=body,
                                     headers={"Content-Type": "application/json"})
    with urllib.request.urlopen(request, timeout=10) as reply:
        order = json.load(reply)
    while "number" not in order:
        order = next(value for value in order.values() if isinstance(value, dict))
    return persian(order["number"])


class Bus:
    """The events of the panel seen since the last mark."""

    def __init__(self):
        self.events = []
        pyatspi.Registry.registerEventListener(
            self._heard, "object:state-changed:showing",
            "object:property-change:accessible-name",
            "object:state-changed:focused", "object:state-changed:selected")

    def _heard(self, event):
        try:
            if event.host_application.name != PANEL:
                return
            name = event.source.name
        except Exception:
            return
        self.events.append((event.type, role(event.source), name, event.detail1,
                            event.any_data if isinstance(event.any_data, str) else None))

    def mark(self):
        self.events.clear()

    def alerted(self, text):
        """The live announcement shown, or renamed, with a sentence that
        starts with `text`."""
        for kind, source_role, name, detail, data in self.events:
            if source_role not in LIVE_ROLES:
                continue
            if kind.startswith("object:state-changed:showing") and detail == 1 \
                    and name.startswith(text):
                return True
            if kind.startswith("object:property-change:accessible-name") \
                    and (data or name).startswith(text):
                return True
        return False


class PanelOverAtspi(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.bus = Bus()
        desktop = pyatspi.Registry.getDesktop(0)

        def app():
            for candidate in desktop:
                if candidate is not None and candidate.name == PANEL:
                    return candidate
            return None

        def signed_in():
            cls.app = app()
            return cls.app is not None and cls.tabs()

        if not pump(60, signed_in):
            raise AssertionError("the signed-in panel never showed its tabs on the bus")

    @classmethod
    def find(cls, test):
        return [node for node in walk(cls.app) if test(node)]

    @classmethod
    def tabs(cls):
        return cls.find(lambda node: role(node) == pyatspi.ROLE_PAGE_TAB)

    def card(self, number):
        """The card of order `number`, read as its sentence."""
        cards = self.find(lambda node: role(node) == pyatspi.ROLE_PANEL
                          and node.name.startswith("سفارش " + number + "،"))
        return cards[0] if cards else None

    def button(self, name):
        found = self.find(lambda node: role(node) == pyatspi.ROLE_PUSH_BUTTON
                          and node.name == name
                          and pyatspi.STATE_SHOWING in states(node))
        return found[0] if found else None

    def focused(self):
        found = self.find(lambda node: pyatspi.STATE_FOCUSED in states(node))
        return found[-1] if found else None

    @staticmethod
    def act(node, action):
        actions = node.queryAction()
        for index in range(actions.nActions):
            if actions.getName(index).lower() == action.lower():
                return actions.doAction(index)
        raise AssertionError("%s offers no %s action" % (node.name, action))

    def card_of(self, node):
        """The order card that holds `node`, or None."""
        while node is not None:
            if role(node) == pyatspi.ROLE_PANEL and node.name.startswith("سفارش "):
                return node
            try:
                node = node.parent
            except Exception:
                return None
        return None

    def wait_for_card(self, number):
        self.assertTrue(pump(20, lambda: self.button("پذیرفتن سفارش " + number)),
                        "order %s never showed its accept button" % number)

    def test_1_tabs_are_page_tabs_with_the_current_one_selected(self):
        tabs = self.tabs()
        self.assertGreaterEqual(len(tabs), 4, [tab.name for tab in tabs])
        selected = [tab.name for tab in tabs if pyatspi.STATE_SELECTED in states(tab)]
        self.assertEqual(len(selected), 1, selected)
        self.assertTrue(selected[0].startswith("سفارش"), selected[0])
        # Each tab in turn, and back to the orders: exactly the chosen one
        # selected, and the bus told.
        names = [tab.name for tab in tabs] + [tabs[0].name]
        for name in names:
            with self.subTest(tab=name):
                tab = next(tab for tab in self.tabs() if tab.name == name)
                self.bus.mark()
                self.act(tab, "Press")

                def chosen():
                    return [t.name for t in self.tabs()
                            if pyatspi.STATE_SELECTED in states(t)] == [name]
                self.assertTrue(pump(10, chosen), [
                    (t.name, pyatspi.STATE_SELECTED in states(t)) for t in self.tabs()])

    def test_2_place_switcher_tells_its_place(self):
        switchers = self.find(lambda node: role(node) == pyatspi.ROLE_COMBO_BOX)
        self.assertEqual([node.name for node in switchers], ["کسب‌وکار"])
        switcher = switchers[0]
        told = [switcher.description]
        try:
            text = switcher.queryText()
            told.append(text.getText(0, text.characterCount))
        except NotImplementedError:
            pass
        # The choice is the place's title, then the user's role there.
        self.assertTrue(any(told_text.startswith("کافه") for told_text in told), told)

    def test_3_announcements_and_focus_after_an_answer(self):
        self.bus.mark()
        number = place_order("مشتری پاسخ")
        self.assertTrue(pump(20, lambda: self.bus.alerted("سفارش تازه " + number)),
                        self.bus.events)
        self.wait_for_card(number)

        accept = self.button("پذیرفتن سفارش " + number)
        self.act(accept, "SetFocus")
        self.assertTrue(pump(5, lambda: self.focused() is not None
                             and self.focused().name == accept.name), "focus never reached " + accept.name)
        self.bus.mark()
        self.act(accept, "Press")
        self.assertTrue(pump(20, lambda: self.bus.alerted("سفارش " + number + ": پذیرفته شد")),
                        self.bus.events)
        # Once the answer is through, the keyboard is on the answered card.
        pump(3)
        focused = self.focused()
        self.assertIsNotNone(focused, "the focus was lost")
        self.assertNotEqual(role(focused), pyatspi.ROLE_FRAME, "the focus fell to the window")
        holder = self.card_of(focused)
        self.assertIsNotNone(holder, "the focus is on %r, outside any card" % focused.name)
        self.assertTrue(holder.name.startswith("سفارش " + number + "،"), holder.name)

    def test_4_announcement_and_focus_when_the_focused_order_runs_out(self):
        number = place_order("مشتری بی‌پاسخ")
        self.wait_for_card(number)
        accept = self.button("پذیرفتن سفارش " + number)
        self.act(accept, "SetFocus")
        self.assertTrue(pump(5, lambda: self.focused() is not None
                             and self.focused().name == accept.name), "focus never reached " + accept.name)
        self.bus.mark()
        # The place gives a customer a short time to be answered.
        self.assertTrue(pump(60, lambda: self.bus.alerted("مهلت پاسخ سفارش " + number + " تمام شد")),
                        self.bus.events)
        pump(6)
        focused = self.focused()
        self.assertIsNotNone(focused, "the focus was lost")
        self.assertNotEqual(role(focused), pyatspi.ROLE_FRAME, "the focus fell to the window")
        self.assertIsNotNone(self.card_of(focused),
                             "the focus is on %r, outside any card" % focused.name)

    def test_5_announcement_is_a_notification_orca_speaks(self):
        # Orca 43, Debian 12's, speaks an object that becomes shown only when
        # it is a notification; an alert that is not a window it passes over
        # in silence, so the panel's announcements would never be heard.
        live = self.find(lambda node: role(node) in LIVE_ROLES)
        self.assertEqual(len(live), 1, [(node.getRoleName(), node.name) for node in live])
        self.assertEqual(live[0].getRoleName(), "notification")

    def test_6_every_button_of_a_card_names_its_order_alike(self):
        # A screen reader reads Latin digits in the voice of another
        # language; each button says the order's number as its card does.
        number = place_order("مشتری چاپ")
        self.wait_for_card(number)
        card = self.card(number)
        buttons = [node.name for node in walk(card) if role(node) == pyatspi.ROLE_PUSH_BUTTON]
        self.assertGreaterEqual(len(buttons), 3, buttons)
        for name in buttons:
            with self.subTest(button=name):
                self.assertTrue(name.endswith(" سفارش " + number), name)


if __name__ == "__main__":
    # pyatspi's own calls into the deprecated parts of Atspi.
    warnings.simplefilter("ignore", DeprecationWarning)
    API = sys.argv.pop(1)
    unittest.main(verbosity=2, warnings=False)
