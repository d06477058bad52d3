"""What holds the editor's input, as a screen reader sees it: the help alert,
a value's inline field and a combo box's open list are in the tree with what
they show, each announced by a focus event as it opens, and operated through
the tree; none of them leaves the tree locked, and as each closes the focus
is told on the control that has it again. Run by editor-atspi.sh (mode
"modal") inside a session bus of its own, with a virtual X server and a
private home.
    editor-atspi-modal.py SCRALL_HOST modal
"""
import os
import runpy
import types

import pyatspi

# The main check's helpers, run from its source (no compiled copy is left).
base = types.SimpleNamespace(**runpy.run_path(os.path.join(os.path.dirname(os.path.abspath(__file__)), "editor-atspi.py")))
check, pump, named, descendants, WAIT = base.check, base.pump, base.named, base.descendants, base.WAIT

# The delay panel's feedback readout, in the editor's window: a double-click
# opens the inline field over it.
FEEDBACK_READOUT = (165, 425)
FEEDBACK = "Delay Feedback"


def focused(accessible):
    return accessible is not None and accessible.getState().contains(pyatspi.STATE_FOCUSED)


def frames(app):
    return [app.getChildAtIndex(i) for i in range(app.childCount)]


def focus_sources(events):
    return [e.source for e in events if e.type.startswith("focus")]


def same_object(a, b):
    return a is not None and b is not None and (a.name, a.getRole(), base.extents(a)) == (b.name, b.getRole(),
                                                                                          base.extents(b))


def of_role(accessible, role):
    return [c for c in descendants(accessible) if c.getRole() == role]


def open_editor():
    editor = base.Editor(300)
    app = base.find_application(WAIT)
    check(app is not None, "no application named Scrall on the desktop")
    frame = app.getChildAtIndex(0)
    check(base.pump(WAIT, lambda: editor.value(base.STAGE_BYPASS[1]) is not None), "the host printed no parameters")
    close = named(frame, "Close", pyatspi.ROLE_PUSH_BUTTON)
    if close is not None:
        close.queryAction().doAction(0)
        check(pump(WAIT, lambda: named(frame, "Preset Manager") is None), "the preset window stayed")
    return editor, app, frame


def show(frame, panel):
    named(frame, "Nav Button " + panel).queryAction().doAction(0)
    check(pump(WAIT, lambda: base.shown_panel(frame) == panel), "the %s panel was not shown" % panel)


def the_help_alert(editor, app, frame, events):
    """The alert that Help opens: role alert, its message a label, its OK
    button focused and announced; OK pressed through the tree answers it,
    and the editor acts again."""
    show(frame, "SCRALL")
    del events[:]
    named(frame, "Help", pyatspi.ROLE_PUSH_BUTTON).queryAction().doAction(0)
    check(pump(WAIT, lambda: app.childCount == 2), "Help opened no alert")
    window = frames(app)[1]
    check(pump(WAIT, lambda: of_role(window, pyatspi.ROLE_ALERT)), "the alert's window holds no alert")
    (alert,) = of_role(window, pyatspi.ROLE_ALERT)
    labels = of_role(alert, pyatspi.ROLE_LABEL)
    check(len(labels) == 1, "the alert shows %d labels" % len(labels))
    message = labels[0].queryText().getText(0, -1)
    check(len(message) > 20 and labels[0].name == message, "the alert's message reads %r" % message)
    buttons = of_role(alert, pyatspi.ROLE_PUSH_BUTTON)
    check([b.name for b in buttons] == ["OK"], "the alert's buttons are %s" % [b.name for b in buttons])
    ok = buttons[0]
    check(pump(WAIT, lambda: focused(ok)), "the alert's OK button is not focused")
    check(pump(WAIT, lambda: any(s.name == "OK" and s.getRole() == pyatspi.ROLE_PUSH_BUTTON
                                 for s in focus_sources(events))),
          "no focus event announced the alert, only %s" % [(e.type, e.source.name) for e in events])
    print("The help alert: %r" % message)

    ok.queryAction().doAction(0)
    check(pump(WAIT, lambda: app.childCount == 1), "pressing OK left the alert open")
    before = editor.value(base.STAGE_BYPASS[1])
    named(frame, base.STAGE_BYPASS[0]).queryAction().doAction(0)
    check(pump(WAIT, lambda: editor.value(base.STAGE_BYPASS[1]) == 1.0 - before), "after the alert the bypass is held")


