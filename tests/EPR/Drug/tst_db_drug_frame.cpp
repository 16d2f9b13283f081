// The drug list frame over the test cluster, in the world of
// TPatientAccessFixture (patient Anne; the doctor, whose profession has the
// drug right, has access; the outsider has neither). The frame drives the
// real stored procedures: an unsigned treatment shows the red panel and
// signing it hides the panel and signs the row; a pause and its restart; a
// stop of "Pinex 500" on yesterday's date through the stop dialog stops it
// today; a stopped treatment restarts as a new
// row, selected; a favourite made from a treatment and a favourite start
// closed unchanged leaves no row; a deletion removes the row. The outsider
// is answered by the permission question, and a change the server refuses
// is shown as a warning with nothing written. The two drug cards' statements
// run as the report engine runs them.

#include "EPR/Drug/EPR.Drug.DataModule.h"
#include "EPR/Drug/EPR.Drug.Narrator.h"
#include "EPR/Drug/EPR.Drug.Treatment.List.h"
#include "EPR/Drug/EPR.Drug.Treatment.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Form.DrugStop.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Frame.OrdinationList.h"
#include "LIB/GUI/Ovrane.VclComp.ListView.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Html.PageProducer.h"
#include "LIB/Service/Ovrane.Html.Table.h"
#include "common/DrugFixtures.h"
#include "common/FakeActiveCase.h"
#include "common/FakeActiveUser.h"
#include "common/FakeStudy.h"
#include "common/ModalTestSupport.h"
#include "common/PatientAccessFixture.h"
#include "common/TestDatabase.h"
#include "common/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QtTest>

namespace {
const QString kName = QStringLiteral("Drugframe");
const QString kPassword = QStringLiteral("Drug-Frame.42");
const QString kDoctor = QStringLiteral("qt_drugframe_lege");
const QString kOutsider = QStringLiteral("qt_drugframe_ute");

void RemoveRows(TPatientAccessFixture& AWorld)
{
    const QString anne = QStringLiteral("(SELECT PersonId FROM dbo.Person WHERE LstName = '%1')").arg(kName);
    const QString users = QStringLiteral("(SELECT UserId FROM dbo.UserList WHERE UserName IN ('%1', '%2'))")
                              .arg(kDoctor, kOutsider);
    for (const QString& s : {
             QStringLiteral("DELETE FROM dbo.DrugTreatment WHERE PersonId IN %1").arg(anne),
             QStringLiteral("DELETE FROM dbo.DrugTemplate WHERE UserId IN %1").arg(users),
             QStringLiteral("DELETE FROM dbo.DrugReason WHERE ReasonText LIKE 'Drugframe-%'"),
             QStringLiteral("UPDATE dbo.UserList SET ProfId = NULL WHERE UserName IN ('%1', '%2')")
                 .arg(kDoctor, kOutsider),
         })
        TestDatabaseExec(s);
    AWorld.Remove();
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.Profession WHERE ProfName = '%1lege'").arg(kName));
}

// The wizard as a favourite start meets it: closed without saving.
class TClosedWizard : public IDrugStartWizard
{
public:
    int PersonId = 0;
    QList<int> Edited;
    int GetPersonId() const override { return PersonId; }
    void SetPersonId(int APersonId) override { PersonId = APersonId; }
    bool Add() override { return false; }
    bool Edit(int ATreatId) override
    {
        Edited << ATreatId;
        return false;
    }
    bool GetModified() const override { return false; }
    void AfterLogin(IDatabaseConnection*) override {}
};

// One frame over Anne's treatments on one connection.
struct TFrameWorld
{
    TScriptedLog& Log;
    TDrugAPI Api;
    TFakeActiveCase Case;
    TOwned<TDrugTreatmentList> List;
    TfrmStopDrug Stop;
    TClosedWizard Wizard;
    TFakeUser User;
    TDrugPatient Anne;
    std::unique_ptr<TfrmDrug> Frame;

