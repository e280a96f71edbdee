#include "typing.h"

#include <QPointer>
#include <QTest>

namespace QN::monkey {

void TypeText(QWidget* widget, const QString& text) {
    const QPointer<QWidget> target(widget);
    for (const QChar c : text) {
        // A key may open a box that takes the widget away, or hides it: the hand stops there.
        if (!target || !target->isVisible()) return;
        if (c.unicode() < 0x80) QTest::keyClick(widget, c.toLatin1());
        else QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

}  // namespace QN::monkey
