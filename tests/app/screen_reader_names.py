# Walks the AT-SPI tree on the accessibility bus of this session, as a
# screen reader does, until the program's window is there, and prints one
# line per object: its depth in spaces, its role name, ": ", its name.
import sys
import time

import dbus

ACCESSIBLE = 'org.a11y.atspi.Accessible'


def walk(bus, name, path, depth, lines):
    node = bus.get_object(name, path, introspect=False)
    label = dbus.Interface(node, 'org.freedesktop.DBus.Properties').Get(ACCESSIBLE, 'Name')
    lines.append('  ' * depth + node.GetRoleName(dbus_interface=ACCESSIBLE) + ': ' + label)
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
