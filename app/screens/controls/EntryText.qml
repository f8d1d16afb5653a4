import QtQuick
import Tavrin

// A text of the entry screens, as PlainLabel but made of a Qt Quick item
// alone (see ServerView). Never read as markup unless a screen says so.
Text {
    textFormat: Text.PlainText
    color: Theme.ink
}
