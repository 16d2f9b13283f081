// The drug treatment server on the test cluster, through the program's
// connection with the statements the drug module sends: a round trip of
// every function (start, pack type and dosing details of each layout,
// suggestions, signing, pause and restart, change of strength, favourites,
// start from a template, stop with a remembered reason, restart of a
// stopped treatment, delete); the register search (prefix of name or ATC
// code, a part inside a name, case, literal "%", "_" and "\", strength);
// refusals of a login without access to the person and of one without the
// drug right, changing nothing; bad letters, reason types, dose hours,
// doses and TreatIds refused with the value named, writing nothing. The
// demo study's drug lists load twice without change.

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "common/PatientAccessFixture.h"
#include "common/RecordingLog.h"
#include "common/RefusalTable.h"
#include "common/TestDatabase.h"

#include <QDateTime>
#include <QtTest>
#include <limits>

namespace {
const QString kPassword = QStringLiteral("Drug-Test.42");
const QString kDoctor = QStringLiteral("qt_drug_lege");
const QString kNurse = QStringLiteral("qt_drug_pleier");
const QString kOutsider = QStringLiteral("qt_drug_ute");
const QString kWorld = QStringLiteral("Drugtest");

// The statements as the drug module sends them.
const QString kAddDrug = QStringLiteral(
    "EXEC dbo.AddDrug :PersonId,:ATC,:DrugName,:DrugForm,:Strength,:StrengthUnit,:Dose24hCount,:StartAt,"
    ":StartUncertainty,:StartReason,:DoseCode,:RxText,:TreatType");
const QString kRestart = QStringLiteral("EXEC dbo.AddDrugByRestart :TreatId,:StartAt");
const QString kFromTemplate = QStringLiteral("EXEC dbo.AddDrugFromTemplate :PersonId,:TemplateId,:StartAt");
const QString kGetDrugs = QStringLiteral("EXEC dbo.GetDrugs :PersonId, :OnGoing");
const QString kGetPauses = QStringLiteral("EXEC dbo.GetDrugPauses :PersonId");
const QString kTreatPackType = QStringLiteral("EXEC dbo.GetDrugTreatPackType :ATC,:DoseCode");
const QString kSuggest = QStringLiteral("EXEC dbo.SuggestDrugDosing :ATC,:DoseCode,:TreatType,:PackType");
const QString kPackType = QStringLiteral("EXEC dbo.UpdatePackType :TreatId,:PackType");
const QString kStrength = QStringLiteral(
    "EXEC dbo.UpdateDrugStrengthUnit :TreatId, :NewStrength, :NewStrengthUnit, :InfoText, :ChangeAt");
const QString kDelete = QStringLiteral("EXEC dbo.DeleteDrug :TreatId");
const QString kDeleteTemplate = QStringLiteral("EXEC dbo.DeleteDrugTemplate :FriendlyName");
const QString kPackTypes = QStringLiteral("EXEC dbo.GetMetaPackTypes");
const QString kTreatTypes = QStringLiteral("EXEC dbo.GetMetaTreatTypes");
const QString kReasons = QStringLiteral("EXEC dbo.GetDrugReasons :ATC,:ReasonType");
const QString kSign = QStringLiteral("EXEC dbo.SignDrugTreatment :TreatId");
const QString kDosette =
    QStringLiteral("EXEC dbo.UpdateDrugTreatmentDosetteDetails :TreatId,:Dose08,:Dose13,:Dose18,:Dose21");
const QString kMultidose = QStringLiteral(
    "EXEC dbo.UpdateDrugTreatmentMultidoseDetails :TreatId,:Dose07,:Dose08,:Dose13,:Dose18,:Dose21,:Dose23");
const QString kWeek = QStringLiteral("EXEC dbo.UpdateDrugTreatmentWeekDetails :TreatId,:DoseHour,:Monday,:Tuesday,"
                                     ":Wednesday,:Thursday,:Friday,:Saturday,:Sunday");
const QString kStop = QStringLiteral("EXEC dbo.UpdateDrugStop :TreatId,:StopAt,:StopFuzzy,:StopReason,:SaveThisReason");
const QString kPause = QStringLiteral("EXEC dbo.UpdateDrugPause :TreatId, :PauseStatus");
const QString kPermission = QStringLiteral("EXEC dbo.GetDrugPermission");
const QString kTreatDetails = QStringLiteral("EXEC dbo.GetDrugTreatDetails :TreatId");
const QString kDoseDetails = QStringLiteral("EXEC dbo.GetDrugDoseDetails :TreatId");
const QString kPopularDose = QStringLiteral("EXEC dbo.GetPopularDoseDetails :TreatId");
const QString kTemplates = QStringLiteral("EXEC dbo.GetDrugTemplates");
const QString kFavorites = QStringLiteral("EXEC dbo.GetFavoriteDrugs");
const QString kByExample = QStringLiteral("EXEC dbo.AddDrugTemplateByExample :TreatId");
const QString kMatching = QStringLiteral("EXEC FEST.GetMatchingDrugs :AName,:AStrength");
const QString kStrengths = QStringLiteral("SELECT DISTINCT Strength,StrengthUnit FROM dbo.ViewDrugList WHERE "
                                          "ATC=:ATC AND DrugName=:DrugName AND DrugForm=:DrugForm");

const QString kATC = QStringLiteral("QT01AA01");

QString Value(const QString& ASql)
{
    return TestDatabaseValue(ASql);
}

QVariantList AddParams(int APersonId, const QVariant& ATreatType, const QVariant& AStartAt,
                       const QString& AName = QStringLiteral("Zyrafen"), double AStrength = 10)
{
    return {APersonId,
            kATC,
            AName,
            QStringLiteral("tablett"),
            AStrength,
            QStringLiteral("mg"),
            2.0,
            AStartAt,
            0,
            QStringLiteral("Drugtest-indikasjon"),
            QStringLiteral("1 tablett x 2"),
            QStringLiteral("tas med vann"),
            ATreatType};
}

// Everything the drug functions write, as one text: any change shows.
QString DrugState()
{
    return TableState({{QStringLiteral("dbo.DrugTreatment"), QStringLiteral("TreatId")},
                       {QStringLiteral("dbo.DrugDoseDetail"), QStringLiteral("TreatId")},
                       {QStringLiteral("dbo.DrugPause"), QStringLiteral("PauseId")},
                       {QStringLiteral("dbo.DrugReason"), QStringLiteral("ReasonId")},
                       {QStringLiteral("dbo.DrugTemplate"), QStringLiteral("TemplateId")}});
}

void RemoveRows(TPatientAccessFixture& AWorld)
{
    const QString users =
        QStringLiteral("(SELECT UserId FROM dbo.UserList WHERE UserName IN ('qt_drug_lege', 'qt_drug_pleier', "
                       "'qt_drug_ute'))");
    for (const QString& s : {
             QStringLiteral(
                 "DELETE FROM dbo.DrugTreatment WHERE PersonId IN (SELECT PersonId FROM dbo.Person "
                 "WHERE LstName = 'Drugtest')"),
             QStringLiteral("DELETE FROM dbo.DrugTemplate WHERE UserId IN %1").arg(users),
             QStringLiteral("DELETE FROM dbo.DrugReason WHERE ATC LIKE 'QT0%'"),
             QStringLiteral("DELETE FROM fest.Drug WHERE ATC LIKE 'QT0%'"),
         })
        TestDatabaseExec(s);
    AWorld.Remove();
}

} // namespace

