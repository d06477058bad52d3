#!/usr/bin/env python3
# The X server's window state as the window-owner check reads it, through
# Xlib itself (no toolkit in between):
#   x11-windows.py DISPLAY clients          managed clients, the manager's list
#   x11-windows.py DISPLAY transient WINDOW its WM_TRANSIENT_FOR, 0 for none
#   x11-windows.py DISPLAY frame WINDOW     the root's child it lies in
#   x11-windows.py DISPLAY stacking         the root's children, bottom first
#   x11-windows.py DISPLAY geometry WINDOW  x y width height on the root
#   x11-windows.py DISPLAY popups           mapped override-redirect windows
#   x11-windows.py DISPLAY click X Y        a left click there, through XTest
#   x11-windows.py DISPLAY held             the buttons and key codes held down
#   x11-windows.py DISPLAY capslock         on or off, the server's Caps Lock
#   x11-windows.py DISPLAY pid WINDOW       its _NET_WM_PID, 0 for none
#   x11-windows.py DISPLAY dialog           a program's top-level window that
#                                           names no owner, until it is ended
# Windows are printed in decimal, one a line.
import ctypes
import os
import signal
import socket
import sys

x = ctypes.CDLL("libX11.so.6")
Window = ctypes.c_ulong
Atom = ctypes.c_ulong
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = Window
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XInternAtom.restype = Atom
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XGetWindowProperty.argtypes = [ctypes.c_void_p, Window, Atom, ctypes.c_long, ctypes.c_long, ctypes.c_int, Atom,
                                 ctypes.POINTER(Atom), ctypes.POINTER(ctypes.c_int),
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_void_p)]
x.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
                         ctypes.POINTER(ctypes.POINTER(Window)), ctypes.POINTER(ctypes.c_uint)]
x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, Window, Window, ctypes.c_int, ctypes.c_int,
                                    ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                    ctypes.POINTER(Window)]
x.XFree.argtypes = [ctypes.c_void_p]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XQueryPointer.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(Window)] + \
                           [ctypes.POINTER(ctypes.c_int)] * 4 + [ctypes.POINTER(ctypes.c_uint)]
x.XQueryKeymap.argtypes = [ctypes.c_void_p, ctypes.c_char * 32]
xtest = ctypes.CDLL("libXtst.so.6")
xtest.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtest.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


class Attributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", Window), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Attributes)]
x.XCreateSimpleWindow.restype = Window
x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
x.XChangeProperty.argtypes = [ctypes.c_void_p, Window, Atom, Atom, ctypes.c_int, ctypes.c_int, ctypes.c_void_p,
                              ctypes.c_int]
x.XMapWindow.argtypes = [ctypes.c_void_p, Window]

# A window may go between two requests (a run ending, a manager's frame
# replaced): its request fails and the caller says so, where Xlib's own
# handler would end the script with no word of which window.
ErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
x.XSetErrorHandler.argtypes = [ErrorHandler]
x.XSetErrorHandler.restype = ctypes.c_void_p
ignore_errors = ErrorHandler(lambda display, error: 0)
x.XSetErrorHandler(ignore_errors)

display = x.XOpenDisplay(sys.argv[1].encode())
if not display:
    sys.exit("x11-windows.py: no connection to " + sys.argv[1])
root = x.XDefaultRootWindow(display)


