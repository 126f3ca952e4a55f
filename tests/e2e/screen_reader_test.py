#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The built program as a screen reader meets it: its tree, text put in and Check pressed through
# the accessibility bus, by Space and by the mouse, and after each press what has the focus (what a
# screen reader speaks), its text, and the words that say where the parenthesis at fault is.
# Run in a private D-Bus session and X server: see screen_reader_test.sh.
# Usage: screen_reader_test.py PROGRAM ARTIFACT_DIR
import atexit
import subprocess
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

program, artifacts = sys.argv[1], sys.argv[2]
failures = []
events = []  # (type, role, name, detail1) of each event heard, in order


def check(condition, what):
    if not condition:
        failures.append(what)
        print(f"FAIL: {what}", flush=True)
    return condition


def give_up(what):
    print(f"FAIL: {what}", flush=True)
    sys.exit(1)


def pump():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_until(what, probe, seconds=30, heard=None):
    """Polls probe (handling the bus's events meanwhile) until it returns something true."""
    deadline = time.monotonic() + seconds
    while True:
        pump()
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            give_up(f"{what}: not within {seconds} s" + (f"; heard {heard()}" if heard else ""))
        time.sleep(0.05)


def turn_on_screen_reader():
    """What a desktop does when a screen reader starts; it brings up the accessibility bus."""
    # at-spi 2.62 and later have IsEnabled alone, for screen readers and other assistive tools.
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    status = bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                           "GetAll", GLib.Variant("(s)", ("org.a11y.Status",)), None,
                           Gio.DBusCallFlags.NONE, 30000, None).unpack()[0]
    switch = "ScreenReaderEnabled" if "ScreenReaderEnabled" in status else "IsEnabled"
    value = GLib.Variant("(ssv)", ("org.a11y.Status", switch, GLib.Variant("b", True)))
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  value, None, Gio.DBusCallFlags.NONE, 30000, None)


def heard(event):
    source = event.source
    events.append((event.type, source.get_role_name(), source.get_name(), event.detail1))


def children(accessible):
    return [accessible.get_child_at_index(i) for i in range(accessible.get_child_count())]


def descendants(accessible):
    for child in children(accessible):
        yield child
        yield from descendants(child)


def relations(accessible):
    return [(relation.get_relation_type(),
             [relation.get_target(i) for i in range(relation.get_n_targets())])
            for relation in accessible.get_relation_set()]


def has_state(accessible, state):
    return accessible.get_state_set().contains(state)


def text_of(accessible):
    # Through the Text interface: at-spi 2.56's bindings give Accessible a get_text() of its own,
    # which returns that interface, in place of the interface's method of the same name.
    return Atspi.Text.get_text(accessible, 0, Atspi.Text.get_character_count(accessible))


def find_application(pid):
    desktop = Atspi.get_desktop(0)
    for application in children(desktop):
        if application is not None and application.get_process_id() == pid:
            if application.get_child_count() > 0:
                return application
    return None


turn_on_screen_reader()
# Listening before the program starts: it sends only the events that someone listens to.
listener = Atspi.EventListener.new(heard)
for event_type in ("object:state-changed:focused", "object:text-changed:insert"):
    listener.register(event_type)

app = subprocess.Popen([program])
atexit.register(lambda: app.poll() is None and app.kill())  # on any way out
application = wait_until("the program on the accessibility bus", lambda: find_application(app.pid))
application.set_cache_mask(Atspi.Cache.NONE)  # every read goes to the program itself

# The tree: one frame, named by the window's title, holding the two text areas and the button.
windows = children(application)
check(len(windows) == 1, f"the program shows {len(windows)} windows, not 1")
window = windows[0]
check(window.get_role() == Atspi.Role.FRAME,
      f"the window's role is {window.get_role_name()}, not frame")
check(window.get_name() == "Parentheses checker", f"the window is named {window.get_name()!r}")
parts = [(c.get_role(), c.get_name()) for c in children(window)]
check(parts == [(Atspi.Role.TEXT, "Text to check"), (Atspi.Role.PUSH_BUTTON, "Check"),
                (Atspi.Role.TEXT, "Check result")], f"the window holds {parts}")
entry, button, output = children(window)[:3]
general_description = output.get_description()
for area in (entry, output):
    check(area.get_description(), f"{area.get_name()} has no description")
    check(all(has_state(area, state)
              for state in (Atspi.StateType.EDITABLE, Atspi.StateType.MULTI_LINE)),
          f"{area.get_name()} is not an editable area of many lines")

# The button controls the result area, and nothing claims to control the whole window.
button_relations = [(kind, [t.get_name() for t in targets])
                    for kind, targets in relations(button)]
