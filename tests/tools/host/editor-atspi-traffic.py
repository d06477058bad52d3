"""Hostile bus traffic leaves the editor usable: clients that never read
their answers send calls on paths tens of thousands of characters long, a
flood from many clients that each stay within what one sender may have
waiting, a burst of cache requests, calls carrying descriptors, and clients
that leave with their calls waiting; meanwhile another client's call is
answered in its turn and a user's drag reaches its parameter at once. "At
once" and "in its turn" are counted in what the editor does meanwhile (the
answers it sends, the processor time its UI thread takes), never in
seconds of a machine that may be loaded. Run by editor-atspi.sh inside a
session bus of its own, with a virtual X server and a private home.
    editor-atspi-traffic.py SCRALL_HOST
"""
import os
import resource
import runpy
import signal
import socket
import struct
import subprocess
import threading
import time
import types

from gi.repository import Gio, GLib

# The main check's client, for its editor, pointer and calls, run from its
# source (no compiled copy is left).
here = os.path.dirname(os.path.abspath(__file__))
atspi = types.SimpleNamespace(**runpy.run_path(os.path.join(here, "editor-atspi.py")))
check = atspi.check

# What "at once" means: the processor time the editor's UI thread may take
# meanwhile, three times as much under the sanitizers. The faults this
# guards against held it 10 s and 52 s.
PROMPT = 2.0
LONG_PATH = atspi.ROOT_PATH.rsplit("/", 1)[0] + "/a" * 32000
LONG_CALLS = 20
CACHE_CLIENTS = 3
CACHE_CALLS = 1000
# Together far more than the editor holds at once (1,024), each client under
# its own share; the fault this guards against answered every held call
# before a call behind them.
FLOOD_CLIENTS = 100
FLOOD_CALLS = 50
# Answers the editor may send to others before a call beside theirs: about
# one round of the senders holding calls, where answering in the order of
# coming sends all they hold first.
FLOOD_TURN = 2 * FLOOD_CLIENTS
CACHE_TURN = 64
# Two clients' calls carrying descriptors, more in all than the usual soft
# limit of open files lets a process hold.
FD_LIMIT = 1024
FD_CLIENTS = 2
FD_CALLS = 63
FDS_PER_CALL = 16
# Clients that leave with their calls held: answering those spent the
# editor's time on replies nobody receives.
GONE_CLIENTS = 16
GONE_CALLS = 64


def prompt(editor):
    return PROMPT * (3 if atspi.sanitized(editor.process.pid) else 1)


def ui_seconds(pid):
    """Processor time the editor's main (UI) thread has taken."""
    with open("/proc/%d/task/%d/stat" % (pid, pid)) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class Monitor:
    """The bus as a monitor sees it: every message in the order the bus
    passes it on, as (type, serial, sender, destination, the rest)."""

    def __init__(self, address):
        self.messages = []
        self.lock = threading.Lock()
        # By lines: a pipe's output would be kept back by the block.
        self.process = subprocess.Popen(["stdbuf", "-oL", "dbus-monitor", "--address", address, "--profile"],
                                        stdout=subprocess.PIPE, text=True)
        threading.Thread(target=self.read, daemon=True).start()
        # A monitor is told it lost its own name once it monitors.
        check(atspi.pump(atspi.WAIT, lambda: any(m[0] == "sig" and m[-1] == "NameLost" for m in self.copy())),
              "the bus monitor did not start")

    def read(self):
        for line in self.process.stdout:
            fields = line.rstrip("\n").split("\t")
            if len(fields) >= 5 and not line.startswith("#"):
                with self.lock:
                    self.messages.append((fields[0], int(fields[2]), fields[3], fields[4], *fields[5:]))

    def copy(self):
        with self.lock:
            return list(self.messages)

    def mark(self):
        with self.lock:
            return len(self.messages)

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=atspi.WAIT)


def call_of(messages, sender, member):
    """The index and serial of the first call the sender made of the member."""
    for i, m in enumerate(messages):
        if m[0] == "mc" and m[2] == sender and m[-1] == member:
            return i, m[1]
    return None, None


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


def connection(address):
    return Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)


