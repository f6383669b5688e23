pragma ComponentBehavior: Bound
import QtQuick

// The floor of the start-up benchmark: the least a Qt Quick program can show, one Rectangle over
// the whole window.
Window {
    color: "black"
    Rectangle {
        objectName: "suelo"
        anchors.fill: parent
        color: "#C51414"
    }
}