def windows_of(window, name):
    """A property of type WINDOW or ATOM (format 32): its values."""
    kind, fmt, count, after = Atom(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.c_void_p()
    atom = x.XInternAtom(display, name.encode(), 0)
    if x.XGetWindowProperty(display, window, atom, 0, 1 << 16, 0, 0, ctypes.byref(kind), ctypes.byref(fmt),
                            ctypes.byref(count), ctypes.byref(after), ctypes.byref(data)) != 0:
        return []
    values = []
    if data.value:
        if fmt.value == 32:
            values = list(ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[:count.value])
        x.XFree(data)
    return values


def tree(window):
    root_return, parent = Window(), Window()
    children = ctypes.POINTER(Window)()
    count = ctypes.c_uint()
    if not x.XQueryTree(display, window, ctypes.byref(root_return), ctypes.byref(parent), ctypes.byref(children),
                        ctypes.byref(count)):
        sys.exit("x11-windows.py: no window %d" % window)
    listed = list(children[:count.value]) if count.value else []
    if children:
        x.XFree(children)
    return parent.value, listed


def attributes(window):
    found = Attributes()
    if not x.XGetWindowAttributes(display, window, ctypes.byref(found)):
        sys.exit("x11-windows.py: no window %d" % window)
    return found


def pointer_mask():
    """The core pointer's state: its buttons' and the modifiers' bits."""
    root_return, child = Window(), Window()
    coordinates = [ctypes.c_int() for _ in range(4)]
    mask = ctypes.c_uint()
    x.XQueryPointer(display, root, ctypes.byref(root_return), ctypes.byref(child),
                    *[ctypes.byref(c) for c in coordinates], ctypes.byref(mask))
    return mask.value


command = sys.argv[2]
window = int(sys.argv[3], 0) if len(sys.argv) == 4 else 0
if command == "clients":
    print("\n".join(str(w) for w in windows_of(root, "_NET_CLIENT_LIST")))
elif command == "transient":
    print((windows_of(window, "WM_TRANSIENT_FOR") or [0])[0])
elif command == "frame":
    while True:
        parent, _ = tree(window)
        if parent == root:
            break
        window = parent
    print(window)
elif command == "stacking":
    print("\n".join(str(w) for w in tree(root)[1]))
elif command == "geometry":
    found = attributes(window)
    left, top, child = ctypes.c_int(), ctypes.c_int(), Window()
    x.XTranslateCoordinates(display, window, root, 0, 0, ctypes.byref(left), ctypes.byref(top), ctypes.byref(child))
    # The outer corner, border included.
    print(left.value - found.border_width, top.value - found.border_width, found.width, found.height)
elif command == "popups":
    for child in tree(root)[1]:
        found = Attributes()
        # One that went meanwhile is no popup.
        if not x.XGetWindowAttributes(display, child, ctypes.byref(found)):
            continue
        if found.override_redirect and found.map_state == 2:
            print(child)
elif command == "click":
    xtest.XTestFakeMotionEvent(display, -1, int(sys.argv[3]), int(sys.argv[4]), 0)
    xtest.XTestFakeButtonEvent(display, 1, 1, 0)
    xtest.XTestFakeButtonEvent(display, 1, 0, 0)
    x.XSync(display, 0)
elif command == "held":
    # The core pointer's button bits (Button1Mask is 1 << 8) and the keymap's
    # down bits, as "button N" and "key CODE" lines.
    mask = pointer_mask()
    for button in range(1, 6):
        if mask & (1 << (7 + button)):
            print("button", button)
    keys = (ctypes.c_char * 32)()
    x.XQueryKeymap(display, keys)
    for code in range(256):
        if keys.raw[code // 8] & (1 << (code % 8)):
            print("key", code)
elif command == "capslock":
    print("on" if pointer_mask() & 2 else "off")  # LockMask
elif command == "pid":
    print((windows_of(window, "_NET_WM_PID") or [0])[0])
elif command == "dialog":
    # As a toolkit's dialog is made: its process and machine named, as the
    # manager and the program it stays above may read them, and no owner.
    dialog = x.XCreateSimpleWindow(display, root, 200, 150, 480, 320, 0, 0, 0xFFFFFF)
    def change(name, kind, fmt, data, count):
        x.XChangeProperty(display, dialog, x.XInternAtom(display, name.encode(), 0),
                          x.XInternAtom(display, kind.encode(), 0), fmt, 0, data, count)
    change("_NET_WM_PID", "CARDINAL", 32, ctypes.byref(ctypes.c_ulong(os.getpid())), 1)
    machine = socket.gethostname().encode()
    change("WM_CLIENT_MACHINE", "STRING", 8, machine, len(machine))
    change("WM_NAME", "STRING", 8, b"Load", 4)
    x.XMapWindow(display, dialog)
    x.XSync(display, 0)
    while True:
        signal.pause()
else:
    sys.exit("x11-windows.py: unknown command " + command)