class TestDbDrugServer : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    std::unique_ptr<TSimpleDatabase> FDoctor, FNurse, FOutsider;
    TPatientAccessFixture FWorld{kWorld, kDoctor, kOutsider, kPassword, {kNurse}};
    int FAnne = 0;
    int FDoctorId = 0;
    QDateTime FNow;

    int Add(const QVariantList& AParams) { return QueryFirstInt(FDoctor.get(), kAddDrug, AParams); }

    void Exec(const QString& AStatement, const QVariantList& AParams)
    {
        const QString refusal = StatementRefusal(FDoctor.get(), AStatement, AParams);
        QVERIFY2(refusal.isEmpty(), qPrintable(AStatement + QStringLiteral(": ") + refusal));
    }

    QString Treat(int ATreatId, const QString& AColumns)
    {
        return Value(QStringLiteral("SELECT concat_ws('|', %1) FROM dbo.DrugTreatment WHERE TreatId = %2")
                         .arg(AColumns)
                         .arg(ATreatId));
    }

private Q_SLOTS:
    void initTestCase()
    {
        RemoveRows(FWorld);
        FWorld.Create();
        FAnne = FWorld.PersonId();
        // The doctor and the outsider are physicians with the drug right; a
        // nurse at the doctor's work place has access to Anne but not the
        // right.
        FWorld.SetProfessions({kNurse});
        // The register: a few drugs for the search.
        TestDatabaseExec(QStringLiteral(
            "INSERT INTO fest.Drug (ATC, DrugName, DrugForm, Strength, StrengthUnit, SubstanceName, "
            "DrugNameFormStrength, DoseUnit) VALUES "
            "('QT01AA01', 'Zyrafen', 'tablett', 10, 'mg', 'Zyrafenium', 'Zyrafen tab 10 mg', 'tablett'), "
            "('QT01AA01', 'Zyrafen', 'tablett', 20, 'mg', 'Zyrafenium', 'Zyrafen tab 20 mg', 'tablett'), "
            "('QT01AA01', 'Zyrafen', 'mikstur', 1, 'mg/ml', 'Zyrafenium', 'Zyrafen mikst 1 mg/ml', 'ml'), "
            "('QT01AB02', 'Dozyra', 'kapsel', 5, 'mg', 'Dozyrum', 'Dozyra kaps 5 mg', 'kapsel'), "
            "('QT02BB01', 'Ølzyn', 'tablett', 1, 'mg', 'Ølzynum', 'Ølzyn tab 1 mg', 'tablett'), "
            "('QT03CC01', 'Qtpro%cent_x\\y', 'krem', 1, '%', 'Procentum', '', ''), "
            "('QT03CC02', 'Qtproscent', 'krem', 2, '%', 'Procentum', '', '')"));
        FDoctorId = Value(QStringLiteral("SELECT UserId FROM dbo.UserList WHERE UserName = '%1'").arg(kDoctor))
                        .toInt();
        FDoctor = TestConnectAs(&FLog, kDoctor, kPassword);
        FNurse = TestConnectAs(&FLog, kNurse, kPassword);
        FOutsider = TestConnectAs(&FLog, kOutsider, kPassword);
        FNow = QDateTime::currentDateTime();
        FNow.setTime(QTime(FNow.time().hour(), FNow.time().minute(), FNow.time().second()));
    }

    void cleanupTestCase()
    {
        FDoctor.reset();
        FNurse.reset();
        FOutsider.reset();
        RemoveRows(FWorld);
    }

    // A treatment through its life: started, given a pack type and dosette
    // doses, suggested to the next start, signed, paused and restarted, its
    // strength changed, made a favourite, stopped with a remembered reason
    // and started again. Creator, signer, pauser and stopper are the doctor.
    void treatmentRoundTrip()
    {
        QCOMPARE(QueryRows(FDoctor.get(), kPermission, {}, {"CanModify", "ErrorMessage"}),
                 QStringList{"True|"});
        const QDateTime start = FNow.addDays(-10);
        const int id = Add(AddParams(FAnne, QStringLiteral("F"), start));
        QVERIFY(id > 0);
        const QStringList columns{"TreatId",   "PersonId", "ATC",         "DrugName",  "DrugForm",
                                  "Strength",  "StrengthUnit", "Dose24hCount", "StartReason", "DoseCode",
                                  "RxText",    "TreatType",    "PackType",     "PauseStatus", "SignedBy",
                                  "CreatedBy", "StopBy"};
        QCOMPARE(QueryRows(FDoctor.get(), kGetDrugs, {FAnne, 0}, columns),
                 QStringList{QStringLiteral("%1|%2|QT01AA01|Zyrafen|tablett|10|mg|2|Drugtest-indikasjon|"
                                            "1 tablett x 2|tas med vann|F|X|0|0|%3|")
                                 .arg(id)
                                 .arg(FAnne)
                                 .arg(FDoctorId)});
        QVERIFY(QueryFirstInt(FDoctor.get(),
                              QStringLiteral("SELECT CAST(\"StopAt\" IS NULL AS int) FROM "
                                             "dbo.GetDrugs(:P, 0)"),
                              {FAnne}) == 1);

        // Pack type and dosette doses; a six-dose layout does not fit a dosette.
        QCOMPARE(QueryRows(FDoctor.get(), kPackType, {id, QStringLiteral("D")}), QStringList{"0|"});
        QCOMPARE(QueryRows(FDoctor.get(), kDosette, {id, 1.0, 0.0, 0.5, 1.0}), QStringList{"0|"});
        const QStringList refused = QueryRows(FDoctor.get(), kMultidose, {id, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0});
        QCOMPARE(refused.size(), 1);
        QVERIFY2(refused.first().startsWith(QStringLiteral("-2|Behandlingen har ikke pakningstype dosett")) ||
                     refused.first().startsWith(QStringLiteral("-2|Behandlingen har ikke pakningstype")),
                 qPrintable(refused.first()));
        const QStringList doseColumns{"Dose07", "Dose08", "Dose13", "Dose18", "Dose21", "Dose23", "DoseHour"};
        QCOMPARE(QueryRows(FDoctor.get(), kDoseDetails, {id}, doseColumns), QStringList{"0|1|0|0,5|1|0|"});
        // As-needed treatments take no dosette.
        const int asNeeded = Add(AddParams(FAnne, QStringLiteral("B"), start));
        const QStringList noDosette = QueryRows(FDoctor.get(), kPackType, {asNeeded, QStringLiteral("D")});
        QVERIFY2(noDosette.size() == 1 && noDosette.first().startsWith(QStringLiteral("-2|Dosett og multidose")),
                 qPrintable(noDosette.join(QLatin1Char('/'))));
        QCOMPARE(Treat(asNeeded, QStringLiteral("PackType")), QStringLiteral("X"));

        // Suggestions from what is stored.
        QCOMPARE(QueryRows(FDoctor.get(), kTreatPackType, {kATC, QStringLiteral("1 tablett x 2")},
                           {"TreatType", "PackType"}),
                 QStringList{"F|D"});
        QCOMPARE(QueryRows(FDoctor.get(), kSuggest,
                           {kATC, QStringLiteral("1 tablett x 2"), QStringLiteral("F"), QStringLiteral("D")}),
                 QStringList{"1|0|0,5|1|0|0"});
        QCOMPARE(QueryRows(FDoctor.get(), kSuggest,
                           {QStringLiteral("QT09ZZ99"), QStringLiteral("1 tablett x 2"), QStringLiteral("F"),
                            QStringLiteral("D")}),
                 QStringList{});
        QCOMPARE(QueryRows(FDoctor.get(), kPopularDose, {id}, doseColumns), QStringList{"0|1|0|0,5|1|0|"});

        // Signed once, by the doctor.
        Exec(kSign, {id});
        QCOMPARE(Treat(id, QStringLiteral("SignedBy")), QString::number(FDoctorId));
        Exec(kSign, {id});
        QCOMPARE(QueryRows(FDoctor.get(), kGetDrugs, {FAnne, 0}, {"TreatId", "SignedBy"}).first(),
                 QStringLiteral("%1|%2").arg(id).arg(FDoctorId));

        // Paused and started again: one pause row; pausing twice adds none.
        Exec(kPause, {id, 1});
        Exec(kPause, {id, 1});
        QCOMPARE(Treat(id, QStringLiteral("PauseStatus")), QStringLiteral("1"));
        QCOMPARE(QueryRows(FDoctor.get(), kGetPauses, {FAnne},
                           {"TreatId", "DrugName", "PausedBy", "RestartAt", "RestartBy"}),
                 QStringList{QStringLiteral("%1|Zyrafen|%2||").arg(id).arg(FDoctorId)});
        Exec(kPause, {id, 0});
        QCOMPARE(Treat(id, QStringLiteral("PauseStatus")), QStringLiteral("0"));
        QCOMPARE(QueryRows(FDoctor.get(), kGetPauses, {FAnne}, {"RestartBy"}),
                 QStringList{QString::number(FDoctorId)});
        QCOMPARE(
            QueryFirstInt(FDoctor.get(),
                          QStringLiteral(
                              "SELECT CAST(\"RestartAt\" >= \"PausedAt\" AS int) FROM dbo.GetDrugPauses(:P)"),
                          {FAnne}),
            1);

        // A new strength stops the treatment and starts a copy with the dosing.
        const QDateTime change = FNow.addSecs(-1);
        const int stronger =
            QueryFirstInt(FDoctor.get(), kStrength,
                          {id, 20.0, QStringLiteral("mg"), QStringLiteral("Ny styrke: 20 mg"), change});
        QVERIFY(stronger > id);
        QCOMPARE(Treat(id, QStringLiteral("StopReason, StopBy, StopAt = CAST('%1' AS timestamp)")
                               .arg(change.toString(Qt::ISODate))),
                 QStringLiteral("Ny styrke: 20 mg|%1|t").arg(FDoctorId));
        QCOMPARE(Treat(stronger, QStringLiteral("Strength, PrevTreatId, SignedBy IS NULL, StopAt IS NULL, PackType")),
                 QStringLiteral("20|%1|t|t|D").arg(id));
        QCOMPARE(QueryRows(FDoctor.get(), kDoseDetails, {stronger}, doseColumns),
                 QStringList{"0|1|0|0,5|1|0|"});
        QCOMPARE(QueryRows(FDoctor.get(), kGetDrugs, {FAnne, 1}, {"TreatId"}),
                 (QStringList{QString::number(asNeeded), QString::number(stronger)}));

        // For editing: the person, the types and the register's columns.
        QCOMPARE(
            QueryRows(FDoctor.get(), kTreatDetails, {stronger},
                      {"PersonId", "TreatType", "PackType", "RxText", "SubstanceName", "DrugNameFormStrength",
                       "DoseUnit", "TemplateId"}),
            QStringList{
                QStringLiteral("%1|F|D|tas med vann|Zyrafenium|Zyrafen tab 20 mg|tablett|0").arg(FAnne)});

        // A favourite made from it, started again from the favourite.
        Exec(kByExample, {stronger});
        const QStringList favorites =
            QueryRows(FDoctor.get(), kFavorites, {}, {"TemplateId", "FriendlyName", "StartReason"});
        QCOMPARE(favorites.size(), 1);
        QVERIFY2(favorites.first().endsWith(
                     QStringLiteral("|Zyrafen tablett 20 mg, 1 tablett x 2|Drugtest-indikasjon")),
                 qPrintable(favorites.first()));
        const int templateId = favorites.first().section(QLatin1Char('|'), 0, 0).toInt();
        QVERIFY(QueryRows(
                    FDoctor.get(), kTemplates, {},
                    {"TemplateId", "ATC", "DrugName", "Strength", "DoseCode", "StartReason", "SubstanceName"})
                    .contains(
                        QStringLiteral("%1|QT01AA01|Zyrafen|20|1 tablett x 2|Drugtest-indikasjon|Zyrafenium")
                            .arg(templateId)));
        // Nobody else sees the doctor's favourite.
        QVERIFY(
            !QueryRows(FNurse.get(), kTemplates, {}, {"TemplateId"}).contains(QString::number(templateId)));
        QCOMPARE(QueryRows(FNurse.get(), kFavorites, {}), QStringList{});
        const int fromTemplate = QueryFirstInt(FDoctor.get(), kFromTemplate, {FAnne, templateId, change});
        QCOMPARE(Treat(fromTemplate, QStringLiteral("PersonId, DrugName, Strength, DoseCode, StartReason, TreatType, "
                                                    "PackType, CreatedBy, SignedBy IS NULL")),
                 QStringLiteral("%1|Zyrafen|20|1 tablett x 2|Drugtest-indikasjon|F|D|%2|t")
                     .arg(FAnne)
                     .arg(FDoctorId));
        // Deleting the treatment from the template leaves the others.
        Exec(kDelete, {fromTemplate});
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM dbo.DrugTreatment WHERE TreatId = %1").arg(fromTemplate)),
                 QStringLiteral("0"));

        // Stopped with a reason kept for the drug; started again as a new row.
        Exec(kStop, {stronger, FNow.addSecs(-1), 0, QStringLiteral("Drugtest-bivirkning"), 1});
        QCOMPARE(Treat(stronger, QStringLiteral("StopReason, StopBy")),
                 QStringLiteral("Drugtest-bivirkning|%1").arg(FDoctorId));
        QVERIFY(
            QueryRows(FDoctor.get(), kReasons, {kATC, 2}).contains(QStringLiteral("Drugtest-bivirkning")));
        QCOMPARE(QueryRows(FDoctor.get(), kReasons, {kATC, 1}).value(0),
                 QStringLiteral("Drugtest-indikasjon"));
        QCOMPARE(QueryRows(FDoctor.get(), kReasons, {kATC, 0}), QStringList{});
        // A reason given without keeping it is not offered.
        Exec(kStop, {asNeeded, FNow.addDays(30), 0, QStringLiteral("Drugtest-glemt"), 0});
        QVERIFY(!QueryRows(FDoctor.get(), kReasons, {kATC, 2}).contains(QStringLiteral("Drugtest-glemt")));
        const int restarted = QueryFirstInt(FDoctor.get(), kRestart, {stronger, FNow.addSecs(-1)});
        QCOMPARE(Treat(restarted, QStringLiteral("Strength, PrevTreatId, StopAt IS NULL, DoseCode, CreatedBy")),
                 QStringLiteral("20|%1|t|1 tablett x 2|%2").arg(stronger).arg(FDoctorId));
        QCOMPARE(QueryRows(FDoctor.get(), kDoseDetails, {restarted}, doseColumns),
                 QStringList{"0|1|0|0,5|1|0|"});
        // A running treatment is not restarted.
        QVERIFY(StatementRefusal(FDoctor.get(), kRestart, {restarted, FNow})
                    .contains(QStringLiteral("ikke seponert")));

        // The favourite deleted by its name; a second time it is unknown.
        Exec(kDeleteTemplate, {QStringLiteral("Zyrafen tablett 20 mg, 1 tablett x 2")});
        QCOMPARE(QueryRows(FDoctor.get(), kFavorites, {}), QStringList{});
        QVERIFY(StatementRefusal(FDoctor.get(), kDeleteTemplate, {QStringLiteral("Zyrafen tablett 20 mg, 1 tablett x 2")})
                    .contains(QStringLiteral("Ukjent favoritt")));
    }

    // The weekly and six-dose layouts, and the type lists in the wizard's
    // order.
    void layoutsAndTypeLists()
    {
        const int weekly = Add(AddParams(FAnne, QStringLiteral("U"), FNow.addDays(-3)));
        QCOMPARE(QueryRows(FDoctor.get(), kPackType, {weekly, QStringLiteral("O")}), QStringList{"0|"});
        QCOMPARE(QueryRows(FDoctor.get(), kWeek, {weekly, 20, 0.0, 0.0, 0.0, 0.0, 4.0, 0.0, 0.0}),
                 QStringList{"0|"});
        QCOMPARE(QueryRows(FDoctor.get(), kDoseDetails, {weekly},
                           {"DoseHour", "DoseMon", "DoseTue", "DoseWed", "DoseThu", "DoseFri", "DoseSat",
                            "DoseSun", "Dose08"}),
                 QStringList{"20|0|0|0|0|4|0|0|0"});
        // A weekly dosing does not fit a regular treatment.
        const int regular = Add(AddParams(FAnne, QStringLiteral("F"), FNow.addDays(-3)));
        QCOMPARE(QueryRows(FDoctor.get(), kPackType, {regular, QStringLiteral("M")}), QStringList{"0|"});
        QVERIFY(QueryRows(FDoctor.get(), kWeek, {regular, 8, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0})
                    .value(0)
                    .startsWith(QStringLiteral("-2|")));
        // Six doses, an unspecified one kept as -1; stored again, replaced.
        QCOMPARE(QueryRows(FDoctor.get(), kMultidose, {regular, 1.0, 2.0, 0.0, -1.0, 0.0, 1.0}),
                 QStringList{"0|"});
        QCOMPARE(QueryRows(FDoctor.get(), kMultidose, {regular, 1.0, 2.0, 0.0, -1.0, 0.0, 0.5}),
                 QStringList{"0|"});
        QCOMPARE(
            QueryRows(FDoctor.get(), kDoseDetails, {regular},
                      {"Dose07", "Dose08", "Dose13", "Dose18", "Dose21", "Dose23", "DoseHour", "DoseMon"}),
            QStringList{"1|2|0|-1|0|0,5||0"});
        QCOMPARE(QueryRows(FDoctor.get(), kSuggest,
                           {kATC, QStringLiteral("1 tablett x 2"), QStringLiteral("F"), QStringLiteral("M")}),
                 QStringList{"1|2|0|-1|0|0,5"});

        QCOMPARE(QueryRows(FDoctor.get(), kTreatTypes, {}, {"TreatType"}),
                 (QStringList{"X", "B", "K", "F", "U"}));
        QCOMPARE(QueryRows(FDoctor.get(), kPackTypes, {}, {"PackType"}), (QStringList{"X", "O", "D", "M"}));
        QCOMPARE(QueryRows(FDoctor.get(), kTreatTypes, {}).value(3), QStringLiteral("F|Fast"));
    }

    // The register search: prefix of name or ATC code, a part inside the name
    // from three characters, without regard to case, every character
    // literal, strength 0 for any; ordered by name, form and strength.
    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("strength");
        QTest::addColumn<QStringList>("expected");
        const QString dozyra = QStringLiteral("Dozyra|kapsel|5");
        const QString mikstur = QStringLiteral("Zyrafen|mikstur|1");
        const QString tab10 = QStringLiteral("Zyrafen|tablett|10");
        const QString tab20 = QStringLiteral("Zyrafen|tablett|20");
        const QString percent = QStringLiteral("Qtpro%cent_x\\y|krem|1");
        const QString proscent = QStringLiteral("Qtproscent|krem|2");
        QTest::newRow("name prefix") << "Zyraf" << 0.0 << QStringList{mikstur, tab10, tab20};
        QTest::newRow("part inside a name") << "zyr" << 0.0 << QStringList{dozyra, mikstur, tab10, tab20};
        QTest::newRow("part at the end") << "afen" << 0.0 << QStringList{mikstur, tab10, tab20};
        QTest::newRow("two letters: prefix only") << "zy" << 0.0 << QStringList{mikstur, tab10, tab20};
        QTest::newRow("two letters inside: none") << "fe" << 0.0 << QStringList{};
        QTest::newRow("upper case") << "ZYRAFEN" << 0.0 << QStringList{mikstur, tab10, tab20};
        QTest::newRow("Norwegian letter, case") << "ØLZ" << 0.0 << QStringList{QStringLiteral("Ølzyn|tablett|1")};
        QTest::newRow("ATC prefix") << "QT01" << 0.0 << QStringList{dozyra, mikstur, tab10, tab20};
        QTest::newRow("ATC prefix, lower case") << "qt01aa" << 0.0 << QStringList{mikstur, tab10, tab20};
        QTest::newRow("whole ATC code") << "QT01AB02" << 0.0 << QStringList{dozyra};
        QTest::newRow("strength") << "zyrafen" << 20.0 << QStringList{tab20};
        QTest::newRow("strength of none") << "zyrafen" << 15.0 << QStringList{};
        QTest::newRow("percent inside") << "o%c" << 0.0 << QStringList{percent};
        QTest::newRow("percent alone") << "%" << 0.0 << QStringList{};
        QTest::newRow("percent prefix") << "%zy" << 0.0 << QStringList{};
        QTest::newRow("underscore is no wildcard") << "qtpro_cent" << 0.0 << QStringList{};
        QTest::newRow("underscore literal") << "t_x" << 0.0 << QStringList{percent};
        QTest::newRow("backslash literal") << "x\\y" << 0.0 << QStringList{percent};
        QTest::newRow("prefix before the percent") << "qtpro" << 0.0 << QStringList{percent, proscent};
        QTest::newRow("empty") << "" << 0.0 << QStringList{};
        QTest::newRow("blanks") << "   " << 0.0 << QStringList{};
    }

    void search()
    {
        QFETCH(QString, text);
        QFETCH(double, strength);
        QFETCH(QStringList, expected);
        QCOMPARE(QueryRows(FNurse.get(), kMatching, {text, strength}, {"DrugName", "DrugForm", "Strength"}),
                 expected);
    }

    // The other columns of a hit, and the strengths of one drug.
    void searchColumns()
    {
        QCOMPARE(QueryRows(FDoctor.get(), kMatching, {QStringLiteral("Dozy"), 0.0}),
                 QStringList{"QT01AB02|Dozyra|kapsel|mg|5|Dozyrum|Dozyra kaps 5 mg|kapsel"});
        QCOMPARE(QueryRows(FDoctor.get(), kStrengths,
                           {kATC, QStringLiteral("Zyrafen"), QStringLiteral("tablett")},
                           {"Strength", "StrengthUnit"}),
                 (QStringList{"10|mg", "20|mg"}));
    }

    // A login without access to Anne, though a physician with the drug
    // right, reads and changes nothing of hers; the nurse with access but
    // without the right reads and changes nothing; the register and the
    // lists stay open to both.
    void refusals()
    {
        const int id = Add(AddParams(FAnne, QStringLiteral("F"), FNow.addDays(-2)));
        QCOMPARE(QueryRows(FDoctor.get(), kPackType, {id, QStringLiteral("D")}), QStringList{"0|"});
        Exec(kByExample, {id});
        const int templateId = QueryFirstInt(FDoctor.get(), kFavorites, {});
        const QString before = DrugState();

        const TStatementTable reads{
            {kGetDrugs, {FAnne, 0}}, {kGetDrugs, {FAnne, 1}}, {kGetPauses, {FAnne}},
            {kTreatDetails, {id}},   {kDoseDetails, {id}},    {kPopularDose, {id}},
        };
        const TStatementTable writes{
            {kAddDrug, AddParams(FAnne, QStringLiteral("F"), FNow)},
            {kRestart, {id, FNow}},
            {kFromTemplate, {FAnne, templateId, FNow}},
            {kPackType, {id, QStringLiteral("O")}},
            {kStrength, {id, 20.0, QStringLiteral("mg"), QStringLiteral("Ny styrke: 20 mg"), FNow}},
            {kDelete, {id}},
            {kSign, {id}},
            {kDosette, {id, 1.0, 1.0, 1.0, 1.0}},
            {kMultidose, {id, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0}},
            {kWeek, {id, 8, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
            {kStop, {id, FNow, 0, QStringLiteral("Drugtest-ute"), 1}},
            {kPause, {id, 1}},
            {kByExample, {id}},
        };
        const QString faults = AccessAndRightFaults(FOutsider.get(), FNurse.get(), reads, writes,
                                                    QStringLiteral("Drugtest-pleier"), DrugState);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        // The doctor's favourite is no one else's to use or delete.
        QVERIFY(StatementRefusal(FNurse.get(), kDeleteTemplate, {QStringLiteral("x")})
                    .contains(QStringLiteral("permission denied")));
        QCOMPARE(DrugState(), before);

        // The permission answers the same rule in Norwegian.
        QCOMPARE(QueryRows(FNurse.get(), kPermission, {}, {"CanModify", "ErrorMessage"}),
                 QStringList{"False|Yrket ditt (Drugtest-pleier) har ikke rett til å endre medisinlisten."});
        QCOMPARE(QueryRows(FOutsider.get(), kPermission, {}, {"CanModify"}), QStringList{"True"});
        TestDatabaseExec(QStringLiteral("UPDATE dbo.UserList SET ProfId = NULL WHERE UserName = 'qt_drug_ute'"));
        QCOMPARE(QueryRows(FOutsider.get(), kPermission, {}, {"CanModify", "ErrorMessage"}),
                 QStringList{"False|Du har ikke registrert yrke, og kan derfor ikke endre medisinlisten."});
        TestDatabaseExec(QStringLiteral("UPDATE dbo.UserList SET Active = false WHERE UserName = 'qt_drug_ute'"));
        QCOMPARE(QueryRows(FOutsider.get(), kPermission, {}, {"CanModify", "ErrorMessage"}),
                 QStringList{"False|Brukeren din er ikke aktiv, og kan ikke endre medisinlisten."});
        TestDatabaseExec(QStringLiteral(
            "UPDATE dbo.UserList SET Active = true, ProfId = (SELECT ProfId FROM dbo.Profession WHERE ProfName = "
            "'Drugtest-lege') WHERE UserName = 'qt_drug_ute'"));
        // An inactive doctor loses the right with the access.
        TestDatabaseExec(QStringLiteral("UPDATE dbo.UserList SET Active = false WHERE UserName = 'qt_drug_lege'"));
        const QString inactive = StatementRefusal(FDoctor.get(), kSign, {id});
        TestDatabaseExec(QStringLiteral("UPDATE dbo.UserList SET Active = true WHERE UserName = 'qt_drug_lege'"));
        QVERIFY2(inactive.contains(QStringLiteral("permission denied")), qPrintable(inactive));
        QCOMPARE(DrugState(), before);

        // Lists without patient data stay open.
        for (ISQL* sql : {static_cast<ISQL*>(FNurse.get()), static_cast<ISQL*>(FOutsider.get())}) {
            QCOMPARE(QueryRows(sql, kMatching, {QStringLiteral("Dozy"), 0.0}, {"DrugName"}),
                     QStringList{"Dozyra"});
            QCOMPARE(QueryRows(sql, kTreatTypes, {}).size(), 5);
            QCOMPARE(QueryRows(sql, kReasons, {kATC, 1}).isEmpty(), false);
        }
    }

    // Values the tables do not take are refused with the value named, and
    // nothing is written.
    void badInput_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QString>("named");
        const QDateTime now = QDateTime::currentDateTime();
        const int unknown = std::numeric_limits<int>::max() - 7;
        const QVariant null;
        // The treatment the rows name is added in badInput itself: its id is
        // put in for -1.
        QTest::newRow("treat type Z") << kAddDrug << AddParams(-1, QStringLiteral("Z"), now) << "('Z')";
        QTest::newRow("treat type f") << kAddDrug << AddParams(-1, QStringLiteral("f"), now) << "('f')";
        QTest::newRow("treat type empty") << kAddDrug << AddParams(-1, QString(""), now) << "('')";
        QTest::newRow("treat type NULL") << kAddDrug << AddParams(-1, null, now) << "(null)";
        QTest::newRow("treat type two letters") << kAddDrug << AddParams(-1, QStringLiteral("FF"), now) << "('FF')";
        QTest::newRow("strength NaN") << kAddDrug
                                      << AddParams(-1, QStringLiteral("F"), now, QStringLiteral("Zyrafen"),
                                                   std::numeric_limits<double>::quiet_NaN())
                                      << "(NaN)";
        QTest::newRow("no start") << kAddDrug << AddParams(-1, QStringLiteral("F"), null) << "(null)";
        QTest::newRow("pack type Q") << kPackType << QVariantList{-1, QStringLiteral("Q")} << "('Q')";
        QTest::newRow("pack type lower case") << kPackType << QVariantList{-1, QStringLiteral("d")} << "('d')";
        QTest::newRow("suggest pack type Y")
            << kSuggest << QVariantList{kATC, QStringLiteral("x"), QStringLiteral("F"), QStringLiteral("Y")} << "('Y')";
        QTest::newRow("suggest treat type V")
            << kSuggest << QVariantList{kATC, QStringLiteral("x"), QStringLiteral("V"), QStringLiteral("D")} << "('V')";
        QTest::newRow("reason type 3") << kReasons << QVariantList{kATC, 3} << "(3)";
        QTest::newRow("reason type -1") << kReasons << QVariantList{kATC, -1} << "(-1)";
        QTest::newRow("dose hour 24") << kWeek << QVariantList{-1, 24, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0} << "(24)";
        QTest::newRow("dose hour -1") << kWeek << QVariantList{-1, -1, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0} << "(-1)";
        QTest::newRow("dose hour NULL") << kWeek << QVariantList{-1, null, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}
                                        << "(null)";
        QTest::newRow("dose NaN") << kDosette
                                  << QVariantList{-1, 1.0, std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0}
                                  << "(NaN)";
        QTest::newRow("dose -2") << kMultidose << QVariantList{-1, 1.0, 1.0, 1.0, 1.0, 1.0, -2.0} << "(-2)";
        QTest::newRow("pause status 2") << kPause << QVariantList{-1, 2} << "(2)";
        QTest::newRow("keep reason 5") << kStop << QVariantList{-1, now, 0, QStringLiteral("x"), 5} << "SaveThisReason 5";
        QTest::newRow("stop without time") << kStop << QVariantList{-1, null, 0, QStringLiteral("x"), 1}
                                           << "(null)";
        QTest::newRow("on going 2") << kGetDrugs << QVariantList{-2, 2} << "(OnGoing 2)";
        for (const QString& statement : {kSign, kDelete, kByExample, kTreatDetails, kDoseDetails, kPopularDose}) {
            const QString name = statement.section(QLatin1Char('.'), 1, 1).section(QLatin1Char(' '), 0, 0);
            QTest::newRow(qPrintable(name + QStringLiteral(" NULL"))) << statement << QVariantList{null} << "(null)";
            QTest::newRow(qPrintable(name + QStringLiteral(" unknown")))
                << statement << QVariantList{unknown} << QStringLiteral("(TreatId %1)").arg(unknown);
        }
        QTest::newRow("pause NULL") << kPause << QVariantList{null, 1} << "(null)";
        QTest::newRow("stop unknown") << kStop << QVariantList{unknown, now, 0, QStringLiteral("x"), 1}
                                      << QStringLiteral("(TreatId %1)").arg(unknown);
        QTest::newRow("restart unknown") << kRestart << QVariantList{unknown, now}
                                         << QStringLiteral("(TreatId %1)").arg(unknown);
        QTest::newRow("strength unknown")
            << kStrength << QVariantList{unknown, 1.0, QStringLiteral("mg"), QStringLiteral("x"), now}
            << QStringLiteral("(TreatId %1)").arg(unknown);
        QTest::newRow("template unknown") << kFromTemplate << QVariantList{-2, unknown, now}
                                          << QStringLiteral("(TemplateId %1)").arg(unknown);
    }

    void badInput()
    {
        QFETCH(QString, statement);
        QFETCH(QVariantList, params);
        QFETCH(QString, named);
        static int treatId = 0;
        if (treatId == 0) {
            treatId = Add(AddParams(FAnne, QStringLiteral("U"), FNow.addDays(-1)));
            QCOMPARE(QueryRows(FDoctor.get(), kPackType, {treatId, QStringLiteral("D")}), QStringList{"0|"});
        }
        // A first parameter -1 stands for the treatment of this test (Anne for
        // dbo.AddDrug), -2 for Anne.
        QVariant& first = params.first();
        if (first.typeId() == QMetaType::Int && first.toInt() == -1)
            first = statement == kAddDrug ? FAnne : treatId;
        else if (first.typeId() == QMetaType::Int && first.toInt() == -2)
            first = FAnne;
        const QString before = DrugState();
        const QString refusal = StatementRefusal(FDoctor.get(), statement, params);
        QVERIFY2(refusal.contains(named), qPrintable(refusal));
        QVERIFY2(!refusal.contains(QStringLiteral("permission")), qPrintable(refusal));
        QCOMPARE(DrugState(), before);
    }

    // The demo drug lists load twice without change: a register of a few
    // hundred packs, Kari's and Ola's treatments of every kind once.
    void demoDrugs()
    {
        const QString checks = QStringLiteral(
            "SELECT count(*) FROM fest.Pack;"
            "SELECT count(*) FILTER (WHERE Strength > 0) = count(*) FROM fest.Drug;"
            "SELECT p.FstName || ':' || string_agg(DISTINCT t.TreatType || t.PackType, ',' ORDER BY t.TreatType || "
            "t.PackType) FROM dbo.DrugTreatment t JOIN dbo.Person p USING (PersonId) GROUP BY p.FstName "
            "ORDER BY p.FstName;"
            "SELECT p.FstName || ':' || count(*) FILTER (WHERE t.PauseStatus = 1) || ',' || "
            "count(*) FILTER (WHERE t.StartAt > localtimestamp) || ',' || count(*) FILTER (WHERE t.SignedBy IS NULL) "
            "|| ',' || count(*) FILTER (WHERE t.StopReason = 'Endret doseringsregime.') || ',' || "
            "count(*) FILTER (WHERE t.StopUncertainty = -1) FROM dbo.DrugTreatment t JOIN dbo.Person p "
            "USING (PersonId) GROUP BY p.FstName ORDER BY p.FstName;"
            "SELECT bool_and(CanModifyDrugs) FROM dbo.Profession WHERE ProfName = 'Lege';"
            "SELECT count(*) FROM dbo.DrugTemplate WHERE UserId IS NULL;");
        const TDemoCheck demo = CheckDemoDatabase(QStringLiteral("quenlar_demodrugs"), checks);
        QVERIFY2(demo.ExitCode == 0, qPrintable(demo.Errors));
        const QStringList lines = demo.Output.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 8);
        QVERIFY2(lines[0].toInt() >= 200 && lines[0].toInt() <= 600, qPrintable(lines[0]));
        QCOMPARE(lines[1], QStringLiteral("t"));
        QCOMPARE(lines[2], QStringLiteral("Kari:BO,FD,FM,FO,KO,UO"));
        QCOMPARE(lines[3], QStringLiteral("Ola:BO,FD,KO,UO"));
        QCOMPARE(lines[4], QStringLiteral("Kari:1,1,1,1,1"));
        QCOMPARE(lines[5], QStringLiteral("Ola:1,1,1,1,1"));
        QCOMPARE(lines[6], QStringLiteral("t"));
        QCOMPARE(lines[7], QStringLiteral("10"));
    }
};

QTEST_GUILESS_MAIN(TestDbDrugServer)
#include "tst_db_drug_server.moc"
