// Placing controls by alignment in a parent.

#include "LIB/GUI/Ovrane.VclUtil.Align.h"

#include <QVBoxLayout>
#include <QtTest>

class TestGuiAlign : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sidesFillInOrder()
    {
        QWidget parent;
        parent.resize(400, 300);
        auto* top = new QWidget;
        top->resize(10, 30);
        auto* bottom = new QWidget;
        bottom->resize(10, 20);
        auto* left = new QWidget;
        left->resize(50, 10);
        auto* right = new QWidget;
        right->resize(60, 10);
        auto* client = new QWidget;
        auto* secondTop = new QWidget;
        secondTop->resize(10, 15);
        SetParentAligned(client, &parent, TAlign::alClient);
        SetParentAligned(top, &parent, TAlign::alTop);
        SetParentAligned(bottom, &parent, TAlign::alBottom);
        SetParentAligned(left, &parent, TAlign::alLeft);
        SetParentAligned(right, &parent, TAlign::alRight);
        SetParentAligned(secondTop, &parent, TAlign::alTop);
        parent.show();
        parent.layout()->activate();
        QCOMPARE(top->geometry(), QRect(0, 0, 400, 30));
        QCOMPARE(secondTop->geometry(), QRect(0, 30, 400, 15));
        QCOMPARE(bottom->geometry(), QRect(0, 280, 400, 20));
        QCOMPARE(left->geometry(), QRect(0, 45, 50, 235));
        QCOMPARE(right->geometry(), QRect(340, 45, 60, 235));
        QCOMPARE(client->geometry(), QRect(50, 45, 290, 235));

        // A control resized by code moves its neighbours; a hidden one
        // gives its room back.
        top->resize(400, 50);
        secondTop->hide();
        QTRY_COMPARE(client->geometry(), QRect(50, 50, 290, 230));
        auto* layout = qobject_cast<TAlignLayout*>(parent.layout());
        QVERIFY(layout);
        QCOMPARE(layout->AlignOf(left), TAlign::alLeft);
        layout->SetAlign(left, TAlign::alNone);
        layout->activate();
        QCOMPARE(client->geometry(), QRect(0, 50, 340, 230));
    }

    void parentWithAnotherLayout()
    {
        QWidget parent;
        auto* box = new QVBoxLayout(&parent);
        auto* child = new QWidget;
        SetParentAligned(child, &parent, TAlign::alClient);
        QCOMPARE(child->parentWidget(), &parent);
        QCOMPARE(box->indexOf(child), 0);
    }
};

QTEST_MAIN(TestGuiAlign)
#include "tst_gui_align.moc"