    TFrameWorld(ISQL* AListSql, ISQL* AModuleSql, TScriptedLog& ALog, int AAnne, int AUserId)
        : Log(ALog), Api(nullptr, AModuleSql, &ALog), Case(AListSql, &ALog),
          List(MakeOwned<TDrugTreatmentList>(QStringLiteral("DrugOrdinations"), AListSql, &ALog)), Anne(AAnne)
    {
        User.Id = AUserId;
        Frame = std::make_unique<TfrmDrug>(nullptr, &User, &Case, &Api, nullptr, List.get(), nullptr, nullptr,
                                           nullptr, nullptr, nullptr, nullptr, AModuleSql, nullptr, &ALog,
                                           &Wizard, &Stop);
        List->AfterPersonOpen(&Anne);
    }
    ~TFrameWorld()
    {
        Frame.reset();
        List.reset();
    }
    void Select(int ATreatId)
    {
        Frame->SelectByTreatId(ATreatId);
        QCOMPARE(Frame->SelectedTreatment() ? Frame->SelectedTreatment()->TreatId() : -1, ATreatId);
    }
    QStringList Shown(TLogLevel ALevel) const
    {
        QStringList result;
        for (const auto& entry : Log.Entries)
            if (entry.Kind == QLatin1String("Add") && entry.Level == ALevel)
                result << entry.Text;
        return result;
    }
};

QString Value(const QString& ASql)
{
    return TestDatabaseValue(ASql);
}

// The rows the report's ROWSET tag gives on that connection, with the
// report variables of AValues.
QString ReportRows(const QString& AReport, ISQL* ASql, ILog* ALog, const QVariantMap& AValues)
{
    QFile file(SourceDir() + QStringLiteral("/src/EPR/Resources/Reports/") + AReport);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("missing ") + AReport;
    TOwned<THtmlTableProducer> producer = MakeOwned<THtmlTableProducer>(ALog, ASql);
    producer->OnGetParameter = [&](const QString& AName, QVariant& AValue) {
        AValue = AValues.value(AName);
        return AValues.contains(AName);
    };
    QString rows;
    TPageProducer tags;
    tags.OnHTMLTag = [&](QObject*, TTag, const QString& ATag, const QStringList& AParams, QString&) {
        if (ATag.compare(QLatin1String("ROWSET"), Qt::CaseInsensitive) == 0)
            rows += producer->GetReplacement(ATag, AParams);
    };
    tags.ContentFromString(QString::fromUtf8(file.readAll()));
    return rows;
}

} // namespace

class TestDbDrugFrame : public QObject
{
    Q_OBJECT

    TScriptedLog FLog;
    std::unique_ptr<TSimpleDatabase> FDoctor, FOutsider;
    TPatientAccessFixture FWorld{kName, kDoctor, kOutsider, kPassword};
    int FAnne = 0;
    int FDoctorId = 0;

