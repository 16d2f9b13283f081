// The form loader against the test cluster: the definitions of the shared
// fixture loaded into a form, with the protocol of the study loaded or
// still empty, and the load's failures, skipped rules and log lines.

#include "CRF/CRF.Input.Form.h"
#include "CRF/CRF.Input.Item.h"
#include "CRF/CRF.Loader.Form.h"
#include "CRF/CRF.Loader.Protocol.h"
#include "CRF/CRF.Meta.Enum.h"
#include "CRF/CRF.Meta.Form.h"
#include "CRF/CRF.Meta.FormAction.h"
#include "CRF/CRF.Meta.FormItem.h"
#include "CRF/CRF.Protocol.h"

#include "LIB/Service/Ovrane.Database.Simple.h"
#include "common/MetaFormFixture.h"
#include "common/ProtocolSetup.h"
#include "common/RecordingLog.h"
#include "common/RecordingSql.h"
#include "common/TestDatabase.h"

#include <QtTest>

namespace {
// "VarName@page" of every item, in form order; ORD items add "#" and the
// number of options of their list ("#-" without a list).
QString ItemsOf(const TCRFMetaForm& AForm)
{
    QStringList lines;
    for (int i = 0; i < AForm.Count(); ++i) {
        const TCRFMetaFormItem* item = AForm.GetItem(i);
        QString line = QStringLiteral("%1@%2").arg(item->VarName()).arg(item->PageNumber());
        if (item->ItemType() == TCRFItemType::lsORD)
            line += item->Enum() ? QStringLiteral("#%1").arg(item->Enum()->Count()) : QStringLiteral("#-");
        lines.append(line);
    }
    return lines.join(QLatin1Char(' '));
}

QString PagesOf(const TCRFMetaForm& AForm)
{
    QStringList titles;
    for (int i = 0; i < AForm.PageCount(); ++i)
        titles.append(AForm.Get_Page(i)->PageTitle());
    return titles.join(QLatin1Char('|'));
}

// Counts the update batches the form's listeners hear of.
class TBatchCounter : public IListener
{
public:
    int Count = 0;
    void AfterUpdate(QObject*) override { ++Count; }
};
} // namespace

