// The module catalog's lookups by interface (empty, foreign and destroyed
// slots) and the GUI container's guarded teardown.

#include "EPR/GUI/EPR.GUI.Modules.Container.h"
#include "EPR/GUI/Quenlar.GuiContainer.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "common/FakeReportEngine.h"
#include "common/RecordingLog.h"

#include <QtTest>

namespace {

class TPatientFrame : public QWidget, public IEprPatientFrame
{
public:
    int Focused = 0;
    void UpdateStyle(IGuiStyle*) override {}
    bool Usable() override { return true; }
    QWidget* Control() override { return this; }
    QString FriendlyName() override { return QStringLiteral("Test"); }
    void Prepare(QWidget* AParent, TAlign) override { setParent(AParent); }
    void ReloadData() override {}
    void FocusHere() override { ++Focused; }
};

// A component whose teardown hook fails; it records that it was freed.
class TFailingComponent : public QObject, public IGuiTeardown
{
public:
    TFailingComponent(TGuiContainer* AOwner, QStringList* AFreed, QString AName, bool AFail)
        : FFreed(AFreed), FName(std::move(AName)), FFail(AFail)
    {
        AOwner->Add(this);
    }
    ~TFailingComponent() override { *FFreed << FName; }
    void BeforeDestruction() override
    {
        if (FFail)
            throw EInvalidOperation(QStringLiteral("cannot let go of %1").arg(FName));
    }

private:
    QStringList* FFreed;
    QString FName;
    bool FFail;
};

} // namespace

class TestModuleCatalog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lookups_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<bool>("found");
        QTest::newRow("registered frame") << "frame" << true;
        QTest::newRow("empty slot") << "empty" << false;
        QTest::newRow("frame without the interface") << "plain" << false;
        QTest::newRow("destroyed frame") << "destroyed" << false;
    }
    void lookups()
    {
        QFETCH(QString, slot);
        QFETCH(bool, found);
        TEPRModuleCatalog Catalog;
        std::unique_ptr<QWidget> Frame;
        if (slot == QLatin1String("frame") || slot == QLatin1String("destroyed"))
            Frame = std::make_unique<TPatientFrame>();
        else if (slot == QLatin1String("plain"))
            Frame = std::make_unique<QWidget>();
        if (Frame)
            Catalog.Add(Frame.get(), TEprViewerClass::cvEvent);
        if (slot == QLatin1String("destroyed"))
            Frame.reset();

        IEprPatientFrame* Intf = reinterpret_cast<IEprPatientFrame*>(0x1);
        QCOMPARE(Catalog.Get(TEprViewerClass::cvEvent, Intf), found);
        QCOMPARE(Intf != nullptr, found);
        QCOMPARE(Catalog.Exists(TEprViewerClass::cvEvent),
                 slot != QLatin1String("empty") && slot != QLatin1String("destroyed"));
        // Another class's slot is never answered from this one.
        QVERIFY(!Catalog.Exists(TEprViewerClass::cvCaseList));
        // Showing or hiding an empty or gone slot does nothing.
        Catalog.SetVisibility(TEprViewerClass::cvEvent, false);
        Catalog.SetVisibility(TEprViewerClass::cvCRF, true);
        if (found) {
            Intf->FocusHere();
            QCOMPARE(static_cast<TPatientFrame*>(Frame.get())->Focused, 1);
            QVERIFY(Frame->isHidden());
        }
    }

    void laterFrameReplacesEarlierAndNoneIsRefused()
    {
        TEPRModuleCatalog Catalog;
        TPatientFrame First, Second;
        Catalog.Add(&First, TEprViewerClass::cvCaseList);
        Catalog.Add(&Second, TEprViewerClass::cvCaseList);
        QCOMPARE(Catalog.GetViewer(TEprViewerClass::cvCaseList), &Second);
        QVERIFY_THROWS_EXCEPTION(EArgumentException, Catalog.Add(&First, TEprViewerClass::cvNone));
    }

    void reportEngineSlot()
    {
        TEPRModuleCatalog Catalog;
        IReportEngine* Engine = nullptr;
        QVERIFY(!Catalog.Get(TEprReportEngineClass::coPrintReports, Engine));
        {
            TFakeReportEngine Real;
            Catalog.Add(&Real, TEprReportEngineClass::coPrintReports);
            QVERIFY(Catalog.Get(TEprReportEngineClass::coPrintReports, Engine));
            QCOMPARE(Engine, static_cast<IReportEngine*>(&Real));
        }
        QVERIFY(!Catalog.Get(TEprReportEngineClass::coPrintReports, Engine));
        QVERIFY(Engine == nullptr);
    }

    void viewerClassNamesFollowTheOrdinals()
    {
        QCOMPARE(EprViewerClassName(TEprViewerClass::cvNone), QStringLiteral("cvNone"));
        QCOMPARE(EprViewerClassName(TEprViewerClass::cvCRF), QStringLiteral("cvCRF"));
        QCOMPARE(int(TEprViewerClass::cvExport), 18);
        QCOMPARE(EprViewerClassName(TEprViewerClass::cvExport), QStringLiteral("cvExport"));
    }

    void clearFreesEveryComponentWhenOneFails()
    {
        TRecordingLog Log;
        QStringList Freed;
        TGuiContainer Container(&Log);
        new TFailingComponent(&Container, &Freed, QStringLiteral("first"), false);
        new TFailingComponent(&Container, &Freed, QStringLiteral("second"), true);
        new TFailingComponent(&Container, &Freed, QStringLiteral("third"), false);
        QPointer<QObject> PlainWatch = Container.Add(new QObject);

        Container.Clear();

        QCOMPARE(Freed,
                 (QStringList{QStringLiteral("third"), QStringLiteral("second"), QStringLiteral("first")}));
        QVERIFY(PlainWatch.isNull());
        QCOMPARE(Container.ComponentCount(), 0);
        QVERIFY2(Log.Contains(QStringLiteral("TGuiContainer.Clear: cannot let go of second"),
                              QStringLiteral("SilentError")),
                 qPrintable(Log.Lines().join('\n')));
        QVERIFY(Log.Contains(QStringLiteral("TGuiContainer.Clear(n=4)"), QStringLiteral("Enter")));
        QVERIFY(Log.Contains(QStringLiteral("3: QObject,2: QObject,1: QObject,0: QObject")));
        QVERIFY(Log.Contains(QStringLiteral("Still has 0 components!"), QStringLiteral("Leave")));
        // A second clear of an empty container logs no component list.
        Log.Clear();
        Container.Clear();
        QCOMPARE(Log.CountOf(QStringLiteral(": QObject")), 0);
    }

    void destroyedFrameOfTheContainerEmptiesItsCatalogSlot()
    {
        TEPRModuleCatalog Catalog;
        TRecordingLog Log;
        TGuiContainer Container(&Log);
        // The frame sits in a site of the layout and belongs to the container.
        QWidget Site;
        auto* Frame = Container.Add(new TPatientFrame);
        Frame->setParent(&Site);
        Catalog.Add(Frame, TEprViewerClass::cvCaseList);
        // A component freed elsewhere drops out of the container.
        auto* Gone = Container.Add(new QObject);
        delete Gone;
        QCOMPARE(Container.ComponentCount(), 1);
        Container.Clear();
        QVERIFY(Site.children().isEmpty());
        IEprPatientFrame* Intf = nullptr;
        QVERIFY(!Catalog.Get(TEprViewerClass::cvCaseList, Intf));
    }
};

QTEST_MAIN(TestModuleCatalog)
#include "tst_module_catalog.moc"
