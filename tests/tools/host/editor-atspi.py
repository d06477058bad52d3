"""The editor as a screen reader sees it: a real AT-SPI client (pyatspi) on the
session's accessibility bus walks, reads and operates the editor in a window
of its own, and the plug-in's parameters and undo history confirm what the
client did. Run by editor-atspi.sh inside a session bus of its own, with a
virtual X server and a private home.
    editor-atspi.py SCRALL_HOST [steady-memory]
"""
import ctypes
import os
import re
import select
import signal
import subprocess
import sys
import threading
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Gio, GLib  # noqa: E402
import pyatspi  # noqa: E402

HOST = sys.argv[1]
NAV_PANELS = ["FILT1", "SCRALL", "FILT2", "CONV", "DYN", "DLY"]
# The slider groups of the panel shown first (the first distortion stage)
# and the automatable parameters they show.
STAGE_SLIDERS = {
    "Pre": "Distortion Single-band Input Gain 1",
    "Drive": "Distortion Single-band Overdrive 1",
    "Style": "Distortion Single-band Scrall 1",
    "Mix": "Distortion Single-band Mix Percent 1",
    "Gain": "Distortion Single-band Output Gain 1",
    "Smoothing": "Distortion Single-band Smoothing 1",
    "Tension Scale": "Distortion Single-band Tension Scale 1",
}
STAGE_BYPASS = ("Bypass OnOffButton", "Distortion Module Bypass")
# Generous: the machine is shared, and the sanitised builds are slow.
WAIT = 60.0
# libatspi gives up on an answer after 0.8 s (15 s while an application is
# new) and then reads -1 or an empty name: on a busy machine a slow answer
# is no wrong one.
pyatspi.setTimeout(int(WAIT * 1000), int(WAIT * 1000))


def fail(message):
    print("editor-atspi: " + message, file=sys.stderr)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


session = Gio.bus_get_sync(Gio.BusType.SESSION, None)


def call(connection, name, path, interface, member, args=None, reply=None):
    result = connection.call_sync(name, path, interface, member, args,
                                  GLib.VariantType(reply) if reply else None,
                                  Gio.DBusCallFlags.NONE, 10000, None)
    return result.unpack() if result is not None else None


