"""Hostile bus traffic leaves the editor usable: clients that never read
their answers send calls on paths tens of thousands of characters long, a
flood from many clients that each stay within what one sender may have
waiting, and a burst of cache requests; meanwhile another client's call is
answered and a user's drag reaches its parameter at once. Run by
editor-atspi.sh inside a session bus of its own, with a virtual X server and
a private home.
    editor-atspi-traffic.py SCRALL_HOST
"""
import os
import runpy
import signal
import socket
import struct
import threading
import time
import types

from gi.repository import Gio, GLib

# The main check's client, for its editor, pointer and calls, run from its
# source (no compiled copy is left).
here = os.path.dirname(os.path.abspath(__file__))
atspi = types.SimpleNamespace(**runpy.run_path(os.path.join(here, "editor-atspi.py")))
check = atspi.check

# What "at once" means on a shared, loaded machine, three times as long
# under the sanitizers: the faults this guards against held the editor 10 s
# and 52 s.
PROMPT = 2.0
LONG_PATH = atspi.ROOT_PATH.rsplit("/", 1)[0] + "/a" * 32000
LONG_CALLS = 20
CACHE_CLIENTS = 3
CACHE_CALLS = 1000
# Together far more than the editor holds at once, each client under its own
# share; the fault this guards against kept a call behind them for seconds.
FLOOD_CLIENTS = 100
FLOOD_CALLS = 50
FLOOD_PROMPT = 0.5


def prompt(editor, bound=PROMPT):
    return bound * (3 if atspi.sanitized(editor.process.pid) else 1)


def padded(data, alignment):
    return data + b"\0" * (-len(data) % alignment)


def method_call(serial, destination, path, interface, member):
    """A method call without arguments, marshalled as the wire protocol has
    it (little-endian)."""
    fields = b""
    for code, signature, value in [(1, b"o", path), (2, b"s", interface), (3, b"s", member),
                                   (6, b"s", destination)]:
        text = value.encode()
        fields = padded(fields, 8) + struct.pack("<BB", code, 1) + signature + b"\0"
        fields = padded(fields, 4) + struct.pack("<I", len(text)) + text + b"\0"
    header = b"l\1\0\1" + struct.pack("<III", 0, serial, len(fields)) + fields
    return padded(header, 8)


class DeafClient:
    """A raw connection to the bus that sends and never reads: its answers
    pile up in the bus daemon."""

    def __init__(self, address):
        path = dict(kv.split("=", 1) for kv in address.split(":", 1)[1].split(","))
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.connect("\0" + path["abstract"] if "abstract" in path else path["path"])
        self.socket.sendall(b"\0AUTH EXTERNAL " + str(os.getuid()).encode().hex().encode() + b"\r\n")
        reply = b""
        while not reply.endswith(b"\r\n"):
            reply += self.socket.recv(1)
        check(reply.startswith(b"OK"), "the bus refused a client: %r" % reply)
        self.socket.sendall(b"BEGIN\r\n")
        self.serial = 0
        self.send("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello")

    def send(self, destination, path, interface, member, times=1):
        data = b""
        for _ in range(times):
            self.serial += 1
            data += method_call(self.serial, destination, path, interface, member)
        self.socket.sendall(data)


def bus_address():
    (address,) = atspi.call(atspi.session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                            reply="(s)")
    return address


class CallBeside:
    """Another client's call, sent now and answered in a thread of its own
    while the user drags."""

    def __init__(self, editor, bound=PROMPT):
        self.took = None
        self.role = None
        self.prompt = prompt(editor, bound)
        self.thread = threading.Thread(target=self.ask, args=(atspi.RAW["bus"], atspi.RAW[editor.process.pid]))
        self.start = time.monotonic()
        self.thread.start()

    def ask(self, bus, unique):
        # Waited for as long as it takes, to say how long that was.
        (self.role,) = bus.call_sync(unique, atspi.ROOT_PATH, "org.a11y.atspi.Accessible", "GetRole", None,
                                     GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, 600 * 1000, None).unpack()
        self.took = time.monotonic() - self.start

    def answered(self, what):
        self.thread.join()
        check(self.role == atspi.pyatspi.ROLE_APPLICATION, "%s: the application's role is %s" % (what, self.role))
        check(self.took < self.prompt, "%s: another client's call waited %.2f s" % (what, self.took))
        return self.took


