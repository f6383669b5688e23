pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Kiosk

// ComponentHost makes the bound components of this file (which Qt 6.4's Loader refuses) and keeps
// the Loader's ways the views rely on: sizes both ways, one item at a time, a focus scope.
Item {
    id: root
    width: 400
    height: 300

    property int made: 0
    property int gone: 0
    property var seen: []

    // What each new item sees as it completes: its size and parent, and where the item made
    // before it in `sized` is by then.
    function note(item) {
        root.made++
        const earlier = sized.previous
        root.seen.push({ width: item.width, height: item.height, parent: item.parent,
                         earlier: earlier, earlierParent: earlier ? earlier.parent : undefined,
                         earlierVisible: earlier ? earlier.visible : undefined })
    }

    Component {
        id: box
        Rectangle {
            id: rect
            objectName: "box"
            implicitWidth: 11
            implicitHeight: 7
            width: 30
            height: 20
            color: "red"
            Component.onCompleted: root.note(rect)
            Component.onDestruction: root.gone++
        }
    }
    Component {
        id: plain
        Item {
            id: plainItem
            objectName: "plain"
            implicitWidth: 13
            implicitHeight: 17
            Component.onCompleted: root.note(plainItem)
            Component.onDestruction: root.gone++
        }
    }
    Component {
        id: focused
        Item {
            objectName: "focused"
            width: 5
            height: 5
            focus: true
        }
    }

    ComponentHost {
        id: sized
        property Item previous: null
        x: 10
        width: 200
        height: 100
        active: false
        sourceComponent: plain
    }
    ComponentHost {
        id: unsized
        active: false
        sourceComponent: box
    }
    ComponentHost {
        id: wide
        width: 150
        active: false
        sourceComponent: box
    }
    ComponentHost {
        id: kept
        width: 100
        height: 50
        active: false
        keep: true
        sourceComponent: plain
    }
    ComponentHost {
        id: firstFocus
        active: false
        sourceComponent: focused
    }
    ComponentHost {
        id: secondFocus
        active: false
        sourceComponent: focused
    }

    TestCase {
        name: "ComponentHost"
        when: windowShown

        function init() {
            failOnWarning(/./)
            root.made = 0
            root.gone = 0
            root.seen = []
        }

        function cleanup() {
            for (const host of [sized, unsized, wide, kept, firstFocus, secondFocus])
                host.active = false
            kept.preload = false
            kept.keep = false
            kept.keep = true
            sized.previous = null
            sized.width = 200
            sized.height = 100
            sized.sourceComponent = plain
            unsized.sourceComponent = box
        }

        function test_makesBoundComponentAsItsChild() {
            sized.active = true
            verify(sized.item !== null)
            compare(sized.item.objectName, "plain")
            compare(sized.item.parent, sized)
            compare(root.made, 1)
        }

        function test_sizedHostIsFilledBeforeBindingsRun() {
            sized.active = true
            // The item saw the host's size already when it completed.
            compare(root.seen[0].width, 200)
            compare(root.seen[0].height, 100)
            compare(root.seen[0].parent, sized)
            compare(sized.item.width, 200)
            compare(sized.item.height, 100)
            // The host's implicit size is the item's own.
            compare(sized.implicitWidth, 13)
            compare(sized.implicitHeight, 17)

            sized.width = 120
            sized.height = 60
            compare(sized.item.width, 120)
            compare(sized.item.height, 60)
        }

        function test_unsizedHostTakesItemSize() {
            unsized.active = true
            const item = unsized.item
            compare(item.width, 30)
            compare(item.height, 20)
            compare(unsized.width, 30)
            compare(unsized.height, 20)

            item.width = 45
            item.height = 8
            compare(unsized.width, 45)
            compare(unsized.height, 8)
        }

        function test_hostSizedAlongOneSide() {
            wide.active = true
            const item = wide.item
            compare(item.width, 150)
            compare(item.height, 20)
            compare(wide.height, 20)
            compare(wide.implicitWidth, 11)

            item.height = 33
            compare(wide.height, 33)
            wide.width = 90
            compare(item.width, 90)
        }

        function test_newComponentReplacesItemAfterLettingGo() {
            sized.active = true
            const first = sized.item
            sized.previous = first
            sized.sourceComponent = box

            const second = sized.item
            verify(second !== null && second !== first)
            compare(second.objectName, "box")
            compare(root.made, 2)
            // The first item was off the scene and hidden before the second one was made.
            compare(root.seen[1].earlier, first)
            compare(root.seen[1].earlierParent, null)
            compare(root.seen[1].earlierVisible, false)
            compare(second.parent, sized)
            compare(sized.children.length, 1)
            compare(second.width, 200)
            compare(second.height, 100)
            // And it is deleted a moment later.
            tryCompare(root, "gone", 1)
        }

        function test_inactiveHostHasNoItem() {
            sized.active = true
            const first = sized.item
            sized.active = false
            compare(sized.item, null)
            compare(first.parent, null)
            compare(first.visible, false)
            compare(sized.children.length, 0)
            tryCompare(root, "gone", 1)

            sized.active = true
            verify(sized.item !== null)
            compare(root.made, 2)
        }

        // A kept item is hidden, not let go of, when its host turns inactive, and the same item
        // is shown again when it is active again.
        function test_keptItemHiddenAndShownAgain() {
            kept.active = true
            const first = kept.item
            verify(first !== null && first.visible)
            kept.active = false
            compare(kept.item, first)
            compare(first.parent, kept)
            compare(first.visible, false)
            kept.active = true
            compare(kept.item, first)
            verify(first.visible)
            compare(first.width, 100)
            wait(0)
            compare(root.made, 1)
            compare(root.gone, 0)
            // No longer kept while inactive: let go of as any other.
            kept.active = false
            kept.keep = false
            compare(kept.item, null)
            tryCompare(root, "gone", 1)
        }

        // Preloaded, the item is made hidden while the host is inactive, then shown as it is.
        function test_preloadMakesKeptItemAhead() {
            compare(kept.item, null)
            kept.preload = true
            const ahead = kept.item
            verify(ahead !== null)
            compare(ahead.visible, false)
            compare(root.seen[0].width, 100)
            compare(root.made, 1)
            kept.active = true
            compare(kept.item, ahead)
            verify(ahead.visible)
            compare(root.made, 1)
            // Preloading a host that does not keep its item makes nothing before it is active.
            kept.active = false
            kept.keep = false
            tryCompare(root, "gone", 1)
            compare(kept.item, null)
        }

        function test_nullComponentLeavesNoItem() {
            sized.active = true
            sized.sourceComponent = null
            compare(sized.item, null)
            compare(sized.children.length, 0)
            sized.sourceComponent = plain
            verify(sized.item !== null)
        }

        function test_hostIsFocusScope() {
            firstFocus.active = true
            secondFocus.active = true
            secondFocus.forceActiveFocus()
            verify(secondFocus.item.activeFocus)
            verify(!firstFocus.item.activeFocus)
            firstFocus.forceActiveFocus()
            verify(firstFocus.item.activeFocus)
            verify(!secondFocus.item.activeFocus)
        }
    }
}
