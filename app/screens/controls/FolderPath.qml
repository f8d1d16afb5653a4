import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavrin
import Tavrin.Core

// The way to a folder: a button to the folder above, then a button for each
// step from the first (home, or the root) to the folder itself, scrolled to
// show its end. Right to left, the steps go leftwards.
RowLayout {
    id: path

    // The steps, FolderCrumb values; the last is the folder itself.
    property var crumbs: []
    // The folder, as assistive technology reads the path.
    property string folder
    property bool canGoUp: false

    signal goUp
    signal openFolder(string folder)

    spacing: 8

    // Between two steps, pointing the way into the folders; drawn so that
    // bidi cannot mirror it.
    component Chevron: Canvas {
        readonly property color color: Theme.muted
        readonly property bool pointsLeft: path.LayoutMirroring.enabled // qmllint disable unqualified

        implicitWidth: 8
        implicitHeight: 12
        onColorChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            ctx.strokeStyle = color;
            ctx.lineWidth = 1.5;
            ctx.lineCap = "round";
            ctx.lineJoin = "round";
            const tail = pointsLeft ? width - 1.5 : 1.5;
            const tip = pointsLeft ? 1.5 : width - 1.5;
            ctx.beginPath();
            ctx.moveTo(tail, 1.5);
            ctx.lineTo(tip, height / 2);
            ctx.lineTo(tail, height - 1.5);
            ctx.stroke();
        }
    }

    // One step: a flat button, the folder's own in bold.
    component Step: PressButton {
        id: step

        property bool current

        implicitWidth: Math.min(200, contentItem.implicitWidth + leftPadding + rightPadding)
        implicitHeight: 30
        leftPadding: 8
        rightPadding: 8
        hoverEnabled: true
        Accessible.name: text

        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()

        contentItem: PlainLabel {
            text: step.text
            color: Theme.ink
            font.weight: step.current ? Font.Bold : Font.Normal
            elide: Text.ElideMiddle
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 7
            color: step.down ? Theme.accentSoft : step.hovered ? Theme.surface : "transparent"

            FocusRing {
                control: step
            }
        }
    }

    Pill {
        objectName: "upButton"
        kind: ButtonKind.Quiet
        text: "پوشهٔ بالاتر"
        enabled: path.canGoUp
        onClicked: path.goUp()
    }

    ListView {
        id: steps
        objectName: "crumbs"
        Layout.fillWidth: true
        Layout.preferredHeight: 34
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        spacing: 2
        model: path.crumbs
        Accessible.role: Accessible.StatusBar
        Accessible.name: "پوشه: " + path.folder
        // Once the new steps are laid out.
        onModelChanged: Qt.callLater(positionViewAtEnd) // qmllint disable type
        onWidthChanged: positionViewAtEnd()

        delegate: Row {
            id: crumb

            required property int index
            required property var modelData

            height: ListView.view.height
            spacing: 2

            Chevron {
                visible: crumb.index > 0
                anchors.verticalCenter: parent.verticalCenter
            }
            Step {
                anchors.verticalCenter: parent.verticalCenter
                text: crumb.modelData.label
                current: crumb.index === crumb.ListView.view.count - 1
                enabled: path.enabled // qmllint disable unqualified
                onClicked: path.openFolder(crumb.modelData.path) // qmllint disable unqualified
            }
        }
    }
}
