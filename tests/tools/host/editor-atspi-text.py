"""The editor's texts as a screen reader reads them: every label, entry and
combo box of the main window answers each Text call a reader's review
makes, bad offsets too; the open inline field tells its selection, its text
at the caret, and each typed key as text-changed and caret-moved events,
and its characters' boxes lie where it draws them, scrolled to the caret; a
combo box's text is its choice, read on focus, and a change of it is
announced, also as the selection of its children, one per choice, the
chosen one at its place; every child a client holds answers or was told gone, whatever
changes the choice; a value changed by keys is told as GTK tells it. Run
by editor-atspi.sh (mode "text") inside a session bus of its
own, with a virtual X server and a private home.
    editor-atspi-text.py SCRALL_HOST text
"""
import os
import runpy
import types

import pyatspi
from gi.repository import Gio, GLib

base = types.SimpleNamespace(**runpy.run_path(os.path.join(os.path.dirname(os.path.abspath(__file__)), "editor-atspi.py")))
modal = types.SimpleNamespace(**runpy.run_path(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                            "editor-atspi-modal.py")))
check, fail, pump, named, descendants, WAIT = base.check, base.fail, base.pump, base.named, base.descendants, base.WAIT

INT32_MAX = 2**31 - 1
INT32_MIN = -2**31
BOUNDARIES = [pyatspi.TEXT_BOUNDARY_CHAR, pyatspi.TEXT_BOUNDARY_WORD_START, pyatspi.TEXT_BOUNDARY_WORD_END,
              pyatspi.TEXT_BOUNDARY_SENTENCE_START, pyatspi.TEXT_BOUNDARY_SENTENCE_END,
              pyatspi.TEXT_BOUNDARY_LINE_START, pyatspi.TEXT_BOUNDARY_LINE_END]
GRANULARITIES = [pyatspi.TEXT_GRANULARITY_CHAR, pyatspi.TEXT_GRANULARITY_WORD, pyatspi.TEXT_GRANULARITY_SENTENCE,
                 pyatspi.TEXT_GRANULARITY_LINE, pyatspi.TEXT_GRANULARITY_PARAGRAPH]


def inside(box, outer):
    x, y, w, h = box
    ox, oy, ow, oh = outer
    return w >= 0 and h >= 0 and ox <= x and x + w <= ox + ow and oy <= y and y + h <= oy + oh