class TestDbFormLoader : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    std::unique_ptr<TSimpleDatabase> FDb;

    // One form with its loader over the protocol of the first study.
    struct TSetup
    {
        TSetup(ISQL* ASql, ILog* ALog) : Sql(ASql), Protocols(&Sql, ALog) {}
        TRecordingSql Sql;
        TProtocolSetup Protocols;
        TCRFProtocol* Protocol() const { return Protocols.Protocol.get(); }
        TOwned<TCRFForm> Form;
        TOwned<TCRFFormLoader> Loader;
    };
    std::unique_ptr<TSetup> Setup(bool AProtocolLoaded)
    {
        auto s = std::make_unique<TSetup>(FDb.get(), &FLog);
        s->Protocols.Study.FStudyId = MetaFormFixture::StudyA();
        if (AProtocolLoaded)
            s->Protocols.ChangeStudy(MetaFormFixture::StudyA());
        s->Form = MakeOwned<TCRFForm>(&FLog);
        s->Loader = MakeOwned<TCRFFormLoader>(s->Form.get(), s->Protocols.Loader.get(), &s->Sql, &FLog);
        s->Sql.Statements.clear();
        FLog.Clear();
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        MetaFormFixture::Install();
        FDb = std::make_unique<TSimpleDatabase>(&FLog);
        FDb->SetConnectionString(TestConnectionString());
        FDb->Connect();
    }
    void cleanupTestCase()
    {
        FDb.reset();
        MetaFormFixture::Remove();
    }

    // Each form of the fixture: what the form holds afterwards and the
    // message the load raised (empty: none).
    void load_data()
    {
        QTest::addColumn<int>("formId");
        QTest::addColumn<bool>("protocolLoaded");
        QTest::addColumn<int>("identity");
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("pages");
        QTest::addColumn<QString>("failure");
        const QString visitItems =
            QStringLiteral("QtM_Weight@1 QtM_Temp@1 QtM_Smoker@1#3 QtM_Date@2 QtM_Note@2");
        QTest::newRow("answer list from the protocol")
            << MetaFormFixture::kVisit << true << 9401 << visitItems << "Målinger|Notater"
            << "";
        QTest::newRow("answer list from the database")
            << MetaFormFixture::kVisit << false << 9401 << visitItems << "Målinger|Notater"
            << "";
        QTest::newRow("form 0") << 0 << true << 0 << ""
                                << ""
                                << "";
        QTest::newRow("an id the database does not hold") << 9499 << true << 0 << ""
                                                          << ""
                                                          << "";
        QTest::newRow("a form of another study") << MetaFormFixture::kOther << true << 0 << ""
                                                 << ""
                                                 << "";
        QTest::newRow("a form of every study") << MetaFormFixture::kCommon << true << 9406 << "QtM_Common@1"
                                               << ""
                                               << "";
        QTest::newRow("checklist")
            << MetaFormFixture::kChecklist << true << 9402 << "QtM_Before@1 QtM_Check@1"
            << "Side"
            << "TCRFFormLoader.LoadFormItemProperties: (94012): Checklists are no longer supported,";
        QTest::newRow("threading")
            << MetaFormFixture::kThread << true << 9403 << "QtM_Plain@1 QtM_Own@1 QtM_Foreign@1"
            << "Side"
            << "TCRFFormLoader.LoadFormItemProperties: (94023): Invalid threading in FormId=9403";
        QTest::newRow("one option in the protocol")
            << MetaFormFixture::kSingle << true << 9404 << "QtM_Lonely@1#1"
            << ""
            << "";
        QTest::newRow("one option in the database")
            << MetaFormFixture::kSingle << false << 9404 << "QtM_Lonely@1#-"
            << ""
            << "TCRFFormLoader.LoadEnums(94031): Enumeration not found and not loaded.";
    }
    void load()
    {
        QFETCH(int, formId);
        QFETCH(bool, protocolLoaded);
        QFETCH(int, identity);
        QFETCH(QString, items);
        QFETCH(QString, pages);
        QFETCH(QString, failure);
        auto s = Setup(protocolLoaded);
        TBatchCounter listener;
        s->Form->Attach(&listener);
        QString raised;
        try {
            QVERIFY(s->Loader->Load(formId, TCRFFormLocation::flAny));
        } catch (const ECRFInvalid& e) {
            raised = e.Message();
        }
        s->Form->Detach(&listener);
        QCOMPARE(raised, failure);
        QCOMPARE(s->Form->FormId(), identity);
        QCOMPARE(ItemsOf(*s->Form), items);
        QCOMPARE(PagesOf(*s->Form), pages);
        QCOMPARE(listener.Count, 1);
        QVERIFY2(FLog.Contains(QStringLiteral("TCRFFormLoader.Load(%1,1)").arg(formId), "Enter") &&
                     FLog.Contains(QStringLiteral("TCRFFormLoader.Load"), "Leave"),
                 qPrintable(FLog.Lines().join('\n')));
        QCOMPARE(s->Loader->GetForm(), static_cast<ICRFForm*>(s->Form.get()));
    }

    // The visit form: header, pages, items, the shared answer list, the
    // rules, and what the load logged.
    void visitForm_data()
    {
        QTest::addColumn<bool>("protocolLoaded");
        QTest::newRow("protocol loaded") << true;
        QTest::newRow("protocol empty") << false;
    }
    void visitForm()
    {
        QFETCH(bool, protocolLoaded);
        auto s = Setup(protocolLoaded);
        QVERIFY(s->Loader->Load(MetaFormFixture::kVisit, TCRFFormLocation::flDatabase));
        TCRFMetaForm& form = *s->Form;
        QCOMPARE(form.Name(), QStringLiteral("QtMetaVisit"));
        QCOMPARE(form.Title(), QStringLiteral("Kontroll"));
        QCOMPARE(form.ThreadTypeId(), 3);
        QVERIFY(form.Normalized());
        TCRFMetaFormItem* weight = nullptr;
        QVERIFY(form.TryGetItem(94001, weight));
        QCOMPARE(weight->Question(), QStringLiteral("Vekt"));
        TCRFMetaFormItem* smoker = nullptr;
        QVERIFY(form.TryGetItem(QStringLiteral("QtM_Smoker"), smoker));
        QVERIFY(smoker->CarryForward());
        // The form shares the protocol's list: one list per item.
        ICRFEnum* shared = nullptr;
        QVERIFY(s->Protocol()->TryGetEnum(94003, shared));
        QCOMPARE(smoker->Enum(), shared);
        QCOMPARE(shared->ValueToText(2), QStringLiteral("Daglig"));

        // Of three rules one names items of the form; the other two are
        // logged and skipped.
        QCOMPARE(form.Actions()->RuleCount(), 1);
        QCOMPARE(form.Actions()->Rule(0)->Master(), static_cast<ICRFMetaFormItem*>(smoker));
        QVERIFY2(
            FLog.Contains("TCRFFormLoader.LoadActionProperties(94099,94005): TCRFFormLoader.AddItemAction: "
                          "Master item \"94099\" missing",
                          "SilentError") &&
                FLog.Contains(
                    "TCRFFormLoader.LoadActionProperties(94004,94005): TCRFFormLoader.AddItemAction: "
                    "Master item \"94004\" must be of type ORD or QN",
                    "SilentError"),
            qPrintable(FLog.Lines().join('\n')));
        for (const char* count :
             {"LoadPages(9401): Loaded 2 form pages", "LoadItems(9401): Loaded 5 form items",
              "LoadActions(9401): Loaded 3 form actions"})
            QVERIFY2(FLog.Contains(QLatin1String(count), "Add"), count);
        QVERIFY(FLog.Contains("TCRFFormLoader.Load(9401,4)", "Enter"));
        // Only a list the protocol lacks is read from the database, and
        // the log says it was added.
        const bool listRead =
            !s->Sql.Statements.filter(QStringLiteral("FROM dbo.MetaItemAnswer WHERE ItemId=:ItemId"))
                 .isEmpty();
        QCOMPARE(listRead, !protocolLoaded);
        QCOMPARE(FLog.Contains("TCRFFormLoader.LoadEnums(94003): Enumeration added", "SilentWarning"),
                 !protocolLoaded);
        QCOMPARE(s->Sql.Statements.first(), QStringLiteral("EXEC CRF.GetStudyForm :StudyId,:FormId"));
    }

    // A list that failed to load leaves the protocol, so the next load of
    // the form fails the same way instead of taking an unusable list.
    void failedListIsRemoved()
    {
        auto s = Setup(false);
        for (int attempt = 0; attempt < 2; ++attempt) {
            QVERIFY_THROWS_EXCEPTION(ECRFInvalid,
                                     s->Loader->Load(MetaFormFixture::kSingle, TCRFFormLocation::flAny));
            ICRFEnum* list = nullptr;
            QVERIFY(!s->Protocol()->TryGetEnum(94031, list));
        }
        QCOMPARE(s->Sql.Statements.filter(QStringLiteral("FROM dbo.MetaItemAnswer")).size(), 2);
    }

    // Loading another definition replaces the whole one before; the
    // constructor without a form is bound by the Load that takes one.
    void reloadAndBind()
    {
        auto s = Setup(true);
        QVERIFY(s->Loader->Load(MetaFormFixture::kVisit, TCRFFormLocation::flAny));
        QVERIFY(s->Loader->Load(MetaFormFixture::kCommon, TCRFFormLocation::flAny));
        QCOMPARE(ItemsOf(*s->Form), QStringLiteral("QtM_Common@1"));
        QCOMPARE(s->Form->Actions()->RuleCount(), 0);
        QCOMPARE(s->Form->PageCount(), 1);

        auto unbound = MakeOwned<TCRFFormLoader>(s->Protocols.Loader.get(), &s->Sql, &FLog);
        QVERIFY(!unbound->GetForm());
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed,
                                 unbound->Load(MetaFormFixture::kVisit, TCRFFormLocation::flAny));
        auto other = MakeOwned<TCRFForm>(&FLog);
        other->ChangeIdentity(MetaFormFixture::kVisit, QStringLiteral("QtMetaVisit"));
        QVERIFY(unbound->Load(other.get(), TCRFFormLocation::flLocal));
        QCOMPARE(unbound->GetForm(), static_cast<ICRFForm*>(other.get()));
        QCOMPARE(other->Count(), 5);
    }

    // The form's items take a copy of the protocol item's form names,
    // without the form's own: names an item had before are replaced.
    void formNamesFromProtocol()
    {
        auto s = Setup(true);
        TCRFItem* known = nullptr;
        QVERIFY(s->Protocol()->TryGetItem(QStringLiteral("QtM_Weight"), known));
        known->SetFormList({QStringLiteral("Aarskontroll"), QStringLiteral("QtMetaVisit")});
        QVERIFY(s->Loader->Load(MetaFormFixture::kVisit, TCRFFormLocation::flAny));
        TCRFItem* weight = nullptr;
        TCRFItem* note = nullptr;
        QVERIFY(s->Form->TryGetItem(QStringLiteral("QtM_Weight"), weight));
        QVERIFY(s->Form->TryGetItem(QStringLiteral("QtM_Note"), note));
        note->SetFormList({QStringLiteral("Egen")});
        s->Protocol()->AddFormItems(s->Form.get());
        QCOMPARE(weight->FormList(), QStringList{QStringLiteral("Aarskontroll")});
        QCOMPARE(note->FormList(), QStringList());
    }

    void dependencies()
    {
        auto s = Setup(false);
        QVERIFY_THROWS_EXCEPTION(Exception,
                                 MakeOwned<TCRFFormLoader>(s->Form.get(), nullptr, &s->Sql, &FLog));
        QVERIFY_THROWS_EXCEPTION(
            Exception, MakeOwned<TCRFFormLoader>(s->Form.get(), s->Protocols.Loader.get(), nullptr, &FLog));
        for (const char* missing : {"MetaFormList", "Protocol", "SQL"}) {
            const QString name = QLatin1String(missing);
            try {
                MakeOwned<TCRFProtocolLoader>(name == "Protocol" ? nullptr : s->Protocol(),
                                              name == "MetaFormList" ? nullptr : s->Protocols.Forms.get(),
                                              name == "SQL" ? nullptr : &s->Sql, &FLog);
                QFAIL("created without a dependency");
            } catch (const EAssertionFailed& e) {
                QVERIFY2(e.Message().startsWith(name + " must be assigned"), qPrintable(e.Message()));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestDbFormLoader)
#include "tst_db_form_loader.moc"
