.pragma library

// Finding things on screen in the Quick tests.

// The topmost item above `item`: the window's content, whose children
// include the overlay that holds the open popups and the toast.
function top(item) {
    while (item.parent)
        item = item.parent;
    return item;
}

// Every visible item under `item` (itself included) for which `test` holds.
function findAll(item, test) {
    if (!item || !item.visible)
        return [];
    let found = test(item) ? [item] : [];
    for (let i = 0; i < item.children.length; ++i)
        found = found.concat(findAll(item.children[i], test));
    return found;
}

// Visible items with exactly this text.
function withText(item, text) {
    return findAll(item, i => i.text === text);
}

// The visible panel buttons (Pill) under `item`.
function pills(item) {
    return findAll(item, i => i.kind !== undefined && i.clicked !== undefined);
}

// The one visible panel button with this text; null when there is none or
// more than one.
function pill(item, text) {
    const found = pills(item).filter(p => p.text === text);
    return found.length === 1 ? found[0] : null;
}

// The texts of the visible panel buttons, in the order of the item tree.
function pillTexts(item) {
    return pills(item).map(p => p.text);
}

// The visible item whose objectName is `name`, or null.
function named(item, name) {
    const found = findAll(item, i => i.objectName === name);
    return found.length ? found[0] : null;
}

// Whether every order card under `item` takes clicks again: a card that
// just appeared, moved or changed its answers refuses them for a moment.
function settled(item) {
    return findAll(item, i => i.objectName === "clickGuard" && i.settling).length === 0;
}
