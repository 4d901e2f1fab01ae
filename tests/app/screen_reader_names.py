# Walks the AT-SPI tree on the accessibility bus of this session, as a
# screen reader does, until the program's window is there, and prints one
# line per object: its depth in spaces, its role name, ": ", its name, then,
# each after a tab, its description, its size on screen (WIDTHxHEIGHT) and
# its states (as AT-SPI names them, separated by spaces).
import sys
import time

import dbus

ACCESSIBLE = 'org.a11y.atspi.Accessible'
COMPONENT = 'org.a11y.atspi.Component'
# AT-SPI's state numbers, in the order of its AtspiStateType.
STATES = ('invalid active armed busy checked collapsed defunct editable enabled expandable '
          'expanded focusable focused has_tooltip horizontal iconified modal multi_line '
          'multiselectable opaque pressed resizable selectable selected sensitive showing '
          'single_line stale transient vertical visible manages_descendants indeterminate '
          'required truncated animated invalid_entry supports_autocompletion selectable_text '
          'is_default visited checkable has_popup read_only').split()
SCREEN_COORDINATES = dbus.UInt32(0)


def states(node):
    words = node.GetState(dbus_interface=ACCESSIBLE)
    numbers = [32 * i + bit for i, word in enumerate(words) for bit in range(32) if word >> bit & 1]
    return ' '.join(STATES[n] if n < len(STATES) else str(n) for n in numbers)


def size(node):
    try:
        _, _, width, height = node.GetExtents(SCREEN_COORDINATES, dbus_interface=COMPONENT)
        return '%dx%d' % (width, height)
    except dbus.DBusException:
        return '-'


def walk(bus, name, path, depth, lines):
    node = bus.get_object(name, path, introspect=False)
    properties = dbus.Interface(node, 'org.freedesktop.DBus.Properties')
    label = properties.Get(ACCESSIBLE, 'Name')
    description = properties.Get(ACCESSIBLE, 'Description')
    lines.append('  ' * depth + node.GetRoleName(dbus_interface=ACCESSIBLE) + ': ' + label +
                 '\t' + description + '\t' + size(node) + '\t' + states(node))
    for child_name, child_path in node.GetChildren(dbus_interface=ACCESSIBLE):
        walk(bus, child_name, child_path, depth + 1, lines)


def main():
    address = dbus.SessionBus().get_object('org.a11y.Bus', '/org/a11y/bus').GetAddress(
        dbus_interface='org.a11y.Bus')
    bus = dbus.bus.BusConnection(address)
    lines = []
    for _ in range(150):
        lines = []
        try:
            walk(bus, 'org.a11y.atspi.Registry', '/org/a11y/atspi/accessible/root', 0, lines)
        except dbus.DBusException as error:
            print(error, file=sys.stderr)
        if any('岚禾|记账器' in line for line in lines):
            break
        time.sleep(0.2)
    print('\n'.join(lines))


main()