def drag_follows(editor, pointer, slider, parameter, what):
    """Each step of a drag reaches the parameter at once; the longest wait."""
    x, y, w, h = slider
    pointer.move(x + w // 2, y + h // 2)
    atspi.pump(0.2)
    pointer.button(True)
    longest = 0.0
    try:
        for dy in range(4, 41, 4):
            before = editor.value(parameter)
            pointer.move(x + w // 2, y + h // 2 - dy)
            start = time.monotonic()
            check(atspi.pump(atspi.WAIT, lambda: editor.value(parameter) != before),
                  "%s: a drag step left %s" % (what, parameter))
            longest = max(longest, time.monotonic() - start)
    finally:
        pointer.button(False)
    check(longest < prompt(editor), "%s: a drag step took %.1f s to reach its parameter" % (what, longest))
    # Back where it was, for the next drag.
    pointer.move(x + w // 2, y + h // 2)
    return longest


def main():
    atspi.set_accessibility(True)
    env = dict(os.environ)
    # AddressSanitizer's allocator would keep what is freed in a quarantine,
    # which grows the editor whatever it keeps.
    env["ASAN_OPTIONS"] = ":".join(o for o in [env.get("ASAN_OPTIONS", ""), "quarantine_size_mb=0",
                                                 "thread_local_quarantine_size_kb=0"] if o)
    editor = atspi.Editor(600, env)
    try:
        app = atspi.find_application(atspi.WAIT)
        check(app is not None, "no application named Scrall on the desktop")
        frame = app.getChildAtIndex(0)
        check(atspi.pump(atspi.WAIT, lambda: editor.value(atspi.STAGE_SLIDERS["Pre"]) is not None),
              "the host printed no parameters")
        # A fresh home opens the preset window over the panel.
        atspi.named(frame, "Close", atspi.pyatspi.ROLE_PUSH_BUTTON).queryAction().doAction(0)
        check(atspi.pump(atspi.WAIT, lambda: atspi.named(frame, "Preset Manager") is None), "the preset window stayed")
        slider = atspi.extents(atspi.named(frame, "Pre", atspi.pyatspi.ROLE_SLIDER))
        parameter = atspi.STAGE_SLIDERS["Pre"]
        pointer = atspi.Pointer()
        atspi.raw(editor, atspi.ROOT_PATH, "org.a11y.atspi.Accessible", "GetRole", reply="(u)")
        unique = atspi.RAW[editor.process.pid]
        address = bus_address()
        start_kb = atspi.resident_kb(editor.process.pid)

        # Calls on a path under the objects' prefix, 64,000 characters long.
        deaf = DeafClient(address)
        deaf.send(unique, LONG_PATH, "org.a11y.atspi.Accessible", "GetRole", LONG_CALLS)
        time.sleep(0.2)
        beside = CallBeside(editor)
        drag = drag_follows(editor, pointer, slider, parameter, "long paths")
        call = beside.answered("long paths")
        print("Beside %d calls on a path of %d characters: a call answered in %.2f s, a drag step in %.2f s" %
              (LONG_CALLS, len(LONG_PATH), call, drag))

        # Many clients ask for the main window's children at once, more
        # calls than are held: those beyond are refused as they are read, so
        # that a call behind them is seen. The editor is stopped meanwhile,
        # to find them all waiting with that call behind them, however fast
        # it answers. Before the cache burst, whose held calls keep the
        # editor busy for seconds under the sanitizers.
        flood_clients = [DeafClient(address) for _ in range(FLOOD_CLIENTS)]
        (children,) = atspi.raw(editor, atspi.ROOT_PATH, "org.a11y.atspi.Accessible", "GetChildren",
                                reply="(a(so))")
        window = children[0][1]
        beside = None
        os.kill(editor.process.pid, signal.SIGSTOP)
        try:
            for client in flood_clients:
                client.send(unique, window, "org.a11y.atspi.Accessible", "GetChildren", FLOOD_CALLS)
            # The bus passes them on, and the call beside after them.
            time.sleep(0.2)
            beside = CallBeside(editor, FLOOD_PROMPT)
            time.sleep(0.2)
        finally:
            # Timed from when the editor goes on.
            if beside:
                beside.start = time.monotonic()
            os.kill(editor.process.pid, signal.SIGCONT)
        drag = drag_follows(editor, pointer, slider, parameter, "flood")
        call = beside.answered("flood")
        for client in flood_clients:
            client.socket.close()
        print("Beside %d clients' %d calls each: a call answered in %.2f s, a drag step in %.2f s" %
              (FLOOD_CLIENTS, FLOOD_CALLS, call, drag))

        # A burst of the cache's list, from clients that never read it.
        cache_clients = [DeafClient(address) for _ in range(CACHE_CLIENTS)]
        for client in cache_clients:
            client.send(unique, atspi.CACHE_PATH, "org.a11y.atspi.Cache", "GetItems", CACHE_CALLS)
        time.sleep(0.2)
        beside = CallBeside(editor)
        drag = drag_follows(editor, pointer, slider, parameter, "cache burst")
        call = beside.answered("cache burst")
        print("Beside %d cache requests: a call answered in %.2f s, a drag step in %.2f s" %
              (CACHE_CLIENTS * CACHE_CALLS, call, drag))
        # Every answer kept would grow the editor by some 100 MB.
        grown = atspi.resident_kb(editor.process.pid) - start_kb
        check(grown < 32 * 1024, "the traffic grew the editor by %d KB" % grown)
        print("The editor grew by %d KB" % grown)
        check(editor.process.poll() is None, "the editor ended")
    finally:
        editor.stop()


if __name__ == "__main__":
    main()
    print("Hostile bus traffic left the editor answering and following the mouse")
