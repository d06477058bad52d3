"""The keys typed into the editor, as a screen reader hears them: a keystroke
listener registered with the registry as Orca registers its own (every
modifier combination, presses and releases, synchronous and preemptive)
hears every press and release, with its keysym, code and text, before the
editor acts on it; a key it consumes never reaches the editor, one it lets
go does. Run by editor-atspi.sh (mode "keys") inside a session bus of its
own, with a virtual X server and a private home.
    editor-atspi-keys.py SCRALL_HOST keys
"""
import os
import runpy
import types

import pyatspi

# The main check's helpers, run from its source (no compiled copy is left).
base = types.SimpleNamespace(**runpy.run_path(os.path.join(os.path.dirname(os.path.abspath(__file__)), "editor-atspi.py")))
check, pump, named, same, WAIT = base.check, base.pump, base.named, base.same, base.WAIT

TAB, SHIFT_L, SHIFT_R, LETTER_A = 0xFF09, 0xFFE1, 0xFFE2, 0x61


class Listener:
    """What the registry hands on: each key with the focus as the client
    knew it then; the keys named in `consume` are kept from the editor."""

    def __init__(self, events):
        self.events = events
        self.heard = []
        self.consume = set()
        pyatspi.Registry.registerKeystrokeListener(self.on_key, mask=pyatspi.allModifiers(),
                                                   kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT),
                                                   synchronous=True, preemptive=True)

    def focus(self):
        sources = [e.source for e in self.events if e.type.startswith("focus")]
        return sources[-1] if sources else None

    def on_key(self, event):
        self.heard.append(types.SimpleNamespace(pressed=event.type == pyatspi.KEY_PRESSED_EVENT, keysym=event.id,
                                                code=event.hw_code, mods=event.modifiers, text=event.event_string, is_text=event.is_text,
                                                focus=self.focus()))
        return event.id in self.consume

    def wait_for(self, keysym, pressed, since):
        """The record of that key, heard after the first `since` records."""
        def find():
            return [h for h in self.heard[since:] if h.keysym == keysym and h.pressed == pressed]
        check(pump(WAIT, lambda: find()), "the listener never heard the %s of key 0x%x (heard %s)" % (
            "press" if pressed else "release", keysym, [(h.keysym, h.pressed) for h in self.heard]))
        return find()[0]


class Keyboard:
    def __init__(self, listener):
        self.pointer = base.Pointer()
        self.listener = listener

    def code(self, keysym):
        code = self.pointer.x11.XKeysymToKeycode(self.pointer.display, keysym)
        check(code != 0, "the server has no key for keysym 0x%x" % keysym)
        return code

    def type(self, *keysyms):
        """Presses the keys in order, then lets go of them in reverse: one
        batch, with no round trip between, as a fast typist's chord."""
        for keysym in keysyms:
            self.pointer.xtst.XTestFakeKeyEvent(self.pointer.display, self.code(keysym), 1, 0)
        for keysym in reversed(keysyms):
            self.pointer.xtst.XTestFakeKeyEvent(self.pointer.display, self.code(keysym), 0, 0)
        self.pointer.x11.XFlush(self.pointer.display)

    def settle(self):
        """The focus once every key typed so far has been acted on: the
        editor hands a key to the registry only after those before it, so
        when the listener hears Shift_R the focus they moved was told."""
        since = len(self.listener.heard)
        self.type(SHIFT_R)
        return self.listener.wait_for(SHIFT_R, True, since).focus


def main():
    base.set_accessibility(True)
    events = []
    pyatspi.Registry.registerEventListener(events.append, "focus:")
    listener = Listener(events)
    editor = base.Editor(300)
    try:
        app = base.find_application(WAIT)
        check(app is not None, "no application named Scrall on the desktop")
        frame = app.getChildAtIndex(0)
        check(pump(WAIT, lambda: editor.value(base.STAGE_BYPASS[1]) is not None), "the host printed no parameters")
        close = named(frame, "Close", pyatspi.ROLE_PUSH_BUTTON)
        if close is not None:
            close.queryAction().doAction(0)
            check(pump(WAIT, lambda: named(frame, "Preset Manager") is None), "the preset window stayed")
        keys = Keyboard(listener)
        x, y, w, h = base.extents(frame)
        keys.pointer.move(x + w // 2, y + h // 2)
        pump(0.5)

        # The first Tab may only show where the focus is.
        start = None
        for _ in range(3):
            keys.type(TAB)
            start = keys.settle()
            if start is not None:
                break
        check(start is not None, "Tab never moved the focus in the editor")

        # A Tab let go moves the focus; the listener hears it first.
        since = len(listener.heard)
        keys.type(TAB)
        after_tab = keys.settle()
        check(after_tab is not None and not same(after_tab, start), "Tab left the focus on %s" % start.name)
        press = listener.wait_for(TAB, True, since)
        release = listener.wait_for(TAB, False, since)
        check(same(press.focus, start), "the listener heard Tab after the editor had moved the focus")
        code = keys.code(TAB)
        for heard in (press, release):
            check((heard.code, heard.text, heard.is_text) == (code, "Tab", False),
                  "Tab was heard as code %d, text %r, is_text %s" % (heard.code, heard.text, heard.is_text))
        # Shift+Tab goes back, Shift heard with it.
        since = len(listener.heard)
        keys.type(SHIFT_L, TAB)
        check(same(keys.settle(), start), "Shift+Tab did not go back to %s" % start.name)
        order = [(h.code, h.pressed) for h in listener.heard[since:]][:4]
        shift = keys.code(SHIFT_L)
        check(order == [(shift, True), (code, True), (code, False), (shift, False)], "Shift+Tab was heard as %s" % order)
        check(listener.heard[since + 1].mods & 1, "Tab with Shift held was heard without Shift")

        # A Tab the listener consumes does not reach the editor: the Tab
        # after it moves the focus one step, to where one Tab went before.
        listener.consume = {TAB}
        since = len(listener.heard)
        keys.type(TAB)
        listener.wait_for(TAB, False, since)
        listener.consume = set()
        keys.type(TAB)
        moved = keys.settle()
        check(same(moved, after_tab), "after a consumed Tab and one let go the focus is on %s, not %s" % (
            moved.name if moved is not None else None, after_tab.name))

        # A letter: its text, and kept from the editor.
        listener.consume = {LETTER_A}
        since = len(listener.heard)
        keys.type(LETTER_A)
        letter = listener.wait_for(LETTER_A, False, since)
        check((letter.text, letter.is_text, letter.code) == ("a", True, keys.code(LETTER_A)),
              "a was heard as %r, is_text %s, code %d" % (letter.text, letter.is_text, letter.code))
        check(same(keys.settle(), after_tab), "a consumed letter moved the focus")
        check(editor.process.poll() is None, "the editor ended")
        print("Heard %d key events" % len(listener.heard))
    finally:
        editor.stop()


if __name__ == "__main__":
    main()
    print("Every key typed into the editor reaches the registry's listener first, and a consumed one goes no further")
