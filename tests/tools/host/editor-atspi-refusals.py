"""What a screen reader may do to the editor, and how it is told no: a real
AT-SPI client (pyatspi) sets values with libatspi's own setter where the
editor refuses them and lives on; the objects of a closed window leave its
cache and act no more; a change through the client leaves the undo step a
mouse change leaves; and an action answered done is done. Run by
editor-atspi.sh (mode "refusals") inside a session bus of its own, with a
virtual X server and a private home.
    editor-atspi-refusals.py SCRALL_HOST
"""
import os
import runpy
import types

from gi.repository import Gio, GLib
import pyatspi

# The main check's helpers, run from its source (no compiled copy is left).
base = types.SimpleNamespace(**runpy.run_path(os.path.join(os.path.dirname(os.path.abspath(__file__)), "editor-atspi.py")))

WAIT = base.WAIT
check, fail, pump, named, raw = base.check, base.fail, base.pump, base.named, base.raw
PRESS = ("org.a11y.atspi.Action", "DoAction", GLib.Variant("(i)", (0,)), "(b)")
GRAB = ("org.a11y.atspi.Component", "GrabFocus", None, "(b)")
# The sliders that are no slider group, and what their undo steps name.
PLAIN_SLIDERS = {
    "Left Input Gain": "Input Gain",
    "Right Input Gain": "Input Gain",
    "Left Output Gain": "Output Gain",
    "Right Output Gain": "Output Gain",
    base.GLOBAL_MIX[0]: "Global Mix",
}


def start():
    editor = base.Editor(300)
    app = base.find_application(WAIT)
    check(app is not None, "no application named Scrall on the desktop")
    frame = app.getChildAtIndex(0)
    close = named(frame, "Close", pyatspi.ROLE_PUSH_BUTTON)
    if close is not None:
        close.queryAction().doAction(0)
        check(pump(WAIT, lambda: named(frame, "Preset Manager") is None), "the preset window stayed")
    named(frame, "Nav Button SCRALL").queryAction().doAction(0)
    check(pump(WAIT, lambda: base.shown_panel(frame) == "SCRALL"), "the SCRALL panel was not shown")
    check(pump(WAIT, lambda: editor.value(base.GLOBAL_BYPASS[1]) is not None), "the host printed no parameters")
    return editor, frame


CURRENT_NAME = GLib.Variant("(ss)", ("org.a11y.atspi.Accessible", "Name"))
CURRENT_VALUE = GLib.Variant("(ss)", ("org.a11y.atspi.Value", "CurrentValue"))


def parameter_of(editor, path):
    (attributes,) = raw(editor, path, "org.a11y.atspi.Accessible", "GetAttributes", reply="(a{ss})")
    return attributes.get("parameter")


def refused(editor, path, request):
    """The call is refused: an error, or false for a request."""
    try:
        (answer,) = raw(editor, path, *request)
    except GLib.Error as error:
        check("AccessDenied" in error.message or "UnknownObject" in error.message,
              "%s on %s failed with %s" % (request[1], path, error.message))
        return
    check(not answer, "%s on %s was taken" % (request[1], path))


def set_with_libatspi(slider, value):
    """libatspi's own setter, as every screen reader sets a value: an error
    to its Set ends this process."""
    slider.queryValue().currentValue = value


def refused_sets(editor, frame):
    """A disabled slider (the drive of the algorithm "None") and a slider
    behind the help alert take no value from libatspi's setter, and the
    client lives on to read the value as it was."""
    drive = named(frame, base.DRIVE[0], pyatspi.ROLE_SLIDER)
    tension = named(frame, base.TENSION[0], pyatspi.ROLE_SLIDER)
    check(drive is not None and tension is not None, "no Drive or Tension Scale slider")
    before = editor.value(base.DRIVE[1])
    shown = drive.queryValue().currentValue
    set_with_libatspi(drive, 5.0)
    pump(1.0)
    check(editor.value(base.DRIVE[1]) == before, "the disabled Drive went from %s to %s" % (
        before, editor.value(base.DRIVE[1])))
    check(drive.queryValue().currentValue == shown, "the disabled Drive reads %g" % drive.queryValue().currentValue)

    help_button = named(frame, "Help", pyatspi.ROLE_PUSH_BUTTON)
    help_button.queryAction().doAction(0)
    check(pump(WAIT, lambda: len(base.raw_views(editor)) == 2), "Help opened no alert")
    before = editor.value(base.TENSION[1])
    shown = tension.queryValue().currentValue
    set_with_libatspi(tension, 50.0 if before != 50.0 else 40.0)
    pump(1.0)
    check(editor.value(base.TENSION[1]) == before, "behind the alert the tension went from %s to %s" % (
        before, editor.value(base.TENSION[1])))
    check(tension.queryValue().currentValue == shown, "behind the alert the tension reads %g" % (
        tension.queryValue().currentValue))
    answer_alert(editor)