def the_inline_field(editor, app, frame, events):
    """A double-click on a readout opens the field: a focused, editable text
    in a window of its own, announced, with the value and the caret as
    typed; Return sets the parameter."""
    show(frame, "DLY")
    x, y, _, _ = base.extents(frame)
    pointer = base.Pointer()
    pointer.move(x + FEEDBACK_READOUT[0], y + FEEDBACK_READOUT[1])
    pump(0.2)
    del events[:]
    for _ in range(2):
        pointer.button(True)
        pointer.button(False)
    check(pump(WAIT, lambda: app.childCount == 2), "the double-click opened no field")
    window = frames(app)[1]
    check(pump(WAIT, lambda: of_role(window, pyatspi.ROLE_TEXT)), "the field's window holds no text")
    (field,) = of_role(window, pyatspi.ROLE_TEXT)
    check(pump(WAIT, lambda: focused(field)), "the field is not focused")
    check(field.getState().contains(pyatspi.STATE_EDITABLE), "the field is not editable")
    check(pump(WAIT, lambda: any(s.getRole() == pyatspi.ROLE_TEXT for s in focus_sources(events))),
          "no focus event announced the field, only %s" % [(e.type, e.source.name) for e in events])
    shown = field.queryText().getText(0, -1)
    check(shown.strip() != "", "the field reads %r" % shown)
    for keysym in (ord("3"), ord("5")):
        pointer.key(keysym)
    check(pump(WAIT, lambda: field.queryText().getText(0, -1) == "35"),
          "typed 35, the field reads %r" % field.queryText().getText(0, -1))
    check(field.queryText().caretOffset == 2, "the caret is at %d" % field.queryText().caretOffset)
    pointer.key(0xFF0D)  # Return
    check(pump(WAIT, lambda: app.childCount == 1), "Return left the field open")
    check(pump(WAIT, lambda: editor.value(FEEDBACK) == 35.0),
          "the field set %s to %s" % (FEEDBACK, editor.value(FEEDBACK)))


def the_open_list(editor, app, frame, events):
    """A combo box pressed through the tree: its list opens in a window of
    its own, its rows menu items, the current one focused and announced,
    and the keys move the focus; a row pressed chooses it and closes the
    list; pressed again, the row of the choice closes it unchanged. The
    tree is never locked."""
    show(frame, "SCRALL")
    combos = [c for c in of_role(frame, pyatspi.ROLE_COMBO_BOX) if c.getState().contains(pyatspi.STATE_ENABLED)]
    check(combos, "no enabled combo box on the SCRALL panel")
    combo = combos[0]

    def open_list():
        del events[:]
        combo.queryAction().doAction(0)
        check(pump(WAIT, lambda: app.childCount == 2), "pressing %s opened no list" % combo.name)
        window = frames(app)[1]
        check(pump(WAIT, lambda: len(of_role(window, pyatspi.ROLE_MENU_ITEM)) >= 2), "the list shows no rows")
        rows = of_role(window, pyatspi.ROLE_MENU_ITEM)
        check(pump(WAIT, lambda: [r.name for r in rows if focused(r)] and any(
            s.getRole() == pyatspi.ROLE_MENU_ITEM for s in focus_sources(events))),
              "no row of %s is focused and announced: %s" % (combo.name, [(e.type, e.source.name) for e in events]))
        return rows

    rows = open_list()
    current = [r for r in rows if focused(r)]
    check(len(current) == 1, "%d rows are focused" % len(current))
    # The keys move the focus from row to row, each move announced.
    index = [r.name for r in rows].index(current[0].name)
    other = rows[(index + 1) % len(rows)]
    del events[:]
    base.Pointer().key(0xFF54)  # Down
    check(pump(WAIT, lambda: focused(other) and not focused(current[0]) and any(
        s.name == other.name and s.getRole() == pyatspi.ROLE_MENU_ITEM for s in focus_sources(events))),
          "Down did not move the focus to %s: %s" % (other.name, [(e.type, e.source.name) for e in events]))
    chosen = other.name
    del events[:]
    other.queryAction().doAction(0)
    check(pump(WAIT, lambda: app.childCount == 1), "choosing %s left the list open" % chosen)
    check(pump(WAIT, lambda: any(e.type.startswith("object:property-change:accessible-value") and
                                 same_object(e.source, combo) and e.any_data == chosen for e in events)),
          "choosing %s did not change %s: %s" % (chosen, combo.name, [(e.type, e.source.name) for e in events]))

    # Open again: the choice is the focused row; pressing it closes the list
    # and changes nothing.
    rows = open_list()
    current = [r for r in rows if focused(r)]
    check([r.name for r in current] == [chosen], "the list opened again is on %s" % [r.name for r in current])
    after = dict(editor.values)
    current[0].queryAction().doAction(0)
    check(pump(WAIT, lambda: app.childCount == 1), "pressing the chosen row left the list open")
    pump(1.0)
    check(dict(editor.values) == after, "pressing the chosen row changed %s" % {
        k: v for k, v in editor.values.items() if after.get(k) != v})
    show(frame, "DLY")


