pragma ComponentBehavior: Bound
import QtQuick

// The order list's footer: room below the last line, so that "Ver más" never covers it.
Item {
    width: 1
    height: 50
}
