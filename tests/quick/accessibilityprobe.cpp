/*
 * Answers questions about an item's accessibility and triggers its actions through Qt's accessible
 * interfaces. Each public call gets the interface from faceOf(), which first switches
 * accessibility on. The named actions such as press() all go through act(), while tree() leaves
 * the walk to collect().
 */
#include "accessibilityprobe.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

using namespace Qt::StringLiterals;

namespace {

// Returns null for a null item or one without an interface, so callers check first. QAccessible
// owns the interface; do not delete it.
QAccessibleInterface *faceOf(QObject *item)
{
    QAccessible::setActive(true);
    return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
}

void collect(QAccessibleInterface *face, QVariantList &found)
{
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface *child = face->child(i);
        // Skipping happens before the recursion, so a hidden child takes its whole subtree with
        // it, even descendants not marked invisible themselves.
        if (!child || child->state().invisible)
            continue;
        found.append(QVariant::fromValue(child->object()));
        collect(child, found);
    }
}

} // namespace

QVariantMap AccessibilityProbe::describe(QObject *item)
{
    QAccessibleInterface *face = faceOf(item);
    if (!face)
        return {};
    const QAccessible::State state = face->state();
    // The state flags are single-bit fields, hence the conversion to bool before they go into a
    // QVariant.
    return {
        {u"name"_s, face->text(QAccessible::Name)},
        {u"description"_s, face->text(QAccessible::Description)},
        {u"role"_s, int(face->role())},
        {u"focusable"_s, bool(state.focusable)},
        {u"focused"_s, bool(state.focused)},
        {u"invisible"_s, bool(state.invisible)},
        {u"disabled"_s, bool(state.disabled)},
        {u"checked"_s, bool(state.checked)},
        {u"passwordEdit"_s, bool(state.passwordEdit)},
        {u"actions"_s, actions(item)},
    };
}

QStringList AccessibilityProbe::actions(QObject *item)
{
    QAccessibleInterface *face = faceOf(item);
    QAccessibleActionInterface *actions = face ? face->actionInterface() : nullptr;
    return actions ? actions->actionNames() : QStringList();
}

bool AccessibilityProbe::act(QObject *item, const QString &action)
{
    QAccessibleInterface *face = faceOf(item);
    QAccessibleActionInterface *actions = face ? face->actionInterface() : nullptr;
    // doAction() returns nothing, so the offer is checked beforehand. True means the action was
    // offered and requested, not that it had an effect.
    if (!actions || !actions->actionNames().contains(action))
        return false;
    actions->doAction(action);
    return true;
}

bool AccessibilityProbe::press(QObject *item)
{
    return act(item, QAccessibleActionInterface::pressAction());
}

bool AccessibilityProbe::toggle(QObject *item)
{
    return act(item, QAccessibleActionInterface::toggleAction());
}

bool AccessibilityProbe::increase(QObject *item)
{
    return act(item, QAccessibleActionInterface::increaseAction());
}

bool AccessibilityProbe::decrease(QObject *item)
{
    return act(item, QAccessibleActionInterface::decreaseAction());
}

QVariantList AccessibilityProbe::tree(QObject *item)
{
    QVariantList found;
    if (QAccessibleInterface *face = faceOf(item))
        collect(face, found);
    return found;
}