def set_accessibility(on):
    # As a desktop does when a screen reader starts or stops.
    call(session, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
         GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", on))))


def accessibility_bus():
    (address,) = call(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", reply="(s)")
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    return Gio.DBusConnection.new_for_address_sync(address, flags, None, None)


def names_of(connection, pid):
    """The connections of a process on a bus."""
    (names,) = call(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                    "ListNames", reply="(as)")
    found = []
    for name in names:
        if not name.startswith(":"):
            continue
        try:
            (owner,) = call(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                            "GetConnectionUnixProcessID", GLib.Variant("(s)", (name,)), "(u)")
        except GLib.Error:
            continue
        if owner == pid:
            found.append(name)
    return found


class Editor:
    """The host with the editor in a window of its own; it prints the
    plug-in's parameters as they change."""

    def __init__(self, seconds, env=None):
        self.values = {}
        self.lock = threading.Lock()
        self.process = subprocess.Popen([HOST, "editor", "--top-level", "--watch-parameters", "--seconds",
                                         str(seconds)], stdout=subprocess.PIPE, text=True, env=env)
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        for line in self.process.stdout:
            m = re.match(r'Parameter "(.*)" = (\S+)$', line.strip())
            if m:
                with self.lock:
                    self.values[m.group(1)] = float(m.group(2))

    def value(self, name):
        with self.lock:
            return self.values.get(name)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
        self.process.wait(timeout=WAIT)


def pump(seconds=0.0, until=None):
    """Runs the client's main loop (events arrive there) until the
    condition holds or the time is up; the condition's last answer."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if until is not None and until():
            return True
        if time.monotonic() >= end:
            return until is None
        time.sleep(0.02)


def parameter_ranges():
    out = subprocess.run([HOST, "info", os.environ["SCRALL_BUNDLE"]], check=True, capture_output=True,
                         text=True).stdout
    ranges = {}
    for m in re.finditer(r'^Parameter \d+ "(.*)": float, (\S+) to (\S+?)[ ,]', out, re.M):
        ranges[m.group(1)] = (float(m.group(2)), float(m.group(3)))
    return ranges


def history_steps(frame):
    """The undo steps as the history window lists them (opened when shut)."""
    def in_history(accessible):
        # Under the window, or under its list while Tab can focus it.
        parent = accessible.parent
        return parent is not None and (parent.name == "HistoryWindow" or (
            parent.getRole() == pyatspi.ROLE_LIST and parent.parent is not None
            and parent.parent.name == "HistoryWindow"))

    def listed():
        return [c for c in descendants(frame) if c.getRole() == pyatspi.ROLE_LIST_ITEM and in_history(c)]
    if not listed():
        named(frame, "History", pyatspi.ROLE_PUSH_BUTTON).queryAction().doAction(0)
        pump(WAIT, lambda: listed())
    return [c.name for c in listed()]


class Pointer:
    """Real input on the X server (XTest), as a user's mouse and keyboard."""

    def __init__(self):
        self.x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.display = self.x11.XOpenDisplay(None)
        check(self.display, "cannot open the X display")
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.display, -1, int(x), int(y), 0)
        self.x11.XFlush(self.display)

    def button(self, down, number=1):
        self.xtst.XTestFakeButtonEvent(self.display, number, 1 if down else 0, 0)
        self.x11.XFlush(self.display)

    def click(self, x, y, number=1):
        self.move(x, y)
        pump(0.1)
        self.button(True, number)
        pump(0.1)
        self.button(False, number)
        pump(0.3)

    def key(self, keysym):
        code = self.x11.XKeysymToKeycode(self.display, keysym)
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x11.XFlush(self.display)


def descendants(accessible):
    """What lies below the object. One that the editor signals gone while
    it is walked (its window hidden, a panel switched) is left out."""
    found = []
    try:
        count = accessible.childCount
    except GLib.Error:
        return found
    for i in range(count):
        try:
            child = accessible.getChildAtIndex(i)
        except GLib.Error:
            continue
        if child is not None:
            found.append(child)
            found.extend(descendants(child))
    return found


def named(frame, name, role=None):
    for child in descendants(frame):
        try:
            if child.name == name and (role is None or child.getRole() == role):
                return child
        except GLib.Error:
            pass
    return None


def extents(accessible):
    e = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def same(a, b):
    return a is not None and b is not None and (a.name, a.getRole(), extents(a)) == (b.name, b.getRole(), extents(b))


def checked(accessible):
    # None while the editor rebuilds its tree (a panel switch): not yet.
    return accessible is not None and accessible.getState().contains(pyatspi.STATE_CHECKED)


def shown_panel(frame):
    shown = [p for p in NAV_PANELS if checked(named(frame, "Nav Button " + p))]
    return shown[0] if len(shown) == 1 else shown


def find_application(timeout):
    desktop = pyatspi.Registry.getDesktop(0)
    found = []

    def look():
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "Scrall":
                found.append(app)
                return True
        return False

    pump(timeout, look)
    return found[0] if found else None


def accessibility_off():
    """No D-Bus connection: neither without a session bus nor while the
    desktop's accessibility is off."""
    env = dict(os.environ)
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    env.pop("AT_SPI_BUS_ADDRESS", None)
    empty = os.path.join(os.environ["HOME"], "no-bus")
    os.makedirs(empty, exist_ok=True)
    env["XDG_RUNTIME_DIR"] = empty
    editor = Editor(1, env)
    check(editor.process.wait(timeout=WAIT) == 0, "the editor without a session bus failed")

    set_accessibility(False)
    bus = accessibility_bus()
    editor = Editor(6)
    pump(3.0)
    check(editor.process.poll() is None, "the editor with accessibility off ended early")
    check(not names_of(bus, editor.process.pid), "with accessibility off the editor is on the accessibility bus")
    check(not names_of(session, editor.process.pid), "with accessibility off the editor keeps a session bus link")
    check(find_application(0.5) is None, "with accessibility off a client sees the editor")
    check(editor.process.wait(timeout=WAIT) == 0, "the editor with accessibility off failed")


def main():
    ranges = parameter_ranges()
    accessibility_off()

    set_accessibility(True)
    events = []
    pyatspi.Registry.registerEventListener(events.append, "focus:", "object:state-changed:focused",
                                           "object:children-changed")
    editor = Editor(300)
    try:
        operate(editor, ranges, events)
    finally:
        editor.stop()
    behind_an_alert()
    behind_a_menu_and_on_disabled_controls()


def operate(editor, ranges, events):
    app = find_application(WAIT)
    check(app is not None, "no application named Scrall on the desktop")
    check(app.getRole() == pyatspi.ROLE_APPLICATION, "the application's role is " + app.getRoleName())
    check(app.childCount == 1, "the application has %d frames" % app.childCount)
    frame = app.getChildAtIndex(0)
    check(frame.getRole() == pyatspi.ROLE_FRAME, "the application's child is a " + frame.getRoleName())
    check(pump(WAIT, lambda: editor.value(STAGE_BYPASS[1]) is not None), "the host printed no parameters")

    # A fresh home opens the preset window over the panel; it is closed as
    # a user would.
    close = named(frame, "Close", pyatspi.ROLE_PUSH_BUTTON)
    check(close is not None, "no preset window to close")
    close.queryAction().doAction(0)
    check(pump(WAIT, lambda: named(frame, "Preset Manager") is None), "the preset window stayed")

    # The navigation buttons latch: toggle buttons, the shown panel's checked.
    for panel in NAV_PANELS:
        button = named(frame, "Nav Button " + panel)
        check(button is not None, "no navigation button for " + panel)
        check(button.getRole() == pyatspi.ROLE_TOGGLE_BUTTON, "Nav Button %s is a %s" % (panel, button.getRoleName()))
        check(button.queryAction().getName(0) == "press", "Nav Button %s has no press action" % panel)
    check(shown_panel(frame) == "SCRALL", "the panel shown first is %s" % shown_panel(frame))

    # The shown panel's slider groups: their parameters' ranges and values.
    for name, parameter in STAGE_SLIDERS.items():
        slider = named(frame, name, pyatspi.ROLE_SLIDER)
        check(slider is not None, "no slider group " + name)
        value = slider.queryValue()
        check((value.minimumValue, value.maximumValue) == ranges[parameter],
              "%s ranges over %s, its parameter over %s" % (name, (value.minimumValue, value.maximumValue),
                                                             ranges[parameter]))
        check(abs(value.currentValue - editor.value(parameter)) < 1e-4,
              "%s shows %g, its parameter is %g" % (name, value.currentValue, editor.value(parameter)))

    # A bypass button is a toggle button whose checked state is its parameter.
    bypass = named(frame, STAGE_BYPASS[0])
    check(bypass is not None and bypass.getRole() == pyatspi.ROLE_TOGGLE_BUTTON, "the stage's bypass is no toggle")
    for want in (1.0, 0.0):
        bypass.queryAction().doAction(0)
        check(pump(WAIT, lambda: editor.value(STAGE_BYPASS[1]) == want), "pressing the bypass left its parameter")
        check(checked(bypass) == bool(want), "the bypass's checked state does not follow its parameter")

    # Extents: the point under the centre is the control, and a click by the
    # X server's pointer just inside a button's edges presses it, just
    # outside it does not.
    pointer = Pointer()
    for name in ["Nav Button FILT1", "Nav Button DLY", "Pre", "Mix", STAGE_BYPASS[0]]:
        control = named(frame, name)
        x, y, w, h = extents(control)
        at = frame.queryComponent().getAccessibleAtPoint(x + w // 2, y + h // 2, pyatspi.DESKTOP_COORDS)
        check(same(at, control), "the accessible at %s's centre is %s" % (name, at and at.name))
    corners = {"FILT2": lambda x, y, w, h: (x + 1, y + 1), "CONV": lambda x, y, w, h: (x + w - 2, y + h - 2),
               "DYN": lambda x, y, w, h: (x + 1, y + h - 2), "DLY": lambda x, y, w, h: (x + w - 2, y + 1)}
    outside = {"FILT1": lambda x, y, w, h: (x - 2, y + h // 2), "SCRALL": lambda x, y, w, h: (x + w + 1, y + h // 2)}
    for panel, point in list(corners.items()) + list(outside.items()):
        before = shown_panel(frame)
        pointer.click(*point(*extents(named(frame, "Nav Button " + panel))))
        want = panel if panel in corners else before
        check(pump(WAIT, lambda: shown_panel(frame) == want),
              "a click at %s of Nav Button %s shows %s" % ("an inside corner" if panel in corners else "the outside",
                                                            panel, shown_panel(frame)))

    # doAction on a navigation button shows that panel, and the tree says so.
    del events[:]
    named(frame, "Nav Button SCRALL").queryAction().doAction(0)
    check(pump(WAIT, lambda: shown_panel(frame) == "SCRALL"), "doAction did not show the SCRALL panel")
    check(pump(WAIT, lambda: any(e.type.startswith("object:children-changed") for e in events)),
          "switching the panel signalled no children change")
    check(named(frame, "Pre", pyatspi.ROLE_SLIDER) is not None, "the SCRALL panel's sliders are not in the tree")

    # A focus move by Tab reaches the client.
    x, y, w, h = extents(named(frame, "Pre", pyatspi.ROLE_SLIDER))
    del events[:]
    pointer.move(x + w // 2, y + h // 2)
    pump(0.2)
    # The first Tab may only show where the focus is.
    for _ in range(3):
        pointer.key(0xFF09)  # Tab
        if pump(3.0, lambda: any(e.type.startswith("focus") for e in events)):
            break
    check(pump(WAIT, lambda: any(e.type.startswith("focus") for e in events)),
          "Tab brought no focus event, only %s" % [(e.type, e.source.name) for e in events])
    focused = [e.source for e in events if e.type.startswith("focus")][-1]
    check(focused.getState().contains(pyatspi.STATE_FOCUSED), "the focus event's source is not focused")

    # Setting a slider group's value: the parameter moves, with an undo
    # step named as a mouse drag of the same slider names it.
    pre = named(frame, "Pre", pyatspi.ROLE_SLIDER)
    x, y, w, h = extents(pre)
    start = editor.value(STAGE_SLIDERS["Pre"])
    pointer.move(x + w // 2, y + h // 2)
    pump(0.2)
    pointer.button(True)
    for dy in range(1, 31, 3):
        pointer.move(x + w // 2, y + h // 2 - dy)
        pump(0.05)
    pointer.button(False)
    check(pump(WAIT, lambda: editor.value(STAGE_SLIDERS["Pre"]) != start), "dragging Pre left its parameter")
    set_value(editor, raw_named(editor, raw_descendants(editor, raw_views(editor)[0]), "Pre", pyatspi.ROLE_SLIDER),
              -6.5)
    check(pump(WAIT, lambda: editor.value(STAGE_SLIDERS["Pre"]) == -6.5),
          "setting Pre's value left its parameter at %s" % editor.value(STAGE_SLIDERS["Pre"]))
    check(abs(pre.queryValue().currentValue + 6.5) < 1e-6, "Pre reads %g" % pre.queryValue().currentValue)

    steps = history_steps(frame)
    pre_steps = [step for step in steps if " Pre: " in step]
    check(len(pre_steps) >= 2, "the undo history holds %s" % steps)
    dragged, typed = pre_steps[-2], pre_steps[-1]
    number = re.compile(r"-?\d+(\.\d+)?")
    check("-6.5" in typed and number.sub("#", dragged) == number.sub("#", typed),
          "the undo step \"%s\" is not named as the drag's \"%s\"" % (typed, dragged))
    print("Undo steps: %s" % steps)
    presses_at_once(editor)

    robustness(editor, frame)
    hostile_numbers(editor, frame)
    distinct_spellings(editor)
    tab_through_panels(editor, frame, pointer, events)
    cache(editor, frame, pointer)


def presses_at_once(editor):
    """Two presses sent at once both act, though the first one's undo step
    adds a row to the open history, and so builds the tree anew, before the
    second one runs."""
    paths = raw_descendants(editor, raw_views(editor)[0])
    check(raw_named(editor, paths, "HistoryWindow"), "the history is not open")
    stage = raw_named(editor, paths, STAGE_BYPASS[0], pyatspi.ROLE_TOGGLE_BUTTON)
    whole = raw_named(editor, paths, GLOBAL_BYPASS[0], pyatspi.ROLE_TOGGLE_BUTTON)
    check(stage and whole, "no %s or %s in the tree" % (STAGE_BYPASS[0], GLOBAL_BYPASS[0]))

    def bypasses():
        return editor.value(STAGE_BYPASS[1]), editor.value(GLOBAL_BYPASS[1])

    for want in ((1.0, 1.0), (0.0, 0.0)):
        for path in (stage, whole):
            RAW["bus"].call(RAW[editor.process.pid], path, "org.a11y.atspi.Action", "DoAction",
                            GLib.Variant("(i)", (0,)), None, Gio.DBusCallFlags.NONE, int(WAIT * 1000), None, None)
        check(pump(WAIT, lambda: bypasses() == want), "two presses at once left the bypasses at %s" % (bypasses(),))


RAW = {}


def raw(editor, path, interface, member, args=None, reply=None):
    """A call as any client may send it, straight to the editor."""
    if "bus" not in RAW:
        RAW["bus"] = accessibility_bus()
    pid = editor.process.pid
    if pid not in RAW:
        (RAW[pid],) = names_of(RAW["bus"], pid)
    return call(RAW["bus"], RAW[pid], path, interface, member, args, reply)


ROOT_PATH = "/org/a11y/atspi/accessible/root"
INT32_MAX = 2 ** 31 - 1
INT32_MIN = -2 ** 31
EDGES = [0, -1, INT32_MAX, INT32_MIN]


def set_value(editor, path, value):
    """Sets the object's value as a screen reader does. The release of a
    drag just before went through the X server, the value goes through the
    bus: the editor may have the value first, while the drag still holds
    the mouse, and refuse it as it refuses a click elsewhere then, leaving
    the value as it was; it is sent again until the object reads it."""
    request = GLib.Variant("(ssv)", ("org.a11y.atspi.Value", "CurrentValue", GLib.Variant("d", value)))
    current = GLib.Variant("(ss)", ("org.a11y.atspi.Value", "CurrentValue"))
    end = time.monotonic() + WAIT
    while True:
        raw(editor, path, "org.freedesktop.DBus.Properties", "Set", request)
        (read,) = raw(editor, path, "org.freedesktop.DBus.Properties", "Get", current, "(v)")
        if abs(read - value) < 1e-6:
            return
        check(time.monotonic() < end, "setting %s to %g left it at %g" % (path, value, read))
        pump(0.1)


def raw_descendants(editor, path):
    (children,) = raw(editor, path, "org.a11y.atspi.Accessible", "GetChildren", reply="(a(so))")
    found = []
    for _, child in children:
        found.append(child)
        found.extend(raw_descendants(editor, child))
    return found


def raw_role(editor, path):
    (role,) = raw(editor, path, "org.a11y.atspi.Accessible", "GetRole", reply="(u)")
    return role


def raw_views(editor):
    (views,) = raw(editor, ROOT_PATH, "org.a11y.atspi.Accessible", "GetChildren", reply="(a(so))")
    return [path for _, path in views]


def raw_named(editor, paths, name, role=None):
    """The first of the paths with that name (and role), or None."""
    for path in paths:
        if role is not None and raw_role(editor, path) != role:
            continue
        if raw(editor, path, "org.freedesktop.DBus.Properties", "Get", GLib.Variant(
                "(ss)", ("org.a11y.atspi.Accessible", "Name")), "(v)")[0] == name:
            return path
    return None


def hostile_numbers(editor, frame):
    """Offsets, indexes and points at the edges of int32 get plain answers,
    and the editor lives on (the sanitizers' build ends at undefined
    behaviour)."""
    named(frame, "Nav Button SCRALL").queryAction().doAction(0)
    check(pump(WAIT, lambda: shown_panel(frame) == "SCRALL"), "the SCRALL panel was not shown")
    views = raw_views(editor)
    view = views[0]
    paths = raw_descendants(editor, view)
    texts = []
    for path in paths:
        (interfaces,) = raw(editor, path, "org.a11y.atspi.Accessible", "GetInterfaces", reply="(as)")
        if "org.a11y.atspi.Text" in interfaces:
            texts.append(path)
    counts = {}
    for path in texts:
        (counts[path],) = raw(editor, path, "org.freedesktop.DBus.Properties", "Get",
                              GLib.Variant("(ss)", ("org.a11y.atspi.Text", "CharacterCount")), "(v)")
    texts = [path for path in texts if counts[path] > 0]
    check(texts, "no object with a text")
    for path in texts[:3]:
        count = counts[path]
        for offset in EDGES + [-2, count, count - 1]:
            (code,) = raw(editor, path, "org.a11y.atspi.Text", "GetCharacterAtOffset", GLib.Variant("(i)", (offset,)),
                          "(i)")
            inside = 0 <= offset < count
            check((code != 0) == inside, "GetCharacterAtOffset(%d) of a %d-character text is %d" % (offset, count, code))
        (whole,) = raw(editor, path, "org.a11y.atspi.Text", "GetText", GLib.Variant("(ii)", (0, -1)), "(s)")
        for start in EDGES:
            for end in EDGES:
                (text,) = raw(editor, path, "org.a11y.atspi.Text", "GetText", GLib.Variant("(ii)", (start, end)),
                              "(s)")
                check(text in whole, "GetText(%d, %d) is %r, not part of %r" % (start, end, text, whole))
    for index in EDGES + [len(views)]:
        (child,) = raw(editor, ROOT_PATH, "org.a11y.atspi.Accessible", "GetChildAtIndex", GLib.Variant("(i)", (index,)),
                       "((so))")
        check((child[1] != "/org/a11y/atspi/null") == (index == 0), "child %d of the root is %s" % (index, child))
    for path in [view] + paths[:5]:
        for x in EDGES:
            for y in EDGES:
                for coords in (0, 1, 2):
                    (inside,) = raw(editor, path, "org.a11y.atspi.Component", "Contains",
                                    GLib.Variant("(iiu)", (x, y, coords)), "(b)")
                    check(not inside or (x, y) == (0, 0), "%s contains (%d, %d)" % (path, x, y))
                    raw(editor, path, "org.a11y.atspi.Component", "GetAccessibleAtPoint",
                        GLib.Variant("(iiu)", (x, y, coords)), "((so))")
    # Values far outside a slider's range: the parameter goes to its end.
    pre = raw_named(editor, paths, "Pre", pyatspi.ROLE_SLIDER)
    check(pre, "no slider Pre")
    low, high = parameter_ranges()[STAGE_SLIDERS["Pre"]]
    for value, want in ((1e308, high), (-1e308, low), (-6.5, -6.5)):
        raw(editor, pre, "org.freedesktop.DBus.Properties", "Set",
            GLib.Variant("(ssv)", ("org.a11y.atspi.Value", "CurrentValue", GLib.Variant("d", value))))
        check(pump(WAIT, lambda: abs(editor.value(STAGE_SLIDERS["Pre"]) - want) < 1e-4),
              "setting Pre to %g left it at %s" % (value, editor.value(STAGE_SLIDERS["Pre"])))
    check(editor.process.poll() is None, "the editor ended")


GLOBAL_BYPASS = ("Bypass", "Global Bypass")
TENSION = ("Tension Scale", STAGE_SLIDERS["Tension Scale"])
# Longer than the steps take on any machine: the check ends the run itself.
ALERT_RUN_SECONDS = 600


def ended_when_asked(editor):
    """The run sent SIGTERM ends through its one end and dies by the signal."""
    editor.process.send_signal(signal.SIGTERM)
    return editor.process.wait(timeout=WAIT) == -signal.SIGTERM


def behind_an_alert():
    """While the help alert is open, the editor behind it refuses a screen
    reader as it refuses the mouse and the keys: a second Help, the global
    bypass and a slider's value are answered with an error and change
    nothing, and the one alert stays the only one. Once the alert is
    answered the controls act again, and the run ends when asked."""
    editor = Editor(ALERT_RUN_SECONDS)
    try:
        app = find_application(WAIT)
        check(app is not None, "no application named Scrall on the desktop")
        frame = app.getChildAtIndex(0)
        named(frame, "Nav Button SCRALL").queryAction().doAction(0)
        check(pump(WAIT, lambda: shown_panel(frame) == "SCRALL"), "the SCRALL panel was not shown")
        check(pump(WAIT, lambda: editor.value(GLOBAL_BYPASS[1]) is not None), "the host printed no parameters")
        paths = raw_descendants(editor, raw_views(editor)[0])
        help_button = raw_named(editor, paths, "Help", pyatspi.ROLE_PUSH_BUTTON)
        bypass = raw_named(editor, paths, GLOBAL_BYPASS[0], pyatspi.ROLE_TOGGLE_BUTTON)
        tension = raw_named(editor, paths, TENSION[0], pyatspi.ROLE_SLIDER)
        check(help_button and bypass and tension, "no Help, %s or %s in the tree" % (GLOBAL_BYPASS[0], TENSION[0]))
        press = ("org.a11y.atspi.Action", "DoAction", GLib.Variant("(i)", (0,)), "(b)")

        def set_tension(value):
            return ("org.freedesktop.DBus.Properties", "Set", GLib.Variant(
                "(ssv)", ("org.a11y.atspi.Value", "CurrentValue", GLib.Variant("d", value))), None)

        def values():
            return editor.value(GLOBAL_BYPASS[1]), editor.value(TENSION[1])

        before = values()
        raw(editor, help_button, *press)
        check(pump(WAIT, lambda: len(raw_views(editor)) == 2), "Help opened no alert")
        for path, request in ((help_button, press), (bypass, press)):
            try:
                raw(editor, path, *request)
                fail("%s on %s was taken behind the alert" % (request[1], path))
            except GLib.Error as error:
                check("AccessDenied" in error.message, "%s behind the alert failed with %s" % (request[1], error.message))
        # A Set is answered as toolkits answer it, and changes nothing.
        raw(editor, tension, *set_tension(50.0))
        pump(2.0)
        check(len(raw_views(editor)) == 2, "%d windows are open, not the editor and one alert" % len(raw_views(editor)))
        check(values() == before, "behind the alert the bypass and the tension went from %s to %s" % (before, values()))

        # Return answers the alert wherever the keyboard is.
        ((x, y, w, h),) = raw(editor, raw_views(editor)[1], "org.a11y.atspi.Component", "GetExtents",
                              GLib.Variant("(u)", (0,)), "((iiii))")
        pointer = Pointer()
        pointer.move(x + w // 2, y + h // 2)
        pump(0.2)
        pointer.key(0xFF0D)
        check(pump(WAIT, lambda: len(raw_views(editor)) == 1), "Return left the alert open")
        raw(editor, bypass, *press)
        raw(editor, tension, *set_tension(50.0))
        check(pump(WAIT, lambda: values() == (1.0 - before[0], 50.0)),
              "after the alert the bypass and the tension went from %s to %s" % (before, values()))
        check(ended_when_asked(editor), "the run did not end cleanly when asked")
    finally:
        editor.stop()


GLOBAL_MIX = ("Global Mix Slider Group", "Global Mix Percent")
DRIVE = ("Drive", STAGE_SLIDERS["Drive"])
BIPOLAR = "Bipolar OnOffButton"
MULTIBAND = "Multi-Band OnOffButton"
STYLE = ("Style", STAGE_SLIDERS["Style"])
# In the editor: a spot of the distortion panel's own background, and one
# beside every control.
PANEL_BACKGROUND = (560, 445)
BESIDE_CONTROLS = (700, 600)


def refused(editor, path, request, why):
    """The call on the path answers AccessDenied, saying why; a Set is
    answered as toolkits answer it, with success (the caller sees that the
    value stayed)."""
    if request[1] == "Set":
        raw(editor, path, *request)
        return
    try:
        raw(editor, path, *request)
    except GLib.Error as error:
        check("AccessDenied" in error.message and why in error.message,
              "%s on %s failed with %s" % (request[1], path, error.message))
        return
    fail("%s on %s was taken" % (request[1], path))


def behind_a_menu_and_on_disabled_controls():
    """While the distortion panel's right-click menu is open, the editor
    refuses a screen reader as it refuses a click behind the menu, which
    only closes it: actions and values answer an error and change nothing,
    and the focus is not taken. Disabled controls (the drive and style of
    the algorithm "None", the bands of a single band, the curve's "Remove")
    refuse them as well. Once the menu has closed, and once a band is
    enabled, they act."""
    editor = Editor(ALERT_RUN_SECONDS)
    try:
        app = find_application(WAIT)
        check(app is not None, "no application named Scrall on the desktop")
        frame = app.getChildAtIndex(0)
        close = named(frame, "Close", pyatspi.ROLE_PUSH_BUTTON)
        if close is not None:
            close.queryAction().doAction(0)
            check(pump(WAIT, lambda: named(frame, "Preset Manager") is None), "the preset window stayed")
        named(frame, "Nav Button SCRALL").queryAction().doAction(0)
        check(pump(WAIT, lambda: shown_panel(frame) == "SCRALL"), "the SCRALL panel was not shown")
        check(pump(WAIT, lambda: editor.value(GLOBAL_MIX[1]) is not None), "the host printed no parameters")
        view = raw_views(editor)[0]
        paths = raw_descendants(editor, view)
        found = {name: raw_named(editor, paths, name) for name in (
            GLOBAL_BYPASS[0], BIPOLAR, "Pre", GLOBAL_MIX[0], "Options", DRIVE[0], STYLE[0], "Band 2", "Band 3",
            "Remove Curve", MULTIBAND)}
        check(all(found.values()), "not in the tree: %s" % [n for n, p in found.items() if not p])
        press = ("org.a11y.atspi.Action", "DoAction", GLib.Variant("(i)", (0,)), "(b)")
        grab = ("org.a11y.atspi.Component", "GrabFocus", None, "(b)")

        def set_value(value):
            return ("org.freedesktop.DBus.Properties", "Set", GLib.Variant(
                "(ssv)", ("org.a11y.atspi.Value", "CurrentValue", GLib.Variant("d", value))), None)

        watched = (GLOBAL_BYPASS[1], STAGE_SLIDERS["Pre"], GLOBAL_MIX[1], DRIVE[1], STYLE[1])

        def values():
            return tuple(editor.value(name) for name in watched)

        before = values()
        ((x, y, w, h),) = raw(editor, view, "org.a11y.atspi.Component", "GetExtents", GLib.Variant("(u)", (0,)),
                              "((iiii))")
        pointer = Pointer()
        pointer.click(x + PANEL_BACKGROUND[0], y + PANEL_BACKGROUND[1], 3)
        menu_calls = ((GLOBAL_BYPASS[0], press), (BIPOLAR, press), ("Pre", set_value(5.0)),
                      (GLOBAL_MIX[0], set_value(40.0)))
        for name, request in menu_calls:
            refused(editor, found[name], request, "menu")
        (taken,) = raw(editor, found["Options"], *grab)
        check(not taken, "Options took the focus behind the menu")
        pump(1.0)
        check(values() == before, "behind the menu the values went from %s to %s" % (before, values()))

        # A click beside the controls only closes the menu; then they act.
        pointer.click(x + BESIDE_CONTROLS[0], y + BESIDE_CONTROLS[1])
        pump(1.0)
        check(values() == before, "the click that closed the menu changed %s to %s" % (before, values()))
        for name, request in menu_calls:
            raw(editor, found[name], *request)
        (taken,) = raw(editor, found["Options"], *grab)
        check(taken, "Options did not take the focus once the menu had closed")
        # The mix's value is its slider's position, not the percentage.
        check(pump(WAIT, lambda: values()[:2] == (1.0 - before[0], 5.0) and values()[2] != before[2] and
                   values()[3:] == before[3:]), "after the menu the values went from %s to %s" % (before, values()))

        # Disabled: refused whatever the action or value.
        (actions,) = raw(editor, found[DRIVE[0]], "org.a11y.atspi.Action", "GetActions", reply="(a(sss))")
        for index in range(len(actions)):
            refused(editor, found[DRIVE[0]], ("org.a11y.atspi.Action", "DoAction", GLib.Variant("(i)", (index,)),
                                              "(b)"), "disabled")
        for name, request in ((DRIVE[0], set_value(7.0)), (STYLE[0], set_value(0.9)), ("Band 2", press),
                              ("Band 3", press), ("Remove Curve", press)):
            refused(editor, found[name], request, "disabled")
        (taken,) = raw(editor, found["Band 2"], *grab)
        check(not taken, "the disabled Band 2 took the focus")
        pump(1.0)
        check(values()[3:] == before[3:], "the disabled drive and style went from %s to %s" % (before, values()))

        # Multiband enables the second band's button.
        raw(editor, found[MULTIBAND], *press)
        check(pump(WAIT, lambda: editor.value("Distortion Enable Multiband") == 1.0), "Multiband did not act")
        check(pump(WAIT, lambda: raw_state_enabled(editor, found["Band 2"])), "Band 2 stayed disabled")
        (acted,) = raw(editor, found["Band 2"], *press)
        check(acted, "the enabled Band 2 did not act")
        check(ended_when_asked(editor), "the run did not end cleanly when asked")
    finally:
        editor.stop()


def raw_state_enabled(editor, path):
    (words,) = raw(editor, path, "org.a11y.atspi.Accessible", "GetState", reply="(au)")
    enabled = int(pyatspi.STATE_ENABLED)
    return bool(words[enabled // 32] & (1 << (enabled % 32)))


def resident_kb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def sanitized(pid):
    with open("/proc/%d/maps" % pid) as maps:
        return "libasan" in maps.read()


def distinct_spellings(editor):
    """An object has one path: other spellings of it (leading zeros) name no
    object, and 10,000 of them leave the editor's memory as it was."""
    view = raw_views(editor)[0]
    number = view.rsplit("/v", 1)[1]
    prefix = view.rsplit("/", 1)[0]
    raw(editor, view, "org.a11y.atspi.Accessible", "GetChildren", reply="(a(so))")
    before = resident_kb(editor.process.pid)
    for i in range(10000):
        spelling = "%s/v%s%s" % (prefix, "0" * (1 + i), number)
        try:
            raw(editor, spelling, "org.a11y.atspi.Accessible", "GetChildren", reply="(a(so))")
            fail("the spelling with %d leading zeros was answered" % (1 + i))
        except GLib.Error as error:
            check("UnknownObject" in error.message, "a spelling failed with %s" % error.message)
    grown = resident_kb(editor.process.pid) - before
    # Each answer kept would hold its path and the frame's children: about
    # 16 KB a call, 117 KB under AddressSanitizer, whose allocator keeps
    # what it frees (redzones, a quarantine) and so grows some 100 MB over
    # these calls whatever the editor keeps.
    limit = (256 if sanitized(editor.process.pid) else 32) * 1024
    check(grown < limit, "10,000 spellings of one path grew the editor by %d KB" % grown)
    (children,) = raw(editor, view, "org.a11y.atspi.Accessible", "GetChildren", reply="(a(so))")
    check(children, "the frame's own path lists nothing")


CACHE_PATH = "/org/a11y/atspi/cache"
CACHE_ITEMS = "(a((so)(so)(so)iiassusau))"


def frozen(value):
    """A reply's value with tuples for its lists, to compare and to hash."""
    return tuple(frozen(v) for v in value) if isinstance(value, (list, tuple)) else value


def cache_items(editor):
    """The cache's entries by path, in its order."""
    (items,) = raw(editor, CACHE_PATH, "org.a11y.atspi.Cache", "GetItems", reply=CACHE_ITEMS)
    return {item[0][1]: frozen(item) for item in items}


def own_entry(editor, path):
    """The object's cache entry as its own calls answer."""
    unique = RAW[editor.process.pid]

    def ask(member, reply):
        return raw(editor, path, "org.a11y.atspi.Accessible", member, reply=reply)[0]

    def get(name):
        return raw(editor, path, "org.freedesktop.DBus.Properties", "Get",
                   GLib.Variant("(ss)", ("org.a11y.atspi.Accessible", name)), "(v)")[0]

    return frozen(((unique, path), (unique, ROOT_PATH), get("Parent"), ask("GetIndexInParent", "(i)"),
                   get("ChildCount"), ask("GetInterfaces", "(as)"), get("Name"), ask("GetRole", "(u)"),
                   get("Description"), ask("GetState", "(au)")))


def unreachable(editor, path):
    """No call reaches the object any more."""
    try:
        raw(editor, path, "org.a11y.atspi.Accessible", "GetRole", reply="(u)")
        return False
    except GLib.Error as error:
        check("UnknownObject" in error.message, "GetRole on %s failed with %s" % (path, error.message))
        return True


def cache(editor, frame, pointer):
    """The cache lists every frame of the application and every object in
    them at once, each container before its children and each as its own
    calls answer. As the tree changes (a panel switch, the panel's menu
    made twice, an alert that opens and closes), each object that comes is
    signalled with its entry, after the change that puts it into a
    container a client knows, and each one whose window goes, as no call
    reaches it any more. The application has no bus of its own to offer."""
    (address,) = raw(editor, ROOT_PATH, "org.a11y.atspi.Application", "GetApplicationBusAddress", reply="(s)")
    check(address == "", "the application offers the bus %r" % address)
    items = cache_items(editor)
    tree = [path for view in raw_views(editor) for path in [view] + raw_descendants(editor, view)]
    check(list(items) == tree, "GetItems lists %d objects, %s first; the tree holds %d, %s first" % (
        len(items), list(items)[:3], len(tree), tree[:3]))
    for path, entry in items.items():
        own = own_entry(editor, path)
        check(entry == own, "GetItems lists %s, its own calls answer %s" % (entry, own))

    signals = []
    subscription = RAW["bus"].signal_subscribe(
        RAW[editor.process.pid], None, None, None, None, Gio.DBusSignalFlags.NONE,
        lambda _bus, _sender, _path, _interface, member, args: signals.append((member, args.unpack())))

    def follows(what, act, until):
        """The change's signals against the cache before and after it."""
        before = cache_items(editor)
        # What the editor signalled before its answer arrives first.
        pump(0.2)
        del signals[:]
        act()
        check(pump(WAIT, until), "%s did not happen" % what)
        after = cache_items(editor)
        pump(0.2)
        added, removed, order = {}, set(), []
        for member, args in signals:
            if member == "AddAccessible":
                added[args[0][0][1]] = frozen(args[0])
                order.append(("entry", args[0][0][1]))
            elif member == "RemoveAccessible":
                removed.add(args[0][1])
            elif member == "ChildrenChanged" and args[0] == "add":
                order.append(("child", args[3][1]))
        for path, entry in after.items():
            if path in before:
                continue
            check(path in added, "%s: %s came without its entry" % (what, path))
            # The states may have moved on (the focus).
            check(added[path][:-1] == entry[:-1], "%s: %s came as %s, is %s" % (what, path, added[path], entry))
            if entry[2][1] in before or entry[2][1] == ROOT_PATH:
                check(("child", path) in order and order.index(("child", path)) < order.index(("entry", path)),
                      "%s: the entry of %s came before the change of %s" % (what, path, entry[2][1]))
        for path in removed:
            check(unreachable(editor, path), "%s: %s was signalled gone and answers" % (what, path))
        return added, removed

    def menu_items(entries=None):
        """The entries of the shown context menu's items."""
        entries = cache_items(editor) if entries is None else entries
        menus = [path for path, entry in entries.items() if entry[6] == "Shared Context Menu"]
        return [path for path, entry in entries.items() if entry[2][1] in menus]

    try:
        added, _ = follows("the SCRALL panel", lambda: named(frame, "Nav Button SCRALL").queryAction().doAction(0),
                           lambda: shown_panel(frame) == "SCRALL")
        check(added, "the SCRALL panel brought no new objects")
        # The panel's menu: its items come when it opens; they are made
        # anew for the next one, and the old ones go.
        ((x, y, _, _),) = raw(editor, raw_views(editor)[0], "org.a11y.atspi.Component", "GetExtents",
                              GLib.Variant("(u)", (0,)), "((iiii))")

        def open_menu():
            pointer.click(x + PANEL_BACKGROUND[0], y + PANEL_BACKGROUND[1], 3)

        added, _ = follows("the panel's menu", open_menu, menu_items)
        first = menu_items(added)
        check(first, "the panel's menu brought no items")
        follows("the closed menu", lambda: pointer.click(x + BESIDE_CONTROLS[0], y + BESIDE_CONTROLS[1]),
                lambda: not menu_items())
        _, removed = follows("the menu opened again", open_menu, menu_items)
        check(set(first) <= removed, "the menu opened again took away %s of %s" % (sorted(removed), first))
        follows("the closed menu", lambda: pointer.click(x + BESIDE_CONTROLS[0], y + BESIDE_CONTROLS[1]),
                lambda: not menu_items())

        help_button = raw_named(editor, raw_descendants(editor, raw_views(editor)[0]), "Help",
                                pyatspi.ROLE_PUSH_BUTTON)
        added, _ = follows("the help alert", lambda: raw(editor, help_button, "org.a11y.atspi.Action", "DoAction",
                                                         GLib.Variant("(i)", (0,)), "(b)"),
                           lambda: len(raw_views(editor)) == 2)
        alert = raw_views(editor)[1]
        check(alert in added, "the help alert came as %s" % sorted(added))

        def answer():
            ((x, y, w, h),) = raw(editor, alert, "org.a11y.atspi.Component", "GetExtents", GLib.Variant("(u)", (0,)),
                                  "((iiii))")
            pointer.move(x + w // 2, y + h // 2)
            pump(0.2)
            pointer.key(0xFF0D)  # Return

        _, removed = follows("the answered alert", answer, lambda: len(raw_views(editor)) == 1)
        check(alert in removed, "the answered alert took away %s" % sorted(removed))
    finally:
        RAW["bus"].signal_unsubscribe(subscription)


def tab_through_panels(editor, frame, pointer, events):
    """Tab through every panel: each focus event names an object with a
    name that its parent lists, and the dynamics' attack is a value control
    that Up changes."""
    # The history window, open from before, keeps Tab to itself: shut.
    if named(frame, "HistoryWindow") is not None:
        named(frame, "History", pyatspi.ROLE_PUSH_BUTTON).queryAction().doAction(0)
        check(pump(WAIT, lambda: named(frame, "HistoryWindow") is None), "the history window stayed")
        pump(1.0)
    seen = set()
    for panel in NAV_PANELS:
        named(frame, "Nav Button " + panel).queryAction().doAction(0)
        check(pump(WAIT, lambda: shown_panel(frame) == panel), "the panel %s was not shown" % panel)
        pump(0.5)
        x, y, w, h = extents(frame)
        pointer.move(x + w // 2, y + h // 2)
        first = None
        misses = 0
        for _ in range(60):
            del events[:]
            pointer.key(0xFF09)  # Tab
            if not pump(3.0, lambda: any(e.type.startswith("focus") for e in events)):
                # The first Tab may only show where the focus is.
                misses += 1
                check(misses < 3, "Tab on %s brings no focus event" % panel)
                continue
            misses = 0
            source = [e.source for e in events if e.type.startswith("focus")][-1]
            where = "%s on %s" % (source.name, panel)
            check(source.name, "a focus event on %s names an object without a name" % panel)
            parent = source.parent
            check(parent is not None, "%s has no parent" % where)
            index = source.getIndexInParent()
            check(index >= 0, "%s is not listed by its parent %s" % (where, parent.name))
            check(same(parent.getChildAtIndex(index), source), "%s is not its parent's child %d" % (where, index))
            seen.add((panel, source.name, source.getRole()))
            if first is None:
                first = source.name
            elif source.name == first:
                break
    print("Focused by Tab: %s" % sorted(seen))
    check(("DYN", "Comp Attack", pyatspi.ROLE_SLIDER) in seen, "Tab on DYN never focused the Comp Attack slider")
    check(any(p == "SCRALL" and r == pyatspi.ROLE_LIST for p, _, r in seen), "Tab on SCRALL never focused a list")

    # Attack focused, Up changes it, and the focused object says so.
    named(frame, "Nav Button DYN").queryAction().doAction(0)
    check(pump(WAIT, lambda: shown_panel(frame) == "DYN"), "the DYN panel was not shown")
    attack = named(frame, "Comp Attack", pyatspi.ROLE_SLIDER)
    check(attack is not None, "no Comp Attack slider")
    for _ in range(60):
        del events[:]
        pointer.key(0xFF09)
        if pump(3.0, lambda: any(e.type.startswith("focus") and e.source.name == "Comp Attack" for e in events)):
            break
    check(attack.getState().contains(pyatspi.STATE_FOCUSED), "Comp Attack is not focused")
    start = attack.queryValue().currentValue
    pointer.key(0xFF52)  # Up
    check(pump(WAIT, lambda: attack.queryValue().currentValue > start),
          "Up left Comp Attack at %g" % attack.queryValue().currentValue)


def robustness(editor, frame):
    # A client that vanishes in the middle of its questions.
    flood = subprocess.Popen([sys.executable, "-c", FLOOD_CLIENT], stdout=subprocess.PIPE, text=True)
    # Killed once it has asked, however long it took to start.
    ready = select.select([flood.stdout], [], [], WAIT)[0]
    asking = bool(ready) and flood.stdout.readline().strip() == "asking"
    flood.kill()
    flood.wait()
    check(asking, "the client that vanishes never asked")
    # A call on an object that is gone (its window was destroyed) and on one
    # that never was.
    bus = accessibility_bus()
    (unique,) = [n for n in names_of(bus, editor.process.pid)]
    for path in ["/org/a11y/atspi/accessible/n1_4000000000_0", "/org/a11y/atspi/accessible/v1",
                 "/org/a11y/atspi/accessible/x"]:
        try:
            call(bus, unique, path, "org.a11y.atspi.Accessible", "GetRole", reply="(u)")
            fail("a call on the missing %s was answered" % path)
        except GLib.Error as error:
            check("UnknownObject" in error.message or "UnknownMethod" in error.message,
                  "a call on %s failed with %s" % (path, error.message))
    # A wrong call on a live object.
    try:
        call(bus, unique, "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Accessible", "GetChildAtIndex",
             GLib.Variant("(s)", ("x",)), "((so))")
        fail("a call with a wrong argument was answered")
    except GLib.Error:
        pass
    # 1,000 rapid queries.
    for i in range(1000):
        child = frame.getChildAtIndex(i % max(1, frame.childCount))
        child.getState()
    # The editor still answers and acts.
    named(frame, "Nav Button DYN").queryAction().doAction(0)
    check(pump(WAIT, lambda: shown_panel(frame) == "DYN"), "after the flood the editor does not act")
    check(editor.process.poll() is None, "the editor ended")


# Asks the editor's tree over and over, as fast as it can, until killed.
FLOOD_CLIENT = """
import pyatspi
desktop = pyatspi.Registry.getDesktop(0)
asked = False
while True:
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.name != "Scrall":
            continue
        frame = app.getChildAtIndex(0)
        for j in range(frame.childCount):
            c = frame.getChildAtIndex(j)
            if c is not None:
                c.getState(); c.name
        if not asked:
            print("asking", flush=True)
            asked = True
"""

# The calls a screen reader makes, by interface: member, arguments, reply.
# Those that would change something (a geometry, the focus once it is there)
# change nothing; actions are left out.
SCREEN_READER_CALLS = {
    "org.a11y.atspi.Accessible": [
        ("GetChildren", None, "(a(so))"), ("GetChildAtIndex", ("(i)", (0,)), "((so))"),
        ("GetIndexInParent", None, "(i)"), ("GetRelationSet", None, "(a(ua(so)))"), ("GetRole", None, "(u)"),
        ("GetRoleName", None, "(s)"), ("GetLocalizedRoleName", None, "(s)"), ("GetState", None, "(au)"),
        ("GetAttributes", None, "(a{ss})"), ("GetApplication", None, "((so))"), ("GetInterfaces", None, "(as)"),
    ],
    "org.a11y.atspi.Application": [("GetLocale", ("(u)", (0,)), "(s)"), ("GetApplicationBusAddress", None, "(s)")],
    "org.a11y.atspi.Component": [
        ("Contains", ("(iiu)", (10, 10, 1)), "(b)"), ("GetAccessibleAtPoint", ("(iiu)", (10, 10, 1)), "((so))"),
        ("GetExtents", ("(u)", (0,)), "((iiii))"), ("GetPosition", ("(u)", (2,)), "(ii)"), ("GetSize", None, "(ii)"),
        ("GetLayer", None, "(u)"), ("GetMDIZOrder", None, "(n)"), ("GetAlpha", None, "(d)"),
        ("GrabFocus", None, "(b)"), ("SetExtents", ("(iiiiu)", (0, 0, 10, 10, 0)), "(b)"),
        ("SetPosition", ("(iiu)", (0, 0, 0)), "(b)"), ("SetSize", ("(ii)", (10, 10)), "(b)"),
        ("ScrollTo", ("(u)", (0,)), "(b)"), ("ScrollToPoint", ("(uii)", (0, 0, 0)), "(b)"),
    ],
    "org.a11y.atspi.Action": [
        ("GetActions", None, "(a(sss))"), ("GetName", ("(i)", (0,)), "(s)"), ("GetLocalizedName", ("(i)", (0,)), "(s)"),
        ("GetDescription", ("(i)", (0,)), "(s)"), ("GetKeyBinding", ("(i)", (0,)), "(s)"),
    ],
    "org.a11y.atspi.Text": [
        ("GetText", ("(ii)", (0, -1)), "(s)"), ("GetCharacterAtOffset", ("(i)", (0,)), "(i)"),
    ],
}
PROPERTIES = {
    "org.a11y.atspi.Accessible": ["Name", "Description", "Parent", "ChildCount", "Locale", "AccessibleId"],
    "org.a11y.atspi.Application": ["ToolkitName", "Version", "AtspiVersion", "Id"],
    "org.a11y.atspi.Value": ["MinimumValue", "MaximumValue", "MinimumIncrement", "CurrentValue", "Text"],
    "org.a11y.atspi.Action": ["NActions"],
    "org.a11y.atspi.Text": ["CharacterCount", "CaretOffset"],
}
STEADY_CALLS = 500
STEADY_WARM_UP = 100


def steady_memory():
    """No call leaves memory behind: after a warm-up, STEADY_CALLS calls of
    each method the export answers, on each kind of object (the application,
    the frame, a slider, a button, a label, one that is gone), leave the
    editor's resident memory where it was."""
    set_accessibility(True)
    env = dict(os.environ)
    # AddressSanitizer's allocator keeps what is freed in a quarantine,
    # which grows the editor by megabytes over these calls whatever it
    # keeps: without one, freed blocks are used again as in the plain build.
    env["ASAN_OPTIONS"] = ":".join(o for o in [env.get("ASAN_OPTIONS", ""), "quarantine_size_mb=0",
                                                 "thread_local_quarantine_size_kb=0"] if o)
    editor = Editor(600, env)
    try:
        check(find_application(WAIT) is not None, "no application named Scrall on the desktop")
        view = raw_views(editor)[0]
        by_role = {}
        for path in raw_descendants(editor, view):
            by_role.setdefault(raw_role(editor, path), path)
        objects = [ROOT_PATH, view]
        for role in (pyatspi.ROLE_SLIDER, pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_LABEL):
            check(role in by_role, "no object of role %d under the frame" % role)
            objects.append(by_role[role])
        calls = []
        for path in objects:
            (interfaces,) = raw(editor, path, "org.a11y.atspi.Accessible", "GetInterfaces", reply="(as)")
            for interface in interfaces:
                for member, args, reply in SCREEN_READER_CALLS.get(interface, []):
                    calls.append((path, interface, member, args, reply))
                for name in PROPERTIES.get(interface, []):
                    calls.append((path, "org.freedesktop.DBus.Properties", "Get", ("(ss)", (interface, name)), "(v)"))
                if interface in PROPERTIES:
                    calls.append((path, "org.freedesktop.DBus.Properties", "GetAll", ("(s)", (interface,)),
                                  "(a{sv})"))
                if interface == "org.a11y.atspi.Value":
                    (value,) = raw(editor, path, "org.freedesktop.DBus.Properties", "Get",
                                   GLib.Variant("(ss)", (interface, "CurrentValue")), "(v)")
                    calls.append((path, "org.freedesktop.DBus.Properties", "Set",
                                  ("(ssv)", (interface, "CurrentValue", GLib.Variant("d", value))), None))
            calls.append((path, "org.freedesktop.DBus.Introspectable", "Introspect", None, "(s)"))
            calls.append((path, "org.freedesktop.DBus.Peer", "Ping", None, None))
        calls.append((CACHE_PATH, "org.a11y.atspi.Cache", "GetItems", None, CACHE_ITEMS))
        gone = "/org/a11y/atspi/accessible/n1_4000000000_0"
        calls.append((gone, "org.a11y.atspi.Accessible", "GetRole", None, "(u)"))

        def repeat(call, times):
            path, interface, member, args, reply = call
            variant = GLib.Variant(*args) if args else None
            for _ in range(times):
                try:
                    raw(editor, path, interface, member, variant, reply)
                except GLib.Error as error:
                    check(path == gone and "UnknownObject" in error.message,
                          "%s.%s on %s failed with %s" % (interface, member, path, error.message))

        for call in calls:
            repeat(call, STEADY_WARM_UP)
        pid = editor.process.pid
        start = resident_kb(pid)
        def growth(call):
            before = resident_kb(pid)
            repeat(call, STEADY_CALLS)
            return resident_kb(pid) - before

        grown = []
        for call in calls:
            kb = growth(call)
            # A step of the allocator (a new region, under load or under
            # AddressSanitizer) comes once; a call that keeps memory grows
            # the editor again each time it is repeated.
            for _ in range(2):
                if kb < 12:
                    break
                kb = min(kb, growth(call))
            grown.append((kb, call))
        total = resident_kb(pid) - start
        # A page here and there is noise; a call that kept 24 bytes would
        # grow the editor by 12 KB a method, 200,000 calls by 4.6 MB, and
        # the whole table by more than 2 MB.
        leaking = ["%s.%s%s on %s: %d KB" % (c[1].rsplit(".", 1)[1], c[2], c[3][1] if c[3] else "",
                                             c[0].rsplit("/", 1)[1], kb) for kb, c in grown if kb >= 12]
        check(not leaking, "%d calls of a method grew the editor: %s" % (STEADY_CALLS, ", ".join(leaking)))
        check(total < 1024, "%d calls of each of %d methods grew the editor by %d KB" % (STEADY_CALLS, len(calls), total))
        print("%d methods, %d calls each: the editor grew by %d KB, by at most %d KB over one method" %
              (len(calls), STEADY_CALLS, total, max(kb for kb, _ in grown)))
        check(editor.process.poll() is None, "the editor ended")
    finally:
        editor.stop()


if __name__ == "__main__":
    if sys.argv[2:] == ["steady-memory"]:
        steady_memory()
        print("Every call the export answers leaves the editor's memory as it was")
    else:
        main()
        print("The editor's tree, read and operated over AT-SPI, matches the plug-in")