def reviewed(editor, accessible):
    """Every call a review of the object makes, each answered and each
    answer within the text and the object's rectangle; what it read."""
    what = "%s %r" % (accessible.getRoleName(), accessible.name)
    text = accessible.queryText()
    count = text.characterCount
    whole = text.getText(0, -1)
    check(len(whole) == count, "%s: %d characters, reads %r" % (what, count, whole))
    outer = base.extents(accessible)
    box = text.getRangeExtents(0, count, pyatspi.DESKTOP_COORDS)
    check(inside(box, outer), "%s: its text lies at %s, outside %s" % (what, box, outer))
    # The review's binary search asks one character past the end, too.
    for start, end in [(count // 2, count // 2 + 1), (count, count + 1), (-1, 1), (INT32_MIN, INT32_MAX)]:
        check(inside(text.getRangeExtents(start, end, pyatspi.DESKTOP_COORDS), outer),
              "%s: the range %d..%d lies outside it" % (what, start, end))
    line = text.getTextAtOffset(0, pyatspi.TEXT_BOUNDARY_LINE_START)
    check(tuple(line) == (whole, 0, count), "%s: its line reads %s" % (what, line))
    for offset in sorted({0, count // 2, count, -1, count + 1, INT32_MAX, INT32_MIN}):
        for boundary in BOUNDARIES:
            for get in (text.getTextBeforeOffset, text.getTextAtOffset, text.getTextAfterOffset):
                string, start, end = get(offset, boundary)
                check(0 <= start <= end <= count and string == whole[start:end],
                      "%s: %s(%d, %s) gives %r %d..%d" % (what, get.__name__, offset, boundary, string, start, end))
        for granularity in GRANULARITIES:
            string, start, end = text.getStringAtOffset(offset, granularity)
            check(0 <= start <= end <= count and string == whole[start:end],
                  "%s: getStringAtOffset(%d, %s) gives %r %d..%d" % (what, offset, granularity, string, start, end))
        check(inside(text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS), outer),
              "%s: character %d lies outside it" % (what, offset))
        check(isinstance(text.getCharacterAtOffset(offset), int), "%s: no character at %d" % (what, offset))
    if count:
        x, y, w, h = text.getCharacterExtents(count - 1, pyatspi.DESKTOP_COORDS)
        at = text.getOffsetAtPoint(x + w // 2, y + h // 2, pyatspi.DESKTOP_COORDS)
        check(at == count - 1, "%s: the last character's middle is at offset %d" % (what, at))
        words = text.getStringAtOffset(count, pyatspi.TEXT_GRANULARITY_WORD)
        check(words[0].strip() == "" or whole.endswith(words[0]) or words[0] in whole,
              "%s: the word at the end reads %r" % (what, words[0]))
        # Sent as is: libatspi's binding reads no array from the answer.
        (ranges,) = base.raw(editor, accessible.path, "org.a11y.atspi.Text", "GetBoundedRanges",
                             GLib.Variant("(iiiiuuu)", (*outer, pyatspi.DESKTOP_COORDS, 0, 0)), "(a(iisv))")
        check([r[:3] for r in ranges] == [(0, count, whole)], "%s: its rectangle bounds %s" % (what, ranges))
        far = base.raw(editor, accessible.path, "org.a11y.atspi.Text", "GetBoundedRanges",
                       GLib.Variant("(iiiiuuu)", (INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 0, 0, 0)), "(a(iisv))")
        check(far == ([],), "%s: a rectangle far away bounds %s" % (what, far))
    check(text.getOffsetAtPoint(INT32_MAX, INT32_MIN, pyatspi.DESKTOP_COORDS) == -1,
          "%s: a point far away lies on a character" % what)
    check(0 <= text.caretOffset <= count, "%s: its caret is at %d" % (what, text.caretOffset))
    selections = text.getNSelections()
    for index in (-1, selections, INT32_MAX):
        start, end = text.getSelection(index)
        check(start == end, "%s: selection %d is %d..%d" % (what, index, start, end))
    text.getDefaultAttributes()
    text.getDefaultAttributeSet()
    text.getAttributeRun(0, True)
    text.getAttributes(count + 5)
    text.getAttributeValue(0, "weight")
    check(not text.setCaretOffset(0) and not text.addSelection(0, count) and not text.removeSelection(0)
          and not text.setSelection(0, 0, count), "%s: a client moved the user's caret or selection" % what)
    check(not text.scrollSubstringTo(0, count, 0) and not text.scrollSubstringToPoint(0, count, 0, 5, 5),
          "%s: a client scrolled its text" % what)
    return whole


def every_text_of_the_main_window(editor, frame):
    """Every object of every panel that has a Text interface (a label, an
    entry, a combo box) answers the review."""
    reviewed_count = 0
    for panel in base.NAV_PANELS:
        modal.show(frame, panel)
        texts = [a for a in descendants(frame) if "Text" in pyatspi.listInterfaces(a)]
        check(any(a.getRole() == pyatspi.ROLE_LABEL for a in texts) or panel != "SCRALL",
              "the %s panel shows no label" % panel)
        for accessible in texts:
            reviewed(editor, accessible)
        reviewed_count += len(texts)
    print("Reviewed %d texts of the main window" % reviewed_count)


def events_of(events, kind, source):
    return [(e.detail1, e.detail2, e.any_data) for e in events if e.type == kind and modal.same_object(e.source, source)]


def open_field(app, frame, pointer):
    """The inline field of the feedback readout, opened by a double-click."""
    modal.show(frame, "DLY")
    x, y, _, _ = base.extents(frame)
    pointer.move(x + modal.FEEDBACK_READOUT[0], y + modal.FEEDBACK_READOUT[1])
    pump(0.2)
    for _ in range(2):
        pointer.button(True)
        pointer.button(False)
    check(pump(WAIT, lambda: app.childCount == 2), "the double-click opened no field")
    window = modal.frames(app)[1]
    check(pump(WAIT, lambda: modal.of_role(window, pyatspi.ROLE_TEXT)), "the field's window holds no text")
    (field,) = modal.of_role(window, pyatspi.ROLE_TEXT)
    check(pump(WAIT, lambda: modal.focused(field)), "the field is not focused")
    return field


def the_field_as_typed(editor, app, frame, events):
    """The field opens with its value selected; each key is told as what
    went, what came and where the caret is."""
    pointer = base.Pointer()
    field = open_field(app, frame, pointer)
    text = field.queryText()
    shown = reviewed(editor, field)
    count = len(shown)
    check(count > 0, "the field opened empty")
    check(text.getNSelections() == 1 and tuple(text.getSelection(0)) == (0, count),
          "the field's %r opened with %d selections, the first %s" % (shown, text.getNSelections(),
                                                                      tuple(text.getSelection(0))))
    caret = text.caretOffset
    check(caret == count, "the field's caret is at %d of %d" % (caret, count))
    check(tuple(text.getTextAtOffset(caret, pyatspi.TEXT_BOUNDARY_LINE_START)) == (shown, 0, count),
          "the line at the caret reads %s" % (text.getTextAtOffset(caret, pyatspi.TEXT_BOUNDARY_LINE_START),))
    word = text.getStringAtOffset(caret, pyatspi.TEXT_GRANULARITY_WORD)
    check(word[0] != "" and shown[word[1]:word[2]] == word[0] and word[2] <= count,
          "the word at the caret reads %s" % (word,))

    del events[:]
    pointer.key(ord("3"))
    check(pump(WAIT, lambda: events_of(events, "object:text-caret-moved", field)),
          "typing 3 moved no caret: %s" % [(e.type, e.detail1, e.any_data) for e in events])
    check(events_of(events, "object:text-changed:delete", field) == [(0, count, shown)],
          "typing over the selection deleted %s" % events_of(events, "object:text-changed:delete", field))
    check(events_of(events, "object:text-changed:insert", field) == [(0, 1, "3")],
          "typing 3 inserted %s" % events_of(events, "object:text-changed:insert", field))
    check([d1 for d1, _, _ in events_of(events, "object:text-caret-moved", field)] == [1],
          "the caret moved to %s" % events_of(events, "object:text-caret-moved", field))
    check(events_of(events, "object:text-selection-changed", field), "the selection's end was not told")
    check(text.getNSelections() == 0 and text.caretOffset == 1, "after 3 the field has %d selections, caret %d" % (
        text.getNSelections(), text.caretOffset))

    for keysym, kind, expected, caret in [(ord("5"), "insert", (1, 1, "5"), 2), (0xFF08, "delete", (1, 1, "5"), 1)]:
        del events[:]
        pointer.key(keysym)
        check(pump(WAIT, lambda: events_of(events, "object:text-caret-moved", field)),
              "key %#x moved no caret" % keysym)
        check(events_of(events, "object:text-changed:" + kind, field) == [expected],
              "key %#x told %s" % (keysym, [(e.type, e.detail1, e.detail2, e.any_data) for e in events]))
        check([d1 for d1, _, _ in events_of(events, "object:text-caret-moved", field)] == [caret],
              "key %#x moved the caret to %s" % (keysym, events_of(events, "object:text-caret-moved", field)))
    check(text.getText(0, -1) == "3", "the field reads %r" % text.getText(0, -1))
    pointer.key(0xFF1B)  # Escape
    check(pump(WAIT, lambda: app.childCount == 1), "Escape left the field open")
    print("The field read %r and told each key" % shown)


LONG_TEXT = "1234567890" * 2 + "12"
HOME, END, ESCAPE = 0xFF50, 0xFF57, 0xFF1B


def middle(box):
    x, y, w, h = box
    return x + w // 2, y + h // 2


def the_fields_character_boxes(app, frame):
    """Over a text longer than the field, each character's box is where the
    field draws it, scrolled to the caret: side by side, a point at a box's
    middle finds its character, those scrolled out lie outside the field
    and are found at no point, and a drag over the boxes of some characters
    selects exactly those."""
    pointer = base.Pointer()
    field = open_field(app, frame, pointer)
    text = field.queryText()
    for c in LONG_TEXT:
        pointer.key(ord(c))
    check(pump(WAIT, lambda: text.getText(0, -1) == LONG_TEXT), "the field reads %r" % text.getText(0, -1))
    outer = base.extents(field)
    count = len(LONG_TEXT)

    def boxes():
        return [tuple(text.getCharacterExtents(i, pyatspi.DESKTOP_COORDS)) for i in range(count)]

    def shown(all_boxes):
        """The characters inside the field; each box where the one before
        it ends, and each found at its middle when shown, at none when not."""
        for i, box in enumerate(all_boxes):
            check(box[2] > 0, "character %d is %d wide" % (i, box[2]))
            check(i == 0 or box[0] == all_boxes[i - 1][0] + all_boxes[i - 1][2],
                  "character %d starts at %d, after %s" % (i, box[0], all_boxes[i - 1]))
        inner = [i for i, box in enumerate(all_boxes) if inside(box, outer)]
        for i, box in enumerate(all_boxes):
            at = text.getOffsetAtPoint(*middle(box), pyatspi.DESKTOP_COORDS)
            expected = i if outer[0] <= middle(box)[0] < outer[0] + outer[2] else -1
            check(at == expected, "at the middle of character %d %s: offset %d" % (i, box, at))
        return inner

    # The caret at the end: the text's start is scrolled out to the left.
    at_end = shown(boxes())
    check(at_end and at_end[-1] == count - 1 and at_end[0] > 0,
          "at the end the field %s shows characters %s" % (outer, at_end))
    check(boxes()[0][0] + boxes()[0][2] <= outer[0], "character 0 lies at %s in %s" % (boxes()[0], outer))
    pointer.key(HOME)
    check(pump(WAIT, lambda: text.caretOffset == 0), "Home left the caret at %d" % text.caretOffset)
    at_home = shown(boxes())
    check(at_home and at_home[0] == 0 and at_home[-1] < count - 1,
          "at the start the field %s shows characters %s" % (outer, at_home))
    check(len(at_home) >= 4, "the field shows only characters %s" % at_home)
    # From inside the first box of the drag to inside its last.
    first, last = at_home[1], at_home[-2]
    all_boxes = boxes()
    start, end = all_boxes[first], all_boxes[last]
    pointer.move(start[0] + 1, start[1] + start[3] // 2)
    pump(0.2)
    pointer.button(True)
    pointer.move(end[0] + end[2] - 2, end[1] + end[3] // 2)
    pump(0.2)
    pointer.button(False)
    check(pump(WAIT, lambda: tuple(text.getSelection(0)) == (first, last + 1)),
          "a drag over characters %d..%d selected %s" % (first, last, tuple(text.getSelection(0))))
    pointer.key(ESCAPE)
    check(pump(WAIT, lambda: app.childCount == 1), "Escape left the field open")
    print("The field's boxes lie under characters %s at the end, %s at the start; a drag over %d..%d selected them" %
          (at_end, at_home, first, last))


def chosen_child(combo, names):
    """The combo box's selected child, checked against its children: one
    per choice, the chosen one at its place among them."""
    selection = combo.querySelection()
    check(combo.childCount == len(names) and selection.nSelectedChildren == 1,
          "the combo box of %d choices holds %d children, %d selected" % (len(names), combo.childCount,
                                                                          selection.nSelectedChildren))
    child = selection.getSelectedChild(0)
    check(child is not None and child.name in names, "the combo box's selected child is %s" % child)
    index = names.index(child.name)
    check(modal.same_object(child, combo.getChildAtIndex(index)) and selection.isChildSelected(index),
          "the combo box's selected child %s is not its child %d" % (child.name, index))
    check(child.getRole() == pyatspi.ROLE_MENU_ITEM and child.getIndexInParent() == index
          and modal.same_object(child.parent, combo), "the choice is a %s at %d" % (child.getRoleName(),
                                                                                    child.getIndexInParent()))
    return child


def the_choice_as_selected(editor, combo, names, events, pointer):
    """The choice is the combo box's selected child: a client reads it and
    cannot change it through the selection; a key that changes the choice
    while the list is closed signals the selection's change, and the child a
    client held still answers, no longer selected."""
    selection = combo.querySelection()
    choice = combo.queryText().getText(0, -1)
    check(chosen_child(combo, names).name == choice, "the selected child reads %r, the combo box %r" % (
        chosen_child(combo, names).name, choice))
    for index in (-1, 1, INT32_MAX, INT32_MIN):
        check(selection.getSelectedChild(index) is None,
              "the combo box's selected child %d is %s" % (index, selection.getSelectedChild(index)))
    for index in (-1, len(names), INT32_MAX, INT32_MIN):
        check(not selection.isChildSelected(index), "the combo box's child %d is selected" % index)
    for refused in (lambda: selection.selectChild(0), lambda: selection.deselectSelectedChild(0),
                    lambda: selection.deselectChild(0), lambda: selection.selectChild(INT32_MAX),
                    selection.selectAll, selection.clearSelection):
        check(not refused(), "a client changed the combo box's selection")
    for member, args in [("SelectChild", GLib.Variant("(s)", ("0",))), ("GetSelectedChild", None),
                         ("IsChildSelected", GLib.Variant("(u)", (0,)))]:
        try:
            base.raw(editor, combo.path, "org.a11y.atspi.Selection", member, args)
            check(False, "Selection.%s with arguments of other types was answered" % member)
        except GLib.Error as error:
            check("InvalidArgs" in error.message, "Selection.%s failed with %s" % (member, error.message))
    pump(0.5)
    check(combo.queryText().getText(0, -1) == choice and chosen_child(combo, names).name == choice,
          "the refused calls left the choice %r" % combo.queryText().getText(0, -1))

    held = chosen_child(combo, names)
    x, y, w, h = base.extents(combo)
    pointer.move(x + w // 2, y + h // 2)
    pump(0.2)
    following = names[(names.index(choice) + 1) % len(names)]
    del events[:]
    pointer.key(0xFF54)  # Down
    check(pump(WAIT, lambda: [e for e in events if e.type == "object:selection-changed"]),
          "the choice %s told no selection change: %s" % (following, [(e.type, e.source.name) for e in events]))
    told = [e.type for e in events if modal.same_object(e.source, combo) and e.type.startswith(
        ("object:children-changed", "object:selection-changed"))]
    check(told == ["object:selection-changed"], "the choice %s was told as %s" % (following, told))
    check(chosen_child(combo, names).name == following and combo.queryText().getText(0, -1) == following,
          "after Down the selected child reads %r, the combo box %r" % (chosen_child(combo, names).name,
                                                                         combo.queryText().getText(0, -1)))
    check(held.name == choice and held.getIndexInParent() == names.index(choice)
          and not held.getState().contains(pyatspi.STATE_SELECTED),
          "the choice held before Down reads %r at %d" % (held.name, held.getIndexInParent()))
    return following


def the_combo_boxs_choice(editor, app, frame, events):
    """Focused, the combo box's text is its choice; a choice made in its
    list is told as its text's change and its value's."""
    modal.show(frame, "SCRALL")
    combo = named(frame, "Curve Shape", pyatspi.ROLE_COMBO_BOX)
    check(combo is not None, "no Curve Shape combo box")
    check("Text" in pyatspi.listInterfaces(combo), "the combo box has no text")
    del events[:]
    check(combo.queryComponent().grabFocus(), "the combo box took no focus")
    check(pump(WAIT, lambda: any(modal.same_object(s, combo) for s in modal.focus_sources(events))),
          "no focus event announced the combo box")
    choice = combo.queryText().getText(0, -1)
    check(choice not in ("", "No selection") and combo.queryText().characterCount == len(choice),
          "the combo box reads %r" % choice)
    reviewed(editor, combo)

    combo.queryAction().doAction(0)
    check(pump(WAIT, lambda: app.childCount == 2), "pressing the combo box opened no list")
    window = modal.frames(app)[1]
    check(pump(WAIT, lambda: len(modal.of_role(window, pyatspi.ROLE_MENU_ITEM)) >= 2), "the list shows no rows")
    rows = modal.of_role(window, pyatspi.ROLE_MENU_ITEM)
    check(pump(WAIT, lambda: [r.name for r in rows if modal.focused(r)] == [choice]),
          "the list is on %s, the combo box reads %r" % ([r.name for r in rows if modal.focused(r)], choice))
    names = [r.name for r in rows]
    other = [r for r in rows if r.name != choice][0]
    chosen = other.name
    del events[:]
    other.queryAction().doAction(0)
    check(pump(WAIT, lambda: app.childCount == 1), "choosing %s left the list open" % chosen)
    check(pump(WAIT, lambda: events_of(events, "object:text-changed:insert", combo)),
          "choosing %s told no text change: %s" % (chosen, [(e.type, e.source.name) for e in events]))
    # What went and what came, applied to the old choice, make the new one.
    told = choice
    for kind in ("delete", "insert"):
        for start, length, string in events_of(events, "object:text-changed:" + kind, combo):
            check(len(string) == length, "a %s of %d characters told %r" % (kind, length, string))
            told = told[:start] + told[start + length:] if kind == "delete" else told[:start] + string + told[start:]
    check(told == chosen, "from %r to %r the combo box told a change to %r" % (choice, chosen, told))
    check(combo.queryText().getText(0, -1) == chosen, "the combo box reads %r after choosing %s" % (
        combo.queryText().getText(0, -1), chosen))
    check(any(e.type == "object:property-change:accessible-value" and modal.same_object(e.source, combo)
              and e.any_data == chosen for e in events), "the combo box's value change was not told")
    following = the_choice_as_selected(editor, combo, names, events, base.Pointer())
    print("The combo box read %r, then %r, then %r" % (choice, chosen, following))


# Value controls of each kind, the panel that shows them and the keys that
# change them: a slider group, a scrub text, a thumb wheel's scrub text.
KEYED_VALUES = [("SCRALL", "Tension Scale", [0xFF53, 0xFF53, 0xFF52]),  # Right, Right, Up
                ("DYN", "Comp Attack", [0xFF52]), ("DYN", "Ratio", [0xFF52]),
                ("DLY", "FBACK", [0xFF52]), ("DLY", "WIDTH", [0xFF52])]


def values_told(editor, frame, events):
    """A value control changed by keys tells each new value as GTK's scale
    does: an accessible-value change from the control, which then reads
    the new value."""
    pointer = base.Pointer()
    for panel, name, keys in KEYED_VALUES:
        modal.show(frame, panel)
        control = named(frame, name, pyatspi.ROLE_SLIDER)
        check(control is not None, "no slider %s on %s: %s" % (name, panel, sorted(
            c.name for c in modal.of_role(frame, pyatspi.ROLE_SLIDER))))
        # Focused as a user focuses it: by Tab.
        x, y, w, h = base.extents(control)
        pointer.move(x + w // 2, y + h // 2)
        pump(0.2)
        for _ in range(80):
            if modal.focused(control):
                break
            del events[:]
            pointer.key(0xFF09)  # Tab
            pump(3.0, lambda: modal.focus_sources(events))
        check(modal.focused(control), "Tab never focused %s" % name)
        value = control.queryValue()
        for key in keys:
            before = value.currentValue
            del events[:]
            pointer.key(key)

            def told():
                return [e for e in events if e.type == "object:property-change:accessible-value"
                        and modal.same_object(e.source, control)]
            # The value changes before it is told; the event carries none.
            check(pump(WAIT, lambda: value.currentValue != before), "key %#x left %s at %g" % (key, name, before))
            check(pump(WAIT, told), "key %#x took %s from %g to %g untold" % (key, name, before, value.currentValue))
        print("%s told each value by keys, last %g" % (name, value.currentValue))


def undo(frame):
    """One step back, as a click on the history's step before the last."""
    base.history_steps(frame)
    history = named(frame, "HistoryWindow")
    steps = [c for c in descendants(history) if c.getRole() == pyatspi.ROLE_LIST_ITEM]
    check(len(steps) >= 2, "the history holds %s" % [c.name for c in steps])
    steps[-2].queryAction().doAction(0)


def every_choice_held(editor, frame, events):
    """Every child of Curve Shape a client got answers as the choice it is,
    or was told gone, whatever changes the choice: a key, or an undo (which
    sets the parameter as a preset or automation does). Each change is told
    as the value's and the selection's, and the chosen child stands at its
    item's place among all the choices."""
    modal.show(frame, "SCRALL")
    combo = named(frame, "Curve Shape", pyatspi.ROLE_COMBO_BOX)
    check(combo is not None, "no Curve Shape combo box")
    names = [combo.getChildAtIndex(i).name for i in range(combo.childCount)]
    check(len(names) >= 3 and len(set(names)) == len(names), "Curve Shape's children are %s" % names)
    removed = set()
    base.raw(editor, combo.path, "org.a11y.atspi.Accessible", "GetRole", reply="(u)")
    subscription = base.RAW["bus"].signal_subscribe(
        base.RAW[editor.process.pid], "org.a11y.atspi.Cache", "RemoveAccessible", None, None,
        Gio.DBusSignalFlags.NONE, lambda _b, _s, _p, _i, _m, args: removed.add(args.unpack()[0][1]))
    held = {}

    def hold():
        for i in range(combo.childCount):
            child = combo.getChildAtIndex(i)
            held[child.path] = child.name
        chosen = chosen_child(combo, names)
        held[chosen.path] = chosen.name

    def answered(path):
        try:
            return base.raw(editor, path, "org.freedesktop.DBus.Properties", "Get", GLib.Variant(
                "(ss)", ("org.a11y.atspi.Accessible", "Name")), "(v)")[0]
        except GLib.Error as error:
            check("UnknownObject" in error.message, "%s failed with %s" % (path, error.message))
            return None

    try:
        pointer = base.Pointer()

        def key(keysym):
            check(combo.queryComponent().grabFocus(), "Curve Shape took no focus")
            check(pump(WAIT, lambda: modal.focused(combo)), "Curve Shape is not focused")
            x, y, w, h = base.extents(combo)
            pointer.move(x + w // 2, y + h // 2)
            pump(0.2)
            return lambda: pointer.key(keysym)

        hold()
        for what, change in (("Down", key(0xFF54)), ("undo", lambda: undo(frame)), ("Up", None),
                             ("undo", lambda: undo(frame))):
            change = change or key(0xFF52)
            before = combo.queryText().getText(0, -1)
            del events[:]
            change()

            def told():
                return [e.any_data for e in events if e.type == "object:property-change:accessible-value"
                        and modal.same_object(e.source, combo)]
            if not pump(WAIT, lambda: told() and any(e.type == "object:selection-changed" and
                                                     modal.same_object(e.source, combo) for e in events)):
                fail("%s on %r told %s" % (what, before, [e.type for e in events]))
            pump(0.5)
            now = combo.queryText().getText(0, -1)
            check(now != before and told()[-1] == now, "%s took %r to %r, told %s" % (what, before, now, told()))
            check(chosen_child(combo, names).name == now, "after %s the chosen child is not %r" % (what, now))
            for path, name in held.items():
                check(path in removed or answered(path) == name,
                      "after %s the child %s held as %r answers %r, untold" % (what, path, name, answered(path)))
            hold()
            print("%s: Curve Shape went from %r to %r, %d of %d" % (what, before, now, names.index(now) + 1,
                                                                      len(names)))
        # The history keeps Tab to itself while it is open: shut again.
        named(frame, "History", pyatspi.ROLE_PUSH_BUTTON).queryAction().doAction(0)
        check(pump(WAIT, lambda: named(frame, "HistoryWindow") is None), "the history window stayed")
    finally:
        base.RAW["bus"].signal_unsubscribe(subscription)


def main():
    base.set_accessibility(True)
    events = []
    pyatspi.Registry.registerEventListener(events.append, "focus:", "object:state-changed:focused",
                                           "object:property-change:accessible-value", "object:text-changed",
                                           "object:text-caret-moved", "object:text-selection-changed",
                                           "object:selection-changed", "object:children-changed")
    editor, app, frame = modal.open_editor()
    try:
        every_text_of_the_main_window(editor, frame)
        the_field_as_typed(editor, app, frame, events)
        the_fields_character_boxes(app, frame)
        the_combo_boxs_choice(editor, app, frame, events)
        every_choice_held(editor, frame, events)
        values_told(editor, frame, events)
        check(editor.process.poll() is None, "the editor ended")
    finally:
        editor.stop()


if __name__ == "__main__":
    main()
    print("Every text is read whole, the field tells each key, and the combo box its choice")
