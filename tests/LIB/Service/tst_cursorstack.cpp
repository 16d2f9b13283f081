// The cursor stack with a GUI application: Use and Revert drive the
// application's override cursor, nested uses restore in reverse order.

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Win.CursorStack.h"

#include <QCursor>
#include <QGuiApplication>
#include <QtTest>

class TestCursorStack : public QObject
{
    Q_OBJECT

private:
    static int OverrideShape()
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor ? int(cursor->shape()) : -1;
    }

private Q_SLOTS:
    void nestedUsesRestoreInReverseOrder()
    {
        TCursorStack stack;
        QCOMPARE(OverrideShape(), -1);
        stack.Use(crHourGlass);
        QCOMPARE(OverrideShape(), int(Qt::WaitCursor));
        stack.Use(crSQLWait);
        QCOMPARE(OverrideShape(), int(Qt::BusyCursor));
        QCOMPARE(stack.Count(), 2);
        QCOMPARE(stack.Current(), crSQLWait);
        stack.Revert();
        QCOMPARE(OverrideShape(), int(Qt::WaitCursor));
        QCOMPARE(stack.Current(), crHourGlass);
        stack.Revert();
        QCOMPARE(OverrideShape(), -1);
        QCOMPARE(stack.Current(), crDefault);
    }

    void revertWithoutUseRaises()
    {
        TCursorStack stack;
        try {
            stack.Revert();
            QFAIL("no exception");
        } catch (const EListError& e) {
            QCOMPARE(e.Message(), QStringLiteral("Unbalanced stack or queue operation"));
        }
        QCOMPARE(OverrideShape(), -1);
    }

    void scopeRevertsOnEveryWayOut()
    {
        QCOMPARE(GlobalCursorStack()->Count(), 0);
        try {
            TCursorUse wait(crSQLWait);
            QCOMPARE(OverrideShape(), int(Qt::BusyCursor));
            throw EAbort(QStringLiteral("stop"));
        } catch (const EAbort&) {
        }
        QCOMPARE(GlobalCursorStack()->Count(), 0);
        QCOMPARE(OverrideShape(), -1);
    }
};

QTEST_MAIN(TestCursorStack)
#include "tst_cursorstack.moc"