def in_frame(accessible, frame):
    while accessible is not None and accessible.getRole() != pyatspi.ROLE_FRAME:
        accessible = accessible.parent
    return same_object(accessible, frame)


def focus_back_after_each_close(editor, app, frame, events):
    """When the window that holds the focus goes (the inline field by Return
    and by Escape, an open list by Escape, the help alert by Return), a
    focus event names the control of the editor's window that has the
    focus again, as GTK names it: a reader is never left on an object that
    is gone."""
    pointer = base.Pointer()

    def focus_back(what, close, control=None):
        del events[:]
        close()
        check(pump(WAIT, lambda: app.childCount == 1), "%s left its window open" % what)
        check(pump(WAIT, lambda: [s for s in focus_sources(events) if in_frame(s, frame)]),
              "after %s no focus event named a control of the editor: %s" % (
                  what, [(e.type, e.source.name) for e in events]))
        source = [s for s in focus_sources(events) if in_frame(s, frame)][-1]
        check(focused(source), "after %s the focus event names %s, which is not focused" % (what, source.name))
        check(control is None or same_object(source, control),
              "after %s the focus event names %s, not %s" % (what, source.name, control and control.name))
        print("After %s the focus is told on %s" % (what, source.name))

    show(frame, "DLY")
    for keysym, what in ((0xFF0D, "the field's Return"), (0xFF1B, "the field's Escape")):
        x, y, _, _ = base.extents(frame)
        pointer.move(x + FEEDBACK_READOUT[0], y + FEEDBACK_READOUT[1])
        pump(0.2)
        for _ in range(2):
            pointer.button(True)
            pointer.button(False)
        check(pump(WAIT, lambda: app.childCount == 2), "the double-click opened no field")
        window = frames(app)[1]
        check(pump(WAIT, lambda: [f for f in of_role(window, pyatspi.ROLE_TEXT) if focused(f)]), "no focused field")
        focus_back(what, lambda: pointer.key(keysym))

    def opened_and_closed(what, open_window, role, keysym, control):
        open_window()
        check(pump(WAIT, lambda: app.childCount == 2), "no window opened before %s" % what)
        check(pump(WAIT, lambda: [o for o in of_role(frames(app)[1], role) if focused(o)]),
              "nothing is focused in the window of %s" % what)
        x, y, w, h = base.extents(frames(app)[1])
        pointer.move(x + w // 2, y + h // 2)
        pump(0.2)
        focus_back(what, lambda: pointer.key(keysym), control)

    show(frame, "SCRALL")
    combo = named(frame, "Curve Shape", pyatspi.ROLE_COMBO_BOX)
    check(combo is not None, "no Curve Shape combo box")
    check(combo.queryComponent().grabFocus() and pump(WAIT, lambda: focused(combo)), "Curve Shape took no focus")
    opened_and_closed("the list's Escape", lambda: combo.queryAction().doAction(0), pyatspi.ROLE_MENU_ITEM, 0xFF1B,
                      combo)
    check(pump(WAIT, lambda: focused(combo)), "Curve Shape lost the focus")
    # Pressed, Help takes the focus, and has it again once answered.
    help_button = named(frame, "Help", pyatspi.ROLE_PUSH_BUTTON)
    opened_and_closed("the alert's Return", lambda: help_button.queryAction().doAction(0), pyatspi.ROLE_PUSH_BUTTON,
                      0xFF0D, help_button)

def main():
    base.set_accessibility(True)
    events = []
    pyatspi.Registry.registerEventListener(events.append, "focus:", "object:state-changed:focused",
                                           "object:property-change:accessible-value")
    editor, app, frame = open_editor()
    try:
        the_help_alert(editor, app, frame, events)
        the_inline_field(editor, app, frame, events)
        the_open_list(editor, app, frame, events)
        focus_back_after_each_close(editor, app, frame, events)
        check(editor.process.poll() is None, "the editor ended")
    finally:
        editor.stop()


if __name__ == "__main__":
    main()
    print("The alert, the inline field and the open list are read and operated through the tree")
