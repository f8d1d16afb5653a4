.pragma library

// The column of every tab's content: at most 900 wide, with 20 of margin on
// each side of a page `pageWidth` wide.
function width(pageWidth) {
    return Math.max(0, Math.min(900, pageWidth - 40));
}