class CallBeside:
    """Another client's call, sent now on a connection of its own while the
    user drags, and behind it a call on an overlong path, which the editor
    refuses as it reads it: where the bus passes that refusal on, the editor
    has the call."""

    def __init__(self, editor, address):
        self.role = None
        self.busy = None
        self.bus = connection(address)
        self.name = self.bus.get_unique_name()
        self.pid = editor.process.pid
        self.start = ui_seconds(self.pid)
        unique = atspi.RAW[self.pid]
        self.bus.call(unique, atspi.ROOT_PATH, "org.a11y.atspi.Accessible", "GetRole", None, GLib.VariantType("(u)"),
                      Gio.DBusCallFlags.NONE, 600 * 1000, None, self.got)
        self.refused = []
        self.bus.call(unique, LONG_PATH, "org.a11y.atspi.Accessible", "GetName", None, None, Gio.DBusCallFlags.NONE,
                      600 * 1000, None, self.marked)

    def got(self, bus, result):
        (self.role,) = bus.call_finish(result).unpack()
        self.busy = ui_seconds(self.pid) - self.start

    def marked(self, bus, result):
        try:
            bus.call_finish(result)
            self.refused.append(None)
        except GLib.Error as error:
            self.refused.append(Gio.DBusError.get_remote_error(error))

    def answered(self, what):
        # Waited for as long as it takes, to say what the editor did meanwhile.
        check(atspi.pump(600, lambda: self.role is not None and self.refused),
              "%s: another client's call was not answered" % what)
        check(self.role == atspi.pyatspi.ROLE_APPLICATION, "%s: the application's role is %s" % (what, self.role))
        check(self.refused == ["org.freedesktop.DBus.Error.UnknownObject"],
              "%s: a call on an overlong path was answered %s" % (what, self.refused))
        self.bus.close_sync(None)

    def in_time(self, editor, what):
        """Answered while the editor's UI thread did little else."""
        self.answered(what)
        check(self.busy < prompt(editor), "%s: the editor worked %.2f s before another client's call" %
              (what, self.busy))
        return self.busy

    def in_turn(self, monitor, since, turn, what):
        """Answered among the next few answers the editor sent once it had
        the call; how many answers to others went first, and how many before
        it had it."""
        self.answered(what)
        messages = monitor.copy()[since:]
        editor_name = atspi.RAW[self.pid]
        _, call = call_of(messages, self.name, "GetRole")
        sent, marker = call_of(messages, self.name, "GetName")
        check(call is not None and marker is not None, "%s: the bus passed on no call beside" % what)
        had, others = None, 0
        for m in messages[sent + 1:]:
            if m[0] not in ("mr", "err") or m[2] != editor_name:
                continue
            if m[3] == self.name and int(m[4]) == call:
                break
            if m[3] == self.name and int(m[4]) == marker:
                had, others = others, 0
            elif m[0] == "mr":
                others += 1
        else:
            check(False, "%s: the bus passed on no answer of another client's call" % what)
        if had is None:
            # Answered before the editor read the call behind it.
            had, others = others, 0
        check(others < turn, "%s: %d answers went to others before another client's call" % (what, others))
        return others, had


