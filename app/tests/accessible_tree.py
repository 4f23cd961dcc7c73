"""The accessible tree a running program exposes through AT-SPI, and the
keyboard driven through it (xdotool) as a screen reader's user would.

  accessible_tree.py dump APP WINDOW_NAME     the window's tree, one line each
  accessible_tree.py tab APP WINDOW_NAME N    names focused by N presses of Tab
  accessible_tree.py keys APP WINDOW_NAME KEY...
        for each key: the focused control, its checked state, and whether the
        "checked" event of a newly chosen option came before its focus event

A line of the tree: depth, role, name, description, key binding and the
states a reader announces (focusable, checked, invisible), tab-separated.
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for _ in range(100):
        for app in desktop:
            if app is not None and app.name == name:
                return app
        time.sleep(0.1)
    sys.exit(f"no application {name!r} on the accessibility bus")


def window(app, name):
    for _ in range(100):
        for child in app:
            if child is not None and child.name == name and child.getState().contains(pyatspi.STATE_SHOWING):
                return child
        time.sleep(0.1)
    sys.exit(f"no window {name!r}: {[c.name for c in app]}")


def key_binding(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return ""
    return ";".join(b for b in (action.getKeyBinding(i) for i in range(action.nActions)) if b)


def describe(node):
    states = node.getState()
    marks = [label for state, label in ((pyatspi.STATE_FOCUSABLE, "focusable"),
                                         (pyatspi.STATE_CHECKED, "checked"))
             if states.contains(state)]
    if not states.contains(pyatspi.STATE_SHOWING):
        marks.append("invisible")
    return [node.getRoleName(), node.name or "", node.description or "", key_binding(node), ",".join(marks)]


def dump(node, depth=0, out=None):
    out = [] if out is None else out
    if node.getRole() == pyatspi.ROLE_LIST_ITEM or node.getRole() == pyatspi.ROLE_SCROLL_BAR:
        return out  # the rows are the folder's, the scroll bars Qt's own
    out.append("\t".join([str(depth)] + describe(node)))
    for child in node:
        if child is not None:
            dump(child, depth + 1, out)
    return out


def focused(node):
    if node.getState().contains(pyatspi.STATE_FOCUSED):
        return node
    for child in node:
        if child is not None:
            found = focused(child)
            if found is not None:
                return found
    return None


def pump(seconds):
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        context.iteration(False)
        time.sleep(0.01)


def main():
    command, app_name, window_name = sys.argv[1:4]
    app = application(app_name)
    top = window(app, window_name)
    if command == "dump":
        print("\n".join(dump(top)))
    elif command == "tab":
        for _ in range(int(sys.argv[4])):
            subprocess.run(["xdotool", "key", "Tab"], check=True)
            time.sleep(0.3)
            node = focused(top)
            print(describe(node)[1] if node is not None else "(nothing)")
    elif command == "keys":
        events = []

        def listen(event):
            if event.detail1 == 1:
                events.append((event.type.split(":")[-1], event.source.name))

        pyatspi.Registry.registerEventListener(listen, "object:state-changed:checked",
                                               "object:state-changed:focused")
        for key in sys.argv[4:]:
            events.clear()
            subprocess.run(["xdotool", "key", key], check=True)
            pump(0.5)
            node = focused(top)
            name = describe(node)[1] if node is not None else "(nothing)"
            checked = node is not None and node.getState().contains(pyatspi.STATE_CHECKED)
            order = [kind for kind, source in events if source == name]
            print(f"{key}\t{name}\t{'checked' if checked else 'not checked'}\t{','.join(order)}")
        pyatspi.Registry.deregisterEventListener(listen, "object:state-changed:checked",
                                                 "object:state-changed:focused")
    else:
        sys.exit(f"unknown command {command}")


if __name__ == "__main__":
    main()
