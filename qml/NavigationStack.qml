pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kiosk

// The kiosk's navigation stack. The window makes it just after its first frame and hands it the
// attract screen as its first page. Compiling it compiles the order screens too, so that the
// first order opens as quickly as any other.
StackView {
    id: root

    objectName: "navigation"

    // Never made: only here so that the order screens are compiled with the stack.
    Component {
        HomePage {}
    }
}