    int AddTreatment(const QString& AName, const QString& AATC, double AStrength)
    {
        TDrugAPI api(nullptr, FDoctor.get(), &FLog);
        return api.AddDrug(FAnne, AATC, AName, QStringLiteral("tablett"), AStrength, QStringLiteral("mg"), 2,
                           DateOf(Now()) - 3 + 8.0 / 24, 0, QStringLiteral("Drugframe-smerter"),
                           QStringLiteral("1+0+1+0"), QString(), TTreatType::ttRegular);
    }
    QString Column(int ATreatId, const QString& AColumn)
    {
        return Value(
            QStringLiteral("SELECT %1 FROM dbo.DrugTreatment WHERE TreatId = %2").arg(AColumn).arg(ATreatId));
    }

private Q_SLOTS:
    void initTestCase()
    {
        RemoveRows(FWorld);
        FWorld.Create();
        FAnne = FWorld.PersonId();
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.Profession (ProfName, CanModifyDrugs) VALUES ('%1lege', true)")
                .arg(kName));
        TestDatabaseExec(QStringLiteral("UPDATE dbo.UserList SET ProfId = (SELECT ProfId FROM dbo.Profession "
                                        "WHERE ProfName = '%1lege') WHERE UserName = '%2'")
                             .arg(kName, kDoctor));
        FDoctorId =
            Value(QStringLiteral("SELECT UserId FROM dbo.UserList WHERE UserName = '%1'").arg(kDoctor))
                .toInt();
        FDoctor = TestConnectAs(&FLog, kDoctor, kPassword);
        FOutsider = TestConnectAs(&FLog, kOutsider, kPassword);
    }

    void cleanupTestCase()
    {
        FDoctor.reset();
        FOutsider.reset();
        RemoveRows(FWorld);
    }

    // A treatment's life driven through the frame, read back from the
    // server after each step.
    void lifecycle()
    {
        const int pinex = AddTreatment(QStringLiteral("Pinex"), QStringLiteral("N02BE51"), 500);
        const int paracet = AddTreatment(QStringLiteral("Paracet"), QStringLiteral("N02BE01"), 500);
        QVERIFY2(pinex > 0 && paracet > 0, qPrintable(FLog.Lines().join("\n")));
        TDrugAPI(nullptr, FDoctor.get(), &FLog).SignTreatment(paracet);

        TFrameWorld w(FDoctor.get(), FDoctor.get(), FLog, FAnne, FDoctorId);
        QCOMPARE(w.Frame->ListView()->Count(), 2);
        QCOMPARE(w.Frame->lblCount->text(), QStringLiteral("n = 2"));
        QVERIFY(!w.Frame->panUnsignedDrugs->isHidden());

        // Signed: the red panel goes without a reload; the server has the signer.
        w.Select(pinex);
        w.Frame->actSignDrug->trigger();
        QVERIFY(w.Frame->panUnsignedDrugs->isHidden());
        QCOMPARE(Column(pinex, QStringLiteral("SignedBy")).toInt(), FDoctorId);

        // Paused, then restarted: only the pause status changes.
        w.Select(paracet);
        w.Frame->actPause->trigger();
        QCOMPARE(Column(paracet, QStringLiteral("PauseStatus")), QStringLiteral("1"));
        QVERIFY(w.Frame->actRestart->isEnabled());
        w.Frame->actRestart->trigger();
        QCOMPARE(Column(paracet, QStringLiteral("PauseStatus")), QStringLiteral("0"));
        QCOMPARE(w.Shown(TLogLevel::ltWarning), QStringList());

        // "Pinex 500" stopped on yesterday's date: at the midnight that began
        // today, with the reason typed.
        w.Select(pinex);
        WhenModalShown([](QWidget* AModal) {
            auto* dialog = qobject_cast<TfrmStopDrug*>(AModal);
            dialog->SetStopDay(DateOf(Now()) - 1);
            dialog->cbStopReason->setEditText(QStringLiteral("Drugframe-smertefri"));
            dialog->btnOk->click();
        });
        w.Frame->actStop->trigger();
        // The dialog answers today's midnight; the drug module sends a
        // stop at exactly midnight today as now less a second.
        QCOMPARE(
            Column(pinex, QStringLiteral("CAST(StopAt AS date) = CURRENT_DATE AND StopAt <= localtimestamp")),
            QStringLiteral("t"));
        QCOMPARE(w.Stop.StopTime(), DateOf(Now()));
        QCOMPARE(Column(pinex, QStringLiteral("StopReason")), QStringLiteral("Drugframe-smertefri"));
        QCOMPARE(w.Frame->lblCount->text(), QStringLiteral("n = 1"));
        // The stop's reason is offered the next time.
        QStringList reasons;
        w.Api.GetReasonList(QStringLiteral("N02BE51"), TReasonType::rtStop, reasons);
        QVERIFY(reasons.contains(QStringLiteral("Drugframe-smertefri")));

        // The stopped one restarts as a new row, which is selected.
        w.Frame->cbShowAll->click();
        QCOMPARE(w.Frame->lblCount->text(), QStringLiteral("n = 2"));
        w.Select(pinex);
        QCOMPARE(w.Frame->actStop->text(), QStringLiteral("Pinex ble seponert ") + DateToStr(DateOf(Now())));
        w.Frame->actRestart->trigger();
        const int restarted = w.Frame->SelectedTreatment()->TreatId();
        QVERIFY(restarted > paracet);
        QCOMPARE(
            Value(QStringLiteral("SELECT DrugName FROM dbo.DrugTreatment WHERE TreatId = %1").arg(restarted)),
            QStringLiteral("Pinex"));
        QCOMPARE(w.Frame->lblCount->text(), QStringLiteral("n = 3"));

        // Made a favourite; a start from it closed unchanged leaves no row.
        w.Select(paracet);
        w.Frame->actCreateTemplate->trigger();
        const int templateId =
            Value(QStringLiteral("SELECT max(TemplateId) FROM dbo.DrugTemplate WHERE UserId = %1")
                      .arg(FDoctorId))
                .toInt();
        QVERIFY(templateId > 0);
        const QString before =
            Value(QStringLiteral("SELECT count(*) FROM dbo.DrugTreatment WHERE PersonId = %1").arg(FAnne));
        TFakePickList pickList;
        pickList.Answers << templateId;
        {
            TGlobalPickListScope scope(&pickList);
            w.Frame->actAddFavorite->trigger();
        }
        QCOMPARE(w.Wizard.Edited.size(), 1);
        QVERIFY(w.Wizard.Edited[0] > restarted);
        QCOMPARE(
            Value(QStringLiteral("SELECT count(*) FROM dbo.DrugTreatment WHERE PersonId = %1").arg(FAnne)),
            before);
        QCOMPARE(w.Shown(TLogLevel::ltMessage),
                 QStringList{"Det ble ikke gjort noen endringer på medisinlisten."});

        // Deleted without a question.
        w.Select(restarted);
        FLog.Questions.clear();
        w.Frame->actDeleteDrug->trigger();
        QCOMPARE(FLog.Questions, QStringList());
        QCOMPARE(
            Value(QStringLiteral("SELECT count(*) FROM dbo.DrugTreatment WHERE TreatId = %1").arg(restarted)),
            QStringLiteral("0"));
        QCOMPARE(w.Frame->lblCount->text(), QStringLiteral("n = 2"));
        QCOMPARE(w.Shown(TLogLevel::ltWarning) + w.Shown(TLogLevel::ltError), QStringList());
    }

    // The outsider changes nothing: the permission question answers the
    // actions that ask it, the server refuses the ones that do not.
    void outsiderRefused()
    {
        const int id = AddTreatment(QStringLiteral("Drugframe-tabl"), QStringLiteral("A02BC01"), 20);
        QVERIFY(id > 0);
        FLog.Clear();
        TFrameWorld w(FDoctor.get(), FOutsider.get(), FLog, FAnne, FDoctorId);
        w.Select(id);
        w.Frame->actDeleteDrug->trigger();
        QCOMPARE(w.Shown(TLogLevel::ltMessage).size(), 1);
        QVERIFY(!w.Shown(TLogLevel::ltMessage).first().isEmpty());
        w.Frame->actPause->trigger();
        QCOMPARE(w.Shown(TLogLevel::ltWarning).size(), 1);
        w.Frame->actSignDrug->trigger();
        QCOMPARE(w.Shown(TLogLevel::ltWarning).size(), 2);
        QCOMPARE(Column(id, QStringLiteral("PauseStatus")), QStringLiteral("0"));
        QCOMPARE(Column(id, QStringLiteral("coalesce(SignedBy, 0)")), QStringLiteral("0"));
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM dbo.DrugTreatment WHERE TreatId = %1").arg(id)),
                 QStringLiteral("1"));
        // The refused pause left the row as it was in memory too.
        QCOMPARE(w.Frame->SelectedTreatment()->PauseStatus(), 0);
        QVERIFY(!w.Frame->SelectedTreatment()->IsSigned());
    }

    // The drug card reads the narrator's rows (bound, escaped once by the
    // engine); the historic card reads every treatment through the server.
    void drugCards()
    {
        TestDatabaseExec(QStringLiteral("DELETE FROM dbo.DrugTreatment WHERE PersonId = %1").arg(FAnne));
        const int ongoing = AddTreatment(QStringLiteral("Pinex & <Co>"), QStringLiteral("N02BE51"), 500);
        const int stopped = AddTreatment(QStringLiteral("Albyl-E"), QStringLiteral("B01AC06"), 75);
        TDrugAPI(nullptr, FDoctor.get(), &FLog).UpdateDrugStop(stopped, DateOf(Now()) - 1, 0, QString(), 0);
        auto list = MakeOwned<TDrugTreatmentList>(QStringLiteral("DrugOrdinations"), FDoctor.get(), &FLog);
        TDrugPatient anne(FAnne);
        list->AfterPersonOpen(&anne);
        QCOMPARE(list->Count(), 2);
        TEPRDrugNarrator narrator(list.get(), &FLog);

        const QString card = ReportRows(QStringLiteral("DrugList.qrt"), FDoctor.get(), &FLog,
                                        {{QStringLiteral("DrugList.HtmlRowset"), narrator.GetHtmlRowset()}});
        QVERIFY2(card.contains(QStringLiteral("<td class=\"drugname\">Pinex &amp; &lt;Co&gt; 500 mg</td>")),
                 qPrintable(card));
        QVERIFY(card.contains(QStringLiteral("<td class=\"startreason\">Drugframe-smerter</td>")));
        QVERIFY(card.contains(QStringLiteral("<td class=\"dosecode\">1+0+1+0</td>")));
        QVERIFY(!card.contains(QStringLiteral("Albyl-E")));
        QVERIFY(!card.contains(QStringLiteral("error")));
        QCOMPARE(ReportRows(QStringLiteral("DrugList.qrt"), FDoctor.get(), &FLog,
                            {{QStringLiteral("DrugList.HtmlRowset"), QString()}}),
                 QString());

        const QString historic = ReportRows(QStringLiteral("DrugListHistoric.qrt"), FDoctor.get(), &FLog,
                                            {{QStringLiteral("Patient.PersonId"), FAnne}});
        QVERIFY2(historic.contains(QStringLiteral("Pinex &amp; &lt;Co&gt; 500 mg")), qPrintable(historic));
        QVERIFY(historic.contains(QStringLiteral("<td class=\"drug\">Albyl-E 75 mg</td>")));
        QVERIFY(historic.contains(DateToStr(DateOf(Now()) - 1)));
        QVERIFY(!historic.contains(QStringLiteral("error")));
        // Another patient's card is refused by the server.
        const QString outsider = ReportRows(QStringLiteral("DrugListHistoric.qrt"), FOutsider.get(), &FLog,
                                            {{QStringLiteral("Patient.PersonId"), FAnne}});
        QVERIFY2(outsider.contains(QStringLiteral("error")) && !outsider.contains(QStringLiteral("Albyl")),
                 qPrintable(outsider));
        Q_UNUSED(ongoing);
    }
};

QTEST_MAIN(TestDbDrugFrame)
#include "tst_db_drug_frame.moc"