check(button_relations == [(Atspi.RelationType.CONTROLLER_FOR, ["Check result"])],
      f"the button's relations are {button_relations}")
for accessible in [window] + list(descendants(window)):
    for kind, targets in relations(accessible):
        check(all(t.get_name() != "Parentheses checker" for t in targets),
              f"{accessible.get_role_name()} {accessible.get_name()!r} is {kind.value_nick} "
              "the window")



def activated():
    """The window manager may still be taking the new window in: it is asked until it obliges."""
    if has_state(window, Atspi.StateType.ACTIVE):
        return True
    subprocess.run(["wmctrl", "-a", "Parentheses checker"], check=False)
    return False


wait_until("the window active", activated)
wait_until("the input area focused at start", lambda: has_state(entry, Atspi.StateType.FOCUSED))

with warnings.catch_warnings():
    warnings.simplefilter("ignore", DeprecationWarning)  # these bindings have no successor yet
    action_names = [button.get_action_name(i) for i in range(button.get_n_actions())]
check("Press" in action_names, f"the button's actions are {action_names}, with no Press")


def press_by_action():
    button.do_action(action_names.index("Press"))


def press_by_space():
    button.grab_focus()
    wait_until("the button focused", lambda: has_state(button, Atspi.StateType.FOCUSED))
    subprocess.run(["xdotool", "key", "space"], check=True)


def press_by_mouse():
    box = button.get_extents(Atspi.CoordType.SCREEN)
    subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2),
                    str(box.y + box.height // 2), "click", "1"], check=True)


def checked(how, typed, report, description, press, focus_moves=True):
    """Puts typed in through the input area's EditableText, presses Check by press, and checks
    what a screen reader then has: the report, spoken at the focus, and its description."""
    entry.set_text_contents(typed)
    wait_until(f"{how}: the input area holding the text put in", lambda: text_of(entry) == typed)
    if focus_moves:
        entry.grab_focus()
        wait_until(f"{how}: the input area focused",
                   lambda: has_state(entry, Atspi.StateType.FOCUSED))
    pump()
    start = len(events)
    press()
    wait_until(f"{how}: the report in the result area", lambda: text_of(output) == report)
    check(text_of(entry) == typed, f"{how}: the input area changed to {text_of(entry)!r}")
    wait_until(f"{how}: the result area focused",
               lambda: has_state(output, Atspi.StateType.FOCUSED))
    check(output.get_description() == description,
          f"{how}: the result area's description is {output.get_description()!r}")

    # What a screen reader presents: the text inserted into the object that has the focus, after
    # the focus has come to it.
    def spoken_at_focus():
        after = events[start:]
        focus = [i for i, (kind, _, name, detail) in enumerate(after)
                 if kind == "object:state-changed:focused" and name == "Check result" and detail]
        if focus_moves and not focus:
            return False
        return any(kind == "object:text-changed:insert" and name == "Check result"
                   for kind, _, name, _ in after[focus[0] if focus else 0:])

    wait_until(f"{how}: the report inserted at the focus", spoken_at_focus, seconds=10,
               heard=lambda: events[start:])


def long_text():
    lines = [f"line {i} has one too many) here" if i == 48 else f"line {i} (fine)"
             for i in range(1, 51)]
    return "\n".join(lines) + "\n"


report_48 = "\n".join(f"line {i} (fine)" for i in range(1, 48))
report_48 += "\nline 48 has one too many)\nMissing left parenthesis"
checked("pressed through the Action interface", long_text(), report_48,
        "The parenthesis at fault is on line 48, column 25", press_by_action)
subprocess.run(["import", "-window", "root", f"{artifacts}/screen-reader.png"], check=False)

checked("pressed by Space", "f(a, (b)", "f(\nMissing right parenthesis",
        "The parenthesis at fault is on line 1, column 2", press_by_space)
checked("clicked", "a(b)\n  )", "a(b)\n  )\nMissing left parenthesis",
        "The parenthesis at fault is on line 2, column 3", press_by_mouse)
# Checked again with the focus already in the result area: the new report arrives there too, and
# with no parenthesis at fault the description is the one the area had at start.
checked("pressed again with the focus in the result area", "(x)", "Parents are balanced",
        general_description, press_by_action, focus_moves=False)

subprocess.run(["wmctrl", "-c", "Parentheses checker"], check=True)
try:
    status = app.wait(timeout=30)
except subprocess.TimeoutExpired:
    app.kill()
    give_up("the program did not end when its window was closed")
check(status == 0, f"closing the window ended the program with status {status}")

if failures:
    sys.exit(1)
print("PASS: read, filled in and pressed through the accessibility bus; "
      f"{artifacts}/screen-reader.png")
