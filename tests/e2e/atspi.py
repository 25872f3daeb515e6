#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The zazovuvivi developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader learns of the window program through AT-SPI.

  atspi.py tree               every object of the program: depth, role, name, states, text
  atspi.py watch SECONDS      each change of an object's name or text as it happens, with the
                              time it came (seconds, monotonic), until SECONDS have passed; the
                              text is the object's when the event is read, perhaps a later one
  atspi.py focused            role and name of the object that has the keyboard focus
  atspi.py where NAME         left, top, width and height on the screen of the showing object
                              named NAME (screen pixels)
"""
import sys
import time

import pyatspi

APP_NAME = "zazovuvivi"


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == APP_NAME:
            return app
    return None


def text_of(obj):
    try:
        text = obj.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return ""


def states(obj):
    names = []
    state_set = obj.getState()
    for state, name in ((pyatspi.STATE_FOCUSED, "focused"), (pyatspi.STATE_SHOWING, "showing"),
                        (pyatspi.STATE_ACTIVE, "active")):
        if state_set.contains(state):
            names.append(name)
    return ",".join(names) or "-"


def walk(obj, depth, out):
    if obj is None:
        return
    out.append((depth, obj))
    for i in range(obj.childCount):
        walk(obj.getChildAtIndex(i), depth + 1, out)


def tree():
    app = application()
    if app is None:
        print("no application named %s on the accessibility bus" % APP_NAME, file=sys.stderr)
        return 1
    found = []
    walk(app, 0, found)
    for depth, obj in found:
        # Tab-separated, so names and texts may hold blanks.
        print("%d\t%s\t%s\t%s\t%s" % (depth, obj.getRoleName(), obj.name, states(obj),
                                      text_of(obj).replace("\n", " ")[:80]))
    return 0


def focused():
    app = application()
    if app is None:
        return 1
    found = []
    walk(app, 0, found)
    for _, obj in found:
        if obj.getState().contains(pyatspi.STATE_FOCUSED):
            print("%s\t%s" % (obj.getRoleName(), obj.name))
            return 0
    print("-\t-")
    return 0


def where(name):
    app = application()
    if app is None:
        return 1
    found = []
    walk(app, 0, found)
    for _, obj in found:
        if obj.name == name and obj.getState().contains(pyatspi.STATE_SHOWING):
            box = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            print(box.x, box.y, box.width, box.height)
            return 0
    return 1


def watch(seconds):
    start = time.monotonic()

    def seen(event):
        source = event.source
        try:
            if source.getApplication().name != APP_NAME:
                return
            # Read when the event is: a text that changes quickly may read as a later one.
            value = event.any_data if isinstance(event.any_data, str) else source.name
            print("%.4f\t%s\t%s\t%s" % (time.monotonic(), event.type, source.getRoleName(), value),
                  flush=True)
        except Exception:  # the object may be gone by the time the event is read
            pass

    def stop():
        if time.monotonic() - start >= seconds:
            pyatspi.Registry.stop()
            return False
        return True

    from gi.repository import GLib
    GLib.timeout_add(100, stop)
    pyatspi.Registry.registerEventListener(seen, "object:property-change:accessible-name",
                                           "object:text-changed")
    print("watching", flush=True)
    pyatspi.Registry.start()
    return 0


if __name__ == "__main__":
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "tree":
        sys.exit(tree())
    if command == "focused":
        sys.exit(focused())
    if command == "where" and len(sys.argv) == 3:
        sys.exit(where(sys.argv[2]))
    if command == "watch" and len(sys.argv) == 3:
        sys.exit(watch(float(sys.argv[2])))
    print(__doc__, file=sys.stderr)
    sys.exit(2)