def drag_follows(editor, pointer, slider, parameter, what):
    """Each step of a drag reaches the parameter at once; the most work the
    editor's UI thread did while one waited."""
    x, y, w, h = slider
    pointer.move(x + w // 2, y + h // 2)
    atspi.pump(0.2)
    pointer.button(True)
    longest = 0.0
    try:
        for dy in range(4, 41, 4):
            before = editor.value(parameter)
            pointer.move(x + w // 2, y + h // 2 - dy)
            busy = ui_seconds(editor.process.pid)
            check(atspi.pump(atspi.WAIT, lambda: editor.value(parameter) != before),
                  "%s: a drag step left %s" % (what, parameter))
            longest = max(longest, ui_seconds(editor.process.pid) - busy)
    finally:
        pointer.button(False)
    check(longest < prompt(editor), "%s: the editor worked %.2f s before a drag step reached its parameter" %
          (what, longest))
    # Back where it was, for the next drag.
    pointer.move(x + w // 2, y + h // 2)
    return longest


def answer_of(finish, result):
    """How a call was answered: "" for a reply, else the error's name."""
    try:
        reply = finish(result)
        if isinstance(reply, Gio.DBusMessage) and reply.get_message_type() == Gio.DBusMessageType.ERROR:
            return reply.get_error_name()
        return ""
    except GLib.Error as error:
        return Gio.DBusError.get_remote_error(error) or error.message


def with_descriptors(address, unique, path):
    """Calls with descriptors attached, sent at once by several clients;
    how each was answered."""
    clients = [connection(address) for _ in range(FD_CLIENTS)]
    answers = []

    def answered(bus, result):
        answers.append(answer_of(bus.send_message_with_reply_finish, result))

    for bus in clients:
        for _ in range(FD_CALLS):
            message = Gio.DBusMessage.new_method_call(unique, path, "org.a11y.atspi.Accessible", "GetRole")
            fds = Gio.UnixFDList.new()
            for _ in range(FDS_PER_CALL):
                fd = os.open("/dev/null", os.O_RDONLY)
                fds.append(fd)
                os.close(fd)
            message.set_unix_fd_list(fds)
            message.set_body(GLib.Variant("(%s)" % ("h" * FDS_PER_CALL), tuple(range(FDS_PER_CALL))))
            bus.send_message_with_reply(message, Gio.DBusSendMessageFlags.NONE, 600 * 1000, None, answered)
    check(atspi.pump(atspi.WAIT, lambda: len(answers) == FD_CLIENTS * FD_CALLS),
          "%d of %d calls with descriptors were answered" % (len(answers), FD_CLIENTS * FD_CALLS))
    for bus in clients:
        bus.close_sync(None)
    return answers


def clients_that_leave(editor, monitor, address, window):
    """Clients leave while the editor is stopped with their calls waiting;
    another client's calls sent then are all answered, with none of theirs
    between: every message the editor sends has the next serial, and the
    bus passes on to the monitor all but those to names gone. How many of
    those went."""
    unique = atspi.RAW[editor.process.pid]

    def calls(sender=None):
        return [m for m in monitor.copy()[since:]
                if m[0] == "mc" and m[3] == unique and (sender is None or m[2] == sender)]

    gone = [DeafClient(address) for _ in range(GONE_CLIENTS)]
    beside = connection(address)
    beside_name = beside.get_unique_name()
    since = monitor.mark()
    answers = []
    os.kill(editor.process.pid, signal.SIGSTOP)
    try:
        for client in gone:
            client.send(unique, window, "org.a11y.atspi.Accessible", "GetChildren", GONE_CALLS)
        check(atspi.pump(atspi.WAIT, lambda: len(calls()) >= GONE_CLIENTS * GONE_CALLS),
              "the bus passed on not every call of the clients that leave")
        names = {m[2] for m in calls()}
        for client in gone:
            client.socket.close()
        # Once the bus has none of their names, it has told the editor.
        check(atspi.pump(atspi.WAIT, lambda: not names & set(atspi.call(
            atspi.RAW["bus"], "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames",
            reply="(as)")[0])), "the clients that leave stay on the bus")
        for _ in range(GONE_CALLS):
            beside.call(unique, window, "org.a11y.atspi.Accessible", "GetChildren", None, None,
                        Gio.DBusCallFlags.NONE, 600 * 1000, None,
                        lambda bus, result: answers.append(answer_of(bus.call_finish, result)))
        check(atspi.pump(atspi.WAIT, lambda: len(calls(beside_name)) == GONE_CALLS),
              "the bus passed on not every call beside the clients that left")
    finally:
        os.kill(editor.process.pid, signal.SIGCONT)
    check(atspi.pump(atspi.WAIT, lambda: len(answers) == GONE_CALLS),
          "%d of %d calls beside the clients that left were answered" % (len(answers), GONE_CALLS))
    check(answers == [""] * GONE_CALLS, "calls beside the clients that left were answered %s" % sorted(set(answers)))

    def replies():
        return [m[1] for m in monitor.copy()[since:] if m[0] == "mr" and m[2] == unique and m[3] == beside_name]

    check(atspi.pump(atspi.WAIT, lambda: len(replies()) == GONE_CALLS),
          "the bus passed on not every answer beside the clients that left")
    serials = [m[1] for m in monitor.copy()[since:] if m[2] == unique]
    first, last = serials[0], max(replies())
    unseen = (last - first + 1) - len([n for n in serials if first <= n <= last])
    check(unseen < GONE_CLIENTS, "%d answers went to %d clients that had left, between another's" %
          (unseen, GONE_CLIENTS))
    beside.close_sync(None)
    return unseen


def main():
    atspi.set_accessibility(True)
    env = dict(os.environ)
    # AddressSanitizer's allocator would keep what is freed in a quarantine,
    # which grows the editor whatever it keeps.
    env["ASAN_OPTIONS"] = ":".join(o for o in [env.get("ASAN_OPTIONS", ""), "quarantine_size_mb=0",
                                                 "thread_local_quarantine_size_kb=0"] if o)
    editor = atspi.Editor(600, env)
    monitor = None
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
        monitor = Monitor(address)
        start_kb = atspi.resident_kb(editor.process.pid)

        # Calls on a path under the objects' prefix, 64,000 characters long.
        deaf = DeafClient(address)
        deaf.send(unique, LONG_PATH, "org.a11y.atspi.Accessible", "GetRole", LONG_CALLS)
        time.sleep(0.2)
        beside = CallBeside(editor, address)
        drag = drag_follows(editor, pointer, slider, parameter, "long paths")
        call = beside.in_time(editor, "long paths")
        print("Beside %d calls on a path of %d characters: the editor worked %.2f s before a call's answer, "
              "%.2f s before a drag step's" % (LONG_CALLS, len(LONG_PATH), call, drag))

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
        since = monitor.mark()
        os.kill(editor.process.pid, signal.SIGSTOP)
        try:
            for client in flood_clients:
                client.send(unique, window, "org.a11y.atspi.Accessible", "GetChildren", FLOOD_CALLS)
            # The bus passes them on, and the call beside after them.
            check(atspi.pump(atspi.WAIT, lambda: sum(m[0] == "mc" and m[3] == unique
                                                     for m in monitor.copy()[since:]) >= FLOOD_CLIENTS * FLOOD_CALLS),
                  "the bus passed on not every call of the flood")
            beside = CallBeside(editor, address)
            check(atspi.pump(atspi.WAIT, lambda: call_of(monitor.copy()[since:], beside.name, "GetName")[0] is not None),
                  "the bus passed on no call beside the flood")
        finally:
            os.kill(editor.process.pid, signal.SIGCONT)
        drag = drag_follows(editor, pointer, slider, parameter, "flood")
        turn, had = beside.in_turn(monitor, since, FLOOD_TURN, "flood")
        for client in flood_clients:
            client.socket.close()
        print("Beside %d clients' %d calls each: %d answers to others went before a call's answer once the editor "
              "had it (%d before), the editor worked %.2f s before a drag step's" %
              (FLOOD_CLIENTS, FLOOD_CALLS, turn, had, drag))

        # A burst of the cache's list, from clients that never read it.
        cache_clients = [DeafClient(address) for _ in range(CACHE_CLIENTS)]
        since = monitor.mark()
        for client in cache_clients:
            client.send(unique, atspi.CACHE_PATH, "org.a11y.atspi.Cache", "GetItems", CACHE_CALLS)
        time.sleep(0.2)
        beside = CallBeside(editor, address)
        drag = drag_follows(editor, pointer, slider, parameter, "cache burst")
        turn, had = beside.in_turn(monitor, since, CACHE_TURN, "cache burst")
        print("Beside %d cache requests: %d answers to others went before a call's answer once the editor had it "
              "(%d before), the editor worked %.2f s before a drag step's" %
              (CACHE_CLIENTS * CACHE_CALLS, turn, had, drag))
        # Every answer kept would grow the editor by some 100 MB.
        grown = atspi.resident_kb(editor.process.pid) - start_kb
        check(grown < 32 * 1024, "the traffic grew the editor by %d KB" % grown)
        print("The editor grew by %d KB" % grown)

        # Descriptors attached to calls, more than the editor may have open:
        # it stays on the bus under its name and answers.
        _, hard = resource.prlimit(editor.process.pid, resource.RLIMIT_NOFILE)
        resource.prlimit(editor.process.pid, resource.RLIMIT_NOFILE, (FD_LIMIT, hard))
        answers = with_descriptors(address, unique, atspi.ROOT_PATH)
        try:
            role = atspi.raw(editor, atspi.ROOT_PATH, "org.a11y.atspi.Accessible", "GetRole", reply="(u)")
        except GLib.Error as error:
            role = Gio.DBusError.get_remote_error(error)
        check(role == (atspi.pyatspi.ROLE_APPLICATION,), "after calls with descriptors the editor answers %s" % role)
        print("Beside %d calls with %d descriptors each (answered %s) the editor answers under its name" %
              (len(answers), FDS_PER_CALL, sorted(set(answers))))

        unseen = clients_that_leave(editor, monitor, address, window)
        print("Beside %d clients that left with %d calls waiting each, %d answers went to them" %
              (GONE_CLIENTS, GONE_CALLS, unseen))
        check(editor.process.poll() is None, "the editor ended")
    finally:
        if monitor:
            monitor.stop()
        editor.stop()


if __name__ == "__main__":
    main()
    print("Hostile bus traffic left the editor answering and following the mouse")