def answer_alert(editor):
    """Return answers the alert wherever the keyboard is."""
    ((x, y, w, h),) = raw(editor, base.raw_views(editor)[1], "org.a11y.atspi.Component", "GetExtents",
                          GLib.Variant("(u)", (0,)), "((iiii))")
    pointer = base.Pointer()
    pointer.move(x + w // 2, y + h // 2)
    pump(0.2)
    pointer.key(0xFF0D)
    check(pump(WAIT, lambda: len(base.raw_views(editor)) == 1), "Return left the alert open")


def steps_now(frame):
    """The undo steps the open history lists, or None while its list is
    rebuilt under the walk (a row an added step brings)."""
    try:
        history = named(frame, "HistoryWindow")
        return [c.name for c in base.descendants(history) if c.getRole() == pyatspi.ROLE_LIST_ITEM]
    except (GLib.Error, AttributeError):
        return None


def plain_sliders(editor, frame):
    """A value set, an increment and a decrement of each plain slider each
    leave one undo step, as a drag of it does."""
    for name, step in PLAIN_SLIDERS.items():
        slider = named(frame, name, pyatspi.ROLE_SLIDER)
        check(slider is not None, "no slider " + name)
        value = slider.queryValue()
        middle = float(int((value.minimumValue + value.maximumValue) / 2))
        changes = [("set", lambda: set_with_libatspi(slider, middle if value.currentValue != middle else middle + 1)),
                   ("increment", lambda: slider.queryAction().doAction(0)),
                   ("decrement", lambda: slider.queryAction().doAction(1))]
        for what, change in changes:
            before = base.history_steps(frame)
            change()
            check(pump(WAIT, lambda: steps_now(frame) not in (None, before)),
                  "the %s of %s added no undo step" % (what, name))
            pump(0.5)
            after = base.history_steps(frame)
            # At the history's depth the oldest step makes room.
            kept = after[:-1]
            check(kept == before[len(before) - len(kept):] and step in after[-1],
                  "the %s of %s turned the history %s into %s" % (what, name, before, after))


def closed_window(editor, frame):
    """The History's objects, kept by a client, leave its cache when the
    window closes and refuse an action and the focus; a slider of a panel
    not shown takes no value. The History keeps its steps."""
    signals = []
    base.raw_views(editor)
    subscription = base.RAW["bus"].signal_subscribe(
        base.RAW[editor.process.pid], "org.a11y.atspi.Cache", "RemoveAccessible", None, None,
        Gio.DBusSignalFlags.NONE, lambda _bus, _sender, _path, _interface, _member, args: signals.append(
            args.unpack()[0][1]))
    try:
        pre = base.raw_named(editor, base.raw_descendants(editor, base.raw_views(editor)[0]), "Pre",
                             pyatspi.ROLE_SLIDER)
        for value in (-3.0, -4.0, -5.0):
            base.set_value(editor, pre, value)
        base.history_steps(frame)
        check(pump(WAIT, lambda: len(steps_now(frame) or []) >= 4), "the history holds %s" % steps_now(frame))
        steps = base.history_steps(frame)
        paths = base.raw_descendants(editor, base.raw_views(editor)[0])
        history = base.raw_named(editor, paths, "HistoryWindow")
        check(history, "the History is not open")
        clear = base.raw_named(editor, base.raw_descendants(editor, history), "Clear", pyatspi.ROLE_PUSH_BUTTON)
        check(clear, "the open History has no Clear")
        named(frame, "Nav Button DLY").queryAction().doAction(0)
        check(pump(WAIT, lambda: base.shown_panel(frame) == "DLY"), "the DLY panel was not shown")
        paths = base.raw_descendants(editor, base.raw_views(editor)[0])
        delay = [p for p in paths if base.raw_role(editor, p) == pyatspi.ROLE_SLIDER and parameter_of(editor, p)]
        check(delay, "the DLY panel shows no slider with a parameter")
        delay = delay[0]
        delay_name = raw(editor, delay, "org.freedesktop.DBus.Properties", "Get", CURRENT_NAME, "(v)")[0]
        before = raw(editor, delay, "org.freedesktop.DBus.Properties", "Get", CURRENT_VALUE, "(v)")[0]
        pump(0.5)
        del signals[:]
        named(frame, "Nav Button SCRALL").queryAction().doAction(0)
        check(pump(WAIT, lambda: base.shown_panel(frame) == "SCRALL"), "the SCRALL panel was not shown")
        check(pump(WAIT, lambda: delay in signals), "the hidden panel's slider stayed in the cache")
        del signals[:]
        named(frame, "History", pyatspi.ROLE_PUSH_BUTTON).queryAction().doAction(0)
        check(pump(WAIT, lambda: named(frame, "HistoryWindow") is None), "the History stayed open")
        check(pump(WAIT, lambda: clear in signals), "the closed History's Clear stayed in the cache")

        for request in (PRESS, GRAB):
            refused(editor, clear, request)
        raw(editor, delay, "org.freedesktop.DBus.Properties", "Set", GLib.Variant(
            "(ssv)", ("org.a11y.atspi.Value", "CurrentValue", GLib.Variant("d", before + 1.0))))
        pump(1.0)
        check(base.history_steps(frame) == steps, "the History holds %s, not %s" % (base.history_steps(frame), steps))
        named(frame, "Nav Button DLY").queryAction().doAction(0)
        check(pump(WAIT, lambda: base.shown_panel(frame) == "DLY"), "the DLY panel was not shown")
        after = named(frame, delay_name, pyatspi.ROLE_SLIDER).queryValue().currentValue
        check(after == before, "the hidden panel's %s went from %s to %s" % (delay_name, before, after))
    finally:
        base.RAW["bus"].signal_unsubscribe(subscription)


def back_to_back(editor, frame):
    """Help and then the global bypass pressed at once: each action answered
    done is done, and one refused changes nothing, also once the alert that
    the first one opened is answered."""
    paths = base.raw_descendants(editor, base.raw_views(editor)[0])
    help_button = base.raw_named(editor, paths, "Help", pyatspi.ROLE_PUSH_BUTTON)
    bypass = base.raw_named(editor, paths, base.GLOBAL_BYPASS[0], pyatspi.ROLE_TOGGLE_BUTTON)
    check(help_button and bypass, "no Help or %s in the tree" % base.GLOBAL_BYPASS[0])
    before = editor.value(base.GLOBAL_BYPASS[1])
    answers = {}

    def answered(path):
        def done(bus, result):
            try:
                (answers[path],) = bus.call_finish(result).unpack()
            except GLib.Error as error:
                answers[path] = error.message
        return done

    # Behind a call that keeps the editor busy a while, so that the two
    # presses wait on its bus together and are read in one go.
    calls = [(base.CACHE_PATH, ("org.a11y.atspi.Cache", "GetItems", None, base.CACHE_ITEMS))]
    calls += [(path, PRESS) for path in (help_button, bypass)]
    for path, request in calls:
        base.RAW["bus"].call(base.RAW[editor.process.pid], path, request[0], request[1], request[2],
                             GLib.VariantType(request[3]), Gio.DBusCallFlags.NONE, int(WAIT * 1000), None,
                             answered(path))
    check(pump(WAIT, lambda: len(answers) == 3), "the two presses were not answered")
    check(answers[help_button] is True, "Help answered %s" % answers[help_button])
    check(pump(WAIT, lambda: len(base.raw_views(editor)) == 2), "Help opened no alert")
    pump(1.0)
    if answers[bypass] is True:
        check(pump(WAIT, lambda: editor.value(base.GLOBAL_BYPASS[1]) == 1.0 - before),
              "the bypass answered done and left its parameter")
    else:
        check("AccessDenied" in answers[bypass], "the bypass answered %s" % answers[bypass])
        check(editor.value(base.GLOBAL_BYPASS[1]) == before, "the refused bypass changed its parameter")
    acted = editor.value(base.GLOBAL_BYPASS[1])
    answer_alert(editor)
    pump(1.0)
    check(editor.value(base.GLOBAL_BYPASS[1]) == acted, "the bypass changed once the alert was answered")
    print("Help and the bypass at once: %s" % [answers[help_button], answers[bypass]])


def main():
    base.set_accessibility(True)
    editor, frame = start()
    try:
        refused_sets(editor, frame)
        back_to_back(editor, frame)
        plain_sliders(editor, frame)
        closed_window(editor, frame)
        check(editor.process.poll() is None, "the editor ended")
    finally:
        editor.stop()


if __name__ == "__main__":
    main()
    print("Refused calls leave the client alive and the editor as it was, and every change leaves its undo step")
