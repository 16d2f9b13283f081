// The start and change-dosing wizard and its search page, offscreen with a
// fake drug module, a fake catalogue and canned statements: the search page
// (standard list, "Pinex 500", no hits keeping the choice, the list coming
// back), the move to the details (suggested types and doses, duplicates yes,
// no and cancel), saving as one transaction (start, cure end, a change with
// a future or a running start, no id, a failure rolling back with the wizard
// open), the dose boxes ("x", texts that are no numbers, dosette and
// multidose moves, weekly texts, a week without its hour), the uncertainty
// box, the order of the error texts and "Lagre" never enabled on an invalid
// page.

#include "EPR/Drug/EPR.Drug.Treatment.Template.h"
#include "EPR/Drug/EPR.Drug.Treatment.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Form.DrugStart.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Frame.Search.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "VMR/VMR.Drug.Entity.h"
#include "common/CannedSql.h"
#include "common/DrugFixtures.h"
#include "common/GuiTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace {

const int kPerson = 42;

// The drug module: answers from fields, keeps every call as a line.
class TFakeDrugModule : public IDrugModule
{
public:
    QStringList Calls;
    int NewTreatId = 100;
    // "dup-yes", "dup-no", "dup-cancel"
    QString Duplicate = QStringLiteral("dup-no");
    bool SuggestTypes = true;
    TTreatType SuggestedTreat = TTreatType::ttRegular;
    TPackType SuggestedPack = TPackType::pckDosette;
    bool SuggestDoses = true;
    TSixDoses Doses{1, 0, 1, 0, 0, 0};
    // Calls whose name is here raise an exception.
    QStringList FailOn;

    void Fail(const QString& AName)
    {
        if (FailOn.contains(AName))
            throw Exception(AName + QStringLiteral(" refused"));
    }
    static QString D(TDateTime AValue) { return AValue.ToQDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

    int AddDrug(int APersonId, const QString& AATC, const QString& ADrugName, const QString& ADrugForm,
                double AStrength, const QString& AStrengthUnit, double ADose24HCount, TDateTime AStartedAt,
                int AStartUncertainty, const QString& AStartReason, const QString& ADoseCode, const QString& ARxText,
                TTreatType ATreatType) override
    {
        Calls << Format(QStringLiteral("AddDrug %d|%s|%s|%s|%g|%s|%g|%s|%d|%s|%s|%s|%s"),
                        {APersonId, AATC, ADrugName, ADrugForm, AStrength, AStrengthUnit, ADose24HCount,
                         D(AStartedAt), AStartUncertainty, AStartReason, ADoseCode, ARxText,
                         QString(TreatTypeCode(ATreatType))});
        Fail(QStringLiteral("AddDrug"));
        return NewTreatId;
    }
    int AddDrugByRestart(int) override { return 0; }
    int AddDrugFromTemplate(int, int) override { return -1; }
    bool CheckDuplication(int, const QString& AATC, const QString&, double, TTreatType& ATreatType,
                          TPackType& APackType) override
    {
        Calls << QStringLiteral("CheckDuplication ") + AATC;
        if (Duplicate == QLatin1String("dup-cancel"))
            throw EAbort(QStringLiteral("CanceledByUser"));
        if (Duplicate == QLatin1String("dup-yes")) {
            ATreatType = TTreatType::ttWeekly;
            APackType = TPackType::pckOriginal;
            return true;
        }
        return false;
    }
    bool GetDrugTreatPackType(const QString&, const QString&, TTreatType& ATreatType, TPackType& APackType) override
    {
        Calls << QStringLiteral("GetDrugTreatPackType");
        ATreatType = SuggestedTreat;
        APackType = SuggestedPack;
        return SuggestTypes;
    }
    bool SuggestDrugDosing(const QString&, const QString&, TTreatType ATreatType, TPackType APackType,
                           TSixDoses& ASixDoses) override
    {
        Calls << Format(QStringLiteral("SuggestDrugDosing %s%s"),
                        {QString(TreatTypeCode(ATreatType)), QString(PackTypeCode(APackType))});
        if (SuggestDoses)
            ASixDoses = Doses;
        return SuggestDoses;
    }
    int UpdateDrugPackType(int ATreatId, QChar APackType) override
    {
        Calls << Format(QStringLiteral("UpdateDrugPackType %d|%s"), {ATreatId, QString(APackType)});
        Fail(QStringLiteral("UpdateDrugPackType"));
        return 0;
    }
    int UpdateDrugStrength(int, double, const QString&, const QString&) override { return -1; }
    void DeleteDrug(int) override {}
    void DeleteDrugTemplate(const QString&) override {}
    void GetPackTypes(QStringList& AItems) override
    {
        AItems = {QStringLiteral("X - Ingen"), QStringLiteral("O - Originalpakning"), QStringLiteral("D - Dosett"),
                  QStringLiteral("M - Multidose")};
    }
    void GetReasonList(const QString&, TReasonType, QStringList& AItems) override
    {
        AItems = {QStringLiteral("Smerter"), QStringLiteral("Feber")};
    }
    void GetTreatTypes(QStringList& AItems) override
    {
        AItems = {QStringLiteral("X - Uspesifisert"), QStringLiteral("B - Behov"), QStringLiteral("K - Kur"),
                  QStringLiteral("F - Fast"), QStringLiteral("U - Uke")};
    }
    void SignTreatment(int) override {}
    void UpdateDrugDosette(int ATreatId, double A1, double A2, double A3, double A4) override
    {
        Calls << Format(QStringLiteral("UpdateDrugDosette %d|%g|%g|%g|%g"), {ATreatId, A1, A2, A3, A4});
        Fail(QStringLiteral("UpdateDrugDosette"));
    }
    void UpdateDrugMultidose(int ATreatId, double A1, double A2, double A3, double A4, double A5, double A6) override
    {
        Calls << Format(QStringLiteral("UpdateDrugMultidose %d|%g|%g|%g|%g|%g|%g"), {ATreatId, A1, A2, A3, A4, A5, A6});
        Fail(QStringLiteral("UpdateDrugMultidose"));
    }
    void UpdateDrugStop(int ATreatId, TDateTime AStopAt, int AStopFuzzy, const QString& AStopReason,
                        int ASaveThisReason) override
    {
        Calls << Format(QStringLiteral("UpdateDrugStop %d|%s|%d|%s|%d"),
                        {ATreatId, D(AStopAt), AStopFuzzy, AStopReason, ASaveThisReason});
        Fail(QStringLiteral("UpdateDrugStop"));
    }
    void UpdateDrugWeek(int ATreatId, IWeeklyDosing* AWeek) override
    {
        QStringList doses;
        for (int day = 0; day < 7; ++day)
            doses << Format(QStringLiteral("%g"), {AWeek->GetDayDose(day)});
        Calls << Format(QStringLiteral("UpdateDrugWeek %d|%d|%s"), {ATreatId, AWeek->GetDoseHour(), doses.join('|')});
    }
    void UpdateDrugPause(int, int) override {}
    bool GetDrugPermission(QString&) override { return true; }
};

// The catalogue: hits by name; every search kept.
class TFakeFinder : public IDrugFinder
{
public:
    QStringList Searches;
    int PopulateDrugList(const QString& AName, TDrugObjectList& AItems, double AStrength, int) override
    {
        Searches << Format(QStringLiteral("%s|%g"), {AName, AStrength});
        AItems.clear();
        if (AName.compare(QLatin1String("Pinex"), Qt::CaseInsensitive) == 0) {
            for (double strength : {500.0, 1000.0}) {
                TMemoryDataSet data;
                Rows(data,
                     {{"ATC", TFieldType::ftString},
                      {"SubstanceName", TFieldType::ftString},
                      {"DrugName", TFieldType::ftString},
                      {"DrugForm", TFieldType::ftString},
                      {"Strength", TFieldType::ftFloat},
                      {"StrengthUnit", TFieldType::ftString}},
                     {{QStringLiteral("N02BE01"), QStringLiteral("Paracetamol"), QStringLiteral("Pinex"),
                       QStringLiteral("tablett"), strength, QStringLiteral("mg")}});
                auto entity = std::make_unique<TDrugEntity>();
                entity->Load(&data);
                AItems.push_back(std::move(entity));
            }
        }
        return int(AItems.size());
    }
    int PopulateStrengthList(const QString&, const QString&, const QString&, TDrugObjectList& AItems, double) override
    {
        AItems.clear();
        return 0;
    }
};

const TColumns& TemplateColumns()
{
    static const TColumns columns{{"TemplateId", TFieldType::ftInteger},  {"FriendlyName", TFieldType::ftString},
                                  {"ATC", TFieldType::ftString},          {"DrugName", TFieldType::ftString},
                                  {"DrugForm", TFieldType::ftString},     {"Strength", TFieldType::ftFloat},
                                  {"StrengthUnit", TFieldType::ftString}, {"DoseCode", TFieldType::ftString},
                                  {"StartReason", TFieldType::ftString},  {"SubstanceName", TFieldType::ftString}};
    return columns;
}

TColumns DetailColumns()
{
    TColumns columns = DrugColumns();
    columns.append({QStringLiteral("PersonId"), TFieldType::ftInteger});
    columns.append({QStringLiteral("SubstanceName"), TFieldType::ftString});
    return columns;
}

const TColumns& DoseColumns()
{
    static const TColumns columns{
        {"TreatId", TFieldType::ftInteger}, {"Dose07", TFieldType::ftFloat},  {"Dose08", TFieldType::ftFloat},
        {"Dose13", TFieldType::ftFloat},    {"Dose18", TFieldType::ftFloat},  {"Dose21", TFieldType::ftFloat},
        {"Dose23", TFieldType::ftFloat},    {"DoseHour", TFieldType::ftInteger}, {"DoseMon", TFieldType::ftFloat},
        {"DoseTue", TFieldType::ftFloat},   {"DoseWed", TFieldType::ftFloat}, {"DoseThu", TFieldType::ftFloat},
        {"DoseFri", TFieldType::ftFloat},   {"DoseSat", TFieldType::ftFloat}, {"DoseSun", TFieldType::ftFloat}};
    return columns;
}

// Everything the wizard needs, wired as the main window does.
struct TWorld
{
    TScriptedLog Log;
    TCannedSql Sql;
    TFakeDrugModule Module;
    TDrugRow Stored;        // the row of GetDrugTreatDetails
    int StoredPerson = kPerson;
    QList<QVariantList> DoseRows; // rows of GetDrugDoseDetails
    bool NoDoseHourColumn = false;
    std::unique_ptr<TfrmNewDrug> Wizard;

    TWorld()
    {
        Sql.OnQuery = [this](const QString& ASQL, const QVariantList&, TMemoryDataSet& AData) {
            if (ASQL.contains(QLatin1String("GetDrugTemplates"))) {
                Rows(AData, TemplateColumns(),
                     {{7, QStringLiteral("Paracet standard"), QStringLiteral("N02BE01"), QStringLiteral("Paracet"),
                       QStringLiteral("tablett"), 500.0, QStringLiteral("mg"), QStringLiteral("1 tablett x 4"),
                       QStringLiteral("Smerter"), QStringLiteral("Paracetamol")}});
            } else if (ASQL.contains(QLatin1String("GetDrugTreatDetails"))) {
                QVariantList row = DrugValues(Stored);
                row << StoredPerson << QStringLiteral("Paracetamol");
                Rows(AData, DetailColumns(), {row});
            } else if (ASQL.contains(QLatin1String("GetDrugDoseDetails")) ||
                       ASQL.contains(QLatin1String("GetPopularDoseDetails"))) {
                TColumns columns = DoseColumns();
                QList<QVariantList> rows = DoseRows;
                if (NoDoseHourColumn) {
                    columns.removeAt(7);
                    for (QVariantList& r : rows)
                        r.removeAt(7);
                }
                Rows(AData, columns, ASQL.contains(QLatin1String("GetDrugDoseDetails")) ? rows : QList<QVariantList>{});
            }
        };
        Wizard = std::make_unique<TfrmNewDrug>(nullptr, &Sql, &Module, &Log);
        Wizard->AfterLogin(nullptr);
        Wizard->SetPersonId(kPerson);
    }

    // Start mode shown without a modal loop, the standard list on the page.
    void ShowAdd()
    {
        Wizard->PrepareAdd();
        Wizard->show();
    }

    // Picks the standard entry and moves to the details.
    void ToDetails()
    {
        ShowAdd();
        QListWidget* hits = Wizard->SearchFrame()->lbHits;
        QVERIFY(hits->count() > 0);
        hits->setCurrentRow(0);
        QVERIFY(Wizard->SearchFrame()->Valid());
        Wizard->btnNextClick();
    }

    bool ShowChange(int ATreatId)
    {
        if (!Wizard->PrepareChange(ATreatId))
            return false;
        Wizard->show();
        return true;
    }

    void Choose(QComboBox* ABox, QChar ALetter)
    {
        for (int i = 0; i < ABox->count(); ++i)
            if (ABox->itemText(i).startsWith(ALetter)) {
                ABox->setCurrentIndex(i);
                Q_EMIT ABox->activated(i);
                return;
            }
        QFAIL("no such item");
    }

    void Doses(const QStringList& ATexts)
    {
        for (int i = 0; i < 7; ++i)
            Wizard->DoseBox(i + 1)->setText(i < ATexts.size() ? ATexts.at(i) : QString());
    }

    QStringList DoseTexts(int ACount) const
    {
        QStringList texts;
        for (int i = 1; i <= ACount; ++i)
            texts << Wizard->DoseBox(i)->text();
        return texts;
    }

    QString CallsWith(const QString& APrefix) const
    {
        return Module.Calls.filter(QRegularExpression(QStringLiteral("^") + APrefix)).join(QStringLiteral("\n"));
    }
};

TDateTime At(int AYear, int AMonth, int ADay, int AHour = 0, int AMin = 0)
{
    return EncodeDateTime(AYear, AMonth, ADay, AHour, AMin, 0);
}

} // namespace

class TestDrugWizard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Search page.
    void searchShowsStandardList();
    void searchTexts_data();
    void searchTexts();
    void searchWithoutHitsKeepsChoice();
    void emptyTextBringsListBack();
    void selectionListsAreKept();
    void nextDisabledUntilChosen();

    // Moving on.
    void suggestedDoses_data();
    void suggestedDoses();
    void duplicates_data();
    void duplicates();

    // Saving.
    void saveStartsTreatmentInOneTransaction();
    void cureGetsItsEnd();
    void saveWithoutIdShowsRightsMessage();
    void failingSaveRollsBackAndStaysOpen();
    void changeWithFutureStart();
    void changeOfRunningTreatment();
    void otherPatientsTreatmentIsRefused();

    // Dose boxes and page rules.
    void unspecifiedQuantity();
    void notANumberIsEmptied();
    void dosetteMultidoseMoves();
    void weeklyTexts_data();
    void weeklyTexts();
    void weekWithoutHourStaysEmpty();
    void weekLoadedWithHour();
    void uncertaintyFollowsDate();
    void errorOrder_data();
    void errorOrder();
    void saveNeverEnabledOnInvalidPage();
    void asNeededLoadedFromDoseCode();
};

// ---------------------------------------------------------------------------

void TestDrugWizard::searchShowsStandardList()
{
    TWorld w;
    w.ShowAdd();
    TfrmDrugSearch* s = w.Wizard->SearchFrame();
    QCOMPARE(s->lblHitInfo->text(), QStringLiteral("Standardbehandling"));
    QCOMPARE(s->lbHits->count(), 1);
    QVERIFY(s->lbHits->item(0)->text().contains(QLatin1String("Paracet")));
    QCOMPARE(w.Wizard->pgNewDrug->currentIndex(), 0);
    QVERIFY(w.Wizard->pgNewDrug->isTabVisible(0));
    QVERIFY(!w.Wizard->pgNewDrug->isTabVisible(1));
    QCOMPARE(w.Wizard->windowTitle(), QStringLiteral("Ny ordinasjon"));
    GrabToPng(w.Wizard.get(), QStringLiteral("drug_wizard_search"));
}

void TestDrugWizard::searchTexts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("hits");
    QTest::newRow("name and strength") << "Pinex 500" << "Pinex|500" << 2;
    QTest::newRow("name alone") << "Pinex" << "Pinex|0" << 2;
    QTest::newRow("strength not a number") << "Pinex sterk" << "Pinex|0" << 2;
    QTest::newRow("blanks around") << "  Pinex   " << "Pinex|0" << 2;
}

void TestDrugWizard::searchTexts()
{
    QFETCH(QString, typed);
    QFETCH(QString, search);
    QFETCH(int, hits);
    TRecordingLog log;
    TCannedSql sql;
    TFakeFinder finder;
    TfrmDrugSearch frame(nullptr, &finder, &sql, &log);
    frame.Prepare(nullptr, TAlign::alNone);
    int valids = 0;
    frame.OnValid = [&](QObject*) { ++valids; };
    frame.edtSearch->setText(typed);
    QVERIFY(frame.btnSearch->isEnabled());
    QTest::keyClick(frame.edtSearch, Qt::Key_Return);
    QCOMPARE(finder.Searches, QStringList{search});
    QCOMPARE(frame.lbHits->count(), hits);
    QCOMPARE(frame.lblHitInfo->text(), Format(QStringLiteral("Fant %d treff på søk \"%s\""), {hits, typed}));
    // The first hit is chosen at once.
    QVERIFY(frame.Valid());
    QCOMPARE(valids, 1);
    QCOMPARE(frame.DrugOrderTemplate()->DrugName(), QStringLiteral("Pinex"));
    QCOMPARE(frame.DrugOrderTemplate()->Strength(), 500.0);
}

void TestDrugWizard::searchWithoutHitsKeepsChoice()
{
    // Without an earlier choice the wizard stays on the search page.
    {
        TWorld w;
        w.ShowAdd();
        TfrmDrugSearch* s = w.Wizard->SearchFrame();
        s->edtSearch->setText(QStringLiteral("Ukjent"));
        s->Search();
        QCOMPARE(s->lbHits->count(), 0);
        QVERIFY(!s->Valid());
        QVERIFY(!w.Wizard->btnNext->isEnabled());
        QVERIFY(!w.Wizard->pgNewDrug->isTabVisible(1));
    }
    // After a choice, both stay with that entry.
    TRecordingLog log;
    TCannedSql sql;
    TFakeFinder finder;
    TfrmDrugSearch frame(nullptr, &finder, &sql, &log);
    frame.edtSearch->setText(QStringLiteral("Pinex 500"));
    frame.Search();
    frame.lbHits->setCurrentRow(1);
    QCOMPARE(frame.DrugOrderTemplate()->Strength(), 1000.0);
    frame.edtSearch->setText(QStringLiteral("Ukjent"));
    frame.Search();
    QCOMPARE(frame.lbHits->count(), 0);
    QVERIFY(frame.Valid());
    QCOMPARE(frame.DrugOrderTemplate()->Strength(), 1000.0);
    QCOMPARE(frame.lblHitInfo->text(), QStringLiteral("Fant 0 treff på søk \"Ukjent\""));
}

void TestDrugWizard::emptyTextBringsListBack()
{
    TWorld w;
    w.ShowAdd();
    TfrmDrugSearch* s = w.Wizard->SearchFrame();
    s->edtSearch->setText(QStringLiteral("Ukjent"));
    s->Search();
    QCOMPARE(s->lbHits->count(), 0);
    s->edtSearch->setText(QStringLiteral("   "));
    QVERIFY(!s->btnSearch->isEnabled());
    QCOMPARE(s->lblHitInfo->text(), QStringLiteral("Standardbehandling"));
    QCOMPARE(s->lbHits->count(), 1);
    // The list shown keeps the earlier validity: nothing was chosen.
    QVERIFY(!s->Valid());
}

void TestDrugWizard::selectionListsAreKept()
{
    TRecordingLog log;
    TCannedSql sql;
    TfrmDrugSearch frame(nullptr, nullptr, &sql, &log);
    frame.Prepare(nullptr, TAlign::alNone);
    // Without a finder there is nothing to search with.
    QVERIFY(frame.panSearch->isHidden());
    QCOMPARE(frame.SelectionList().Count(), 1);
    QCOMPARE(frame.lblHitInfo->text(), QStringLiteral("Favoritter"));
    frame.AfterLogin(nullptr);
    QCOMPARE(frame.lblHitInfo->text(), QStringLiteral("(ingen liste er valgt)"));
    frame.UseList(QStringLiteral("Standardbehandling"), QStringLiteral("EXEC dbo.GetDrugTemplates"));
    frame.UseList(QStringLiteral("Standardbehandling"), QStringLiteral("EXEC dbo.GetDrugTemplates"));
    QCOMPARE(frame.SelectionList().Count(), 2);
    QCOMPARE(frame.QuickList(), QStringLiteral("Standardbehandling"));
    // A failing list is logged, never raised; the frame stays usable.
    sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet&) {
        throw Exception(QStringLiteral("forbindelsen er brutt"));
    };
    frame.AfterLogin(nullptr);
    QVERIFY(log.Contains(QStringLiteral("AfterLogin: forbindelsen er brutt"), QStringLiteral("SilentWarning")));
    QCOMPARE(frame.lbHits->count(), 0);
}

void TestDrugWizard::nextDisabledUntilChosen()
{
    TWorld w;
    w.ShowAdd();
    QVERIFY(!w.Wizard->btnNext->isEnabled());
    QCOMPARE(w.Wizard->lblError->text(), QStringLiteral("Velg fra listen eller søk f.eks.: \"Pinex 500\" [Enter]"));
    QVERIFY(!w.Wizard->btnPrev->isVisible());
    w.Wizard->SearchFrame()->lbHits->setCurrentRow(0);
    QVERIFY(w.Wizard->btnNext->isEnabled());
    QCOMPARE(w.Wizard->btnNext->text(), QStringLiteral("&Neste >"));
    QCOMPARE(w.Wizard->lblError->text(), QStringLiteral("Klikk på Neste > for å gå videre"));
    QVERIFY(w.Wizard->pgNewDrug->isTabVisible(1));
    // Enter in the list moves on.
    QTest::keyClick(w.Wizard->SearchFrame()->lbHits, Qt::Key_Return);
    QCOMPARE(w.Wizard->pgNewDrug->currentIndex(), 1);
    QVERIFY(w.Wizard->btnPrev->isVisible());
    w.Wizard->btnPrevClick();
    QCOMPARE(w.Wizard->pgNewDrug->currentIndex(), 0);
}

// ---------------------------------------------------------------------------

void TestDrugWizard::suggestedDoses_data()
{
    QTest::addColumn<int>("pack");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("doseCode");
    QTest::newRow("dosette, four boxes") << int(TPackType::pckDosette) << QStringList{"1", "", "1", ""}
                                         << "1 x 2";
    QTest::newRow("original, six boxes") << int(TPackType::pckOriginal)
                                         << QStringList{"1", "", "1", "", "", ""} << "1 x 2";
}

void TestDrugWizard::suggestedDoses()
{
    QFETCH(int, pack);
    QFETCH(QStringList, boxes);
    QFETCH(QString, doseCode);
    TWorld w;
    w.Module.SuggestedPack = TPackType(pack);
    w.ToDetails();
    QCOMPARE(w.Wizard->pgNewDrug->currentIndex(), 1);
    QCOMPARE(w.DoseTexts(boxes.size()), boxes);
    QCOMPARE(w.Wizard->DoseCalculator()->DoseBoxCount(), boxes.size());
    QCOMPARE(w.Wizard->lblStdDoseCode->text(), doseCode);
    // The indication comes from the template, the list from the database.
    QCOMPARE(w.Wizard->cbStartReason->currentText(), QStringLiteral("Smerter"));
    QCOMPARE(w.Wizard->cbStartReason->count(), 2);
    QCOMPARE(w.Wizard->btnNext->text(), QStringLiteral("&Lagre"));
    QVERIFY(w.Wizard->btnNext->isEnabled());
    QCOMPARE(w.Wizard->lblDrugName->text(), QStringLiteral("Paracet tablett 500 mg"));
    QCOMPARE(w.Wizard->lblDrugDetail->text(), QStringLiteral("N02BE01 Paracetamol"));
    GrabToPng(w.Wizard.get(), QStringLiteral("drug_wizard_detail_") + QString::number(boxes.size()));
}

void TestDrugWizard::duplicates_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("treatType");
    QTest::addColumn<bool>("suggested");
    QTest::newRow("yes: the stopped one's types, no suggestion") << "dup-yes" << 1 << "U" << false;
    QTest::newRow("no: suggested types and doses") << "dup-no" << 1 << "F" << true;
    QTest::newRow("cancel: stays on the search page") << "dup-cancel" << 0 << "" << false;
}

void TestDrugWizard::duplicates()
{
    QFETCH(QString, answer);
    QFETCH(int, page);
    QFETCH(QString, treatType);
    QFETCH(bool, suggested);
    TWorld w;
    w.Module.Duplicate = answer;
    w.ToDetails();
    QCOMPARE(w.Wizard->pgNewDrug->currentIndex(), page);
    QCOMPARE(!w.CallsWith(QStringLiteral("SuggestDrugDosing")).isEmpty(), suggested);
    if (page == 1)
        QCOMPARE(w.Wizard->cbFast->currentText().left(1), treatType);
    // A cancel shows nothing.
    for (const TRecordingLog::TEntry& e : w.Log.Entries)
        QVERIFY2(e.Kind != QLatin1String("Add") || e.Level < TLogLevel::ltMessage, qPrintable(e.Text));
}

// ---------------------------------------------------------------------------

void TestDrugWizard::saveStartsTreatmentInOneTransaction()
{
    TFixedClock clock(At(2026, 3, 10, 9, 30));
    TWorld w;
    w.ToDetails();
    w.Wizard->memInstructions->setPlainText(QStringLiteral("  tas med vann  "));
    w.Sql.Statements.clear();
    w.Wizard->btnNextClick();
    QVERIFY(w.Wizard->GetModified());
    QVERIFY(!w.Wizard->isVisible());
    QCOMPARE(w.Wizard->result(), int(QDialog::Accepted));
    QCOMPARE(w.Module.Calls.filter(QRegularExpression("^(AddDrug|Update)")),
             (QStringList{"AddDrug 42|N02BE01|Paracet|tablett|500|mg|2|2026-03-10 09:30:00|-1|Smerter|"
                          "1 x 2|tas med vann|F",
                          "UpdateDrugPackType 100|D", "UpdateDrugDosette 100|1|0|1|0"}));
    QCOMPARE(w.Sql.Statements.first(), QStringLiteral("BEGIN TRANSACTION"));
    QCOMPARE(w.Sql.Statements.last(), QStringLiteral("COMMIT"));
    QVERIFY(!w.Sql.Statements.contains(QStringLiteral("ROLLBACK")));
}

void TestDrugWizard::cureGetsItsEnd()
{
    TFixedClock clock(At(2026, 3, 10, 9, 30));
    TWorld w;
    w.Module.SuggestedTreat = TTreatType::ttCure;
    w.Module.SuggestedPack = TPackType::pckOriginal;
    w.ToDetails();
    QVERIFY(w.Wizard->panCure->isVisibleTo(w.Wizard.get()));
    QCOMPARE(w.Wizard->spnCureDays->value(), 7);
    QCOMPARE(w.Wizard->lblDate->text(), QStringLiteral("16.03.2026"));
    w.Wizard->btnNextClick();
    QVERIFY(w.Wizard->GetModified());
    QCOMPARE(w.CallsWith(QStringLiteral("UpdateDrugStop")),
             QStringLiteral("UpdateDrugStop 100|2026-03-17 00:00:00|-1|Avslutning av 7 dagers kur.|0"));
    QCOMPARE(w.CallsWith(QStringLiteral("UpdateDrugMultidose")), QStringLiteral("UpdateDrugMultidose 100|1|0|1|0|0|0"));
}

void TestDrugWizard::saveWithoutIdShowsRightsMessage()
{
    TWorld w;
    w.Module.NewTreatId = -1;
    w.ToDetails();
    w.Sql.Statements.clear();
    w.Wizard->btnNextClick();
    QVERIFY(!w.Wizard->GetModified());
    QVERIFY(w.Wizard->isVisible());
    QVERIFY(w.Log.Contains(QStringLiteral("Medisinen kunne ikke lagres.\\nDet kan hende du mangler de nødvendige "
                                          "rettigheter.")));
    // Nothing after the refused start, and nothing stays.
    QCOMPARE(w.CallsWith(QStringLiteral("Update")), QString());
    QCOMPARE(w.Sql.Statements, (QStringList{"BEGIN TRANSACTION", "ROLLBACK"}));
}

void TestDrugWizard::failingSaveRollsBackAndStaysOpen()
{
    TWorld w;
    w.Module.FailOn = {QStringLiteral("UpdateDrugDosette")};
    w.ToDetails();
    w.Wizard->memInstructions->setPlainText(QStringLiteral("etter mat"));
    w.Sql.Statements.clear();
    w.Wizard->btnNextClick();
    QVERIFY(!w.Wizard->GetModified());
    QVERIFY(w.Wizard->Failed());
    QVERIFY(w.Wizard->isVisible());
    QCOMPARE(w.Sql.Statements, (QStringList{"BEGIN TRANSACTION", "ROLLBACK"}));
    QVERIFY(w.Log.Entries.last().Level == TLogLevel::ltWarning);
    QCOMPARE(w.Log.Entries.last().Text, QStringLiteral("UpdateDrugDosette refused"));
    // What was entered stays, and a second try works.
    QCOMPARE(w.Wizard->memInstructions->toPlainText(), QStringLiteral("etter mat"));
    QCOMPARE(w.DoseTexts(4), (QStringList{"1", "", "1", ""}));
    w.Module.FailOn.clear();
    w.Wizard->btnNextClick();
    QVERIFY(w.Wizard->GetModified());
    QVERIFY(!w.Wizard->isVisible());
}

void TestDrugWizard::changeWithFutureStart()
{
    TFixedClock clock(At(2026, 3, 10, 9, 30));
    TWorld w;
    w.Stored.TreatId = 55;
    w.Stored.StartAt = At(2026, 3, 20, 14, 0);
    w.Stored.TreatType = QStringLiteral("F");
    w.Stored.PackType = QStringLiteral("D");
    w.DoseRows = {{55, 0.0, 1.0, 0.0, 2.0, 0.0, 0.0, QVariant(), 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}};
    QVERIFY(w.ShowChange(55));
    QCOMPARE(w.Wizard->EditMode(), TDrugEditMode::demModify);
    QCOMPARE(w.Wizard->pgNewDrug->currentIndex(), 1);
    QVERIFY(!w.Wizard->pgNewDrug->isTabVisible(0));
    QVERIFY(w.Wizard->pgNewDrug->isTabVisible(1));
    QCOMPARE(w.Wizard->windowTitle(), QStringLiteral("Endre dosering"));
    QCOMPARE(w.Wizard->lblStart->text(), QStringLiteral("Oppstart"));
    QCOMPARE(w.Wizard->dtpStartedAt->palette().color(QPalette::Base), QColor(0x98, 0xFB, 0x98));
    QVERIFY(w.Log.Contains(QStringLiteral("Legg merke til oppstartsdatoen for\\ndenne behandlingen: 20. mars 2026.")));
    QCOMPARE(w.DoseTexts(4), (QStringList{"1", "", "2", ""}));
    QVERIFY(!w.Wizard->btnNext->isEnabled());
    QVERIFY(!w.Wizard->btnPrev->isVisible());
    // A change of the dose, then save: the new one starts at midnight of
    // the stored start and the old one stops then.
    w.Wizard->DoseBox(4)->setText(QStringLiteral("1"));
    QVERIFY(w.Wizard->btnNext->isEnabled());
    w.Wizard->btnNextClick();
    QVERIFY(w.Wizard->GetModified());
    QVERIFY(w.CallsWith(QStringLiteral("AddDrug")).contains(QLatin1String("|2026-03-20 00:00:00|")));
    QCOMPARE(w.CallsWith(QStringLiteral("UpdateDrugStop")),
             QStringLiteral("UpdateDrugStop 55|2026-03-20 00:00:00|-1|Endret doseringsregime.|1"));
    QCOMPARE(w.CallsWith(QStringLiteral("UpdateDrugDosette")), QStringLiteral("UpdateDrugDosette 100|1|0|2|1"));
    w.Wizard->FinishChange();
    QCOMPARE(w.Wizard->EditMode(), TDrugEditMode::demAdd);
    QCOMPARE(w.Wizard->OrigDrugTreatment()->TreatId(), 0);
}

void TestDrugWizard::changeOfRunningTreatment()
{
    TFixedClock clock(At(2026, 3, 10, 9, 30));
    TWorld w;
    w.Stored.TreatId = 56;
    w.Stored.StartAt = At(2026, 1, 5, 8, 0);
    w.Stored.TreatType = QStringLiteral("F");
    w.Stored.PackType = QStringLiteral("O");
    // No stored dosing: the popular one is asked for.
    QVERIFY(w.ShowChange(56));
    QVERIFY(w.Sql.Statements.filter(QStringLiteral("GetPopularDoseDetails")).size() == 1);
    QCOMPARE(w.Wizard->lblStart->text(), QStringLiteral("Endringsdato"));
    QCOMPARE(TDateTime::FromQDateTime(w.Wizard->dtpStartedAt->dateTime()), At(2026, 3, 10, 9, 30));
    w.Wizard->DoseBox(2)->setText(QStringLiteral("2"));
    w.Wizard->btnNextClick();
    QCOMPARE(w.CallsWith(QStringLiteral("UpdateDrugStop")),
             QStringLiteral("UpdateDrugStop 56|2026-03-10 09:30:00|-1|Endret doseringsregime.|1"));
}

void TestDrugWizard::otherPatientsTreatmentIsRefused()
{
    TWorld w;
    w.StoredPerson = 7;
    QVERIFY(!w.ShowChange(1));
    QVERIFY(!w.Wizard->isVisible());
    QVERIFY(w.Log.Contains(QStringLiteral("Unexpected PersonId (Form=42,Dataset=7)"), QStringLiteral("SilentError")));
    for (const TRecordingLog::TEntry& e : w.Log.Entries)
        QVERIFY2(e.Level < TLogLevel::ltMessage || e.Kind != QLatin1String("Add"), qPrintable(e.Text));
}

// ---------------------------------------------------------------------------

void TestDrugWizard::unspecifiedQuantity()
{
    TWorld w;
    w.ToDetails();
    w.Doses({"x", "1", "", ""});
    QCOMPARE(w.Wizard->GetDose(1), -1.0);
    QCOMPARE(w.Wizard->GetDose24hCount(), 0.0);
    w.Wizard->SetDose(1, QStringLiteral("-1"));
    QCOMPARE(w.Wizard->DoseBox(1)->text(), QStringLiteral("X"));
    w.Wizard->SetDose(2, QStringLiteral("0"));
    QCOMPARE(w.Wizard->DoseBox(2)->text(), QString());
    w.Wizard->btnNextClick();
    QVERIFY(w.CallsWith(QStringLiteral("AddDrug")).contains(QLatin1String("|mg|0|")));
}

void TestDrugWizard::notANumberIsEmptied()
{
    TWorld w;
    w.ToDetails();
    const QList<QPair<QString, double>> cases{{"abc", 0}, {"1,5", 1.5}, {" 2 ", 2}, {"1.5", 0}, {"-3", 0}, {"", 0}};
    for (const auto& c : cases) {
        w.Wizard->DoseBox(1)->setText(c.first);
        QCOMPARE(w.Wizard->GetDose(1), c.second);
        if (c.second == 0)
            QCOMPARE(w.Wizard->DoseBox(1)->text(), QString());
    }
    // A box outside the layout has no dose.
    w.Wizard->DoseBox(6)->setText(QStringLiteral("3"));
    QCOMPARE(w.Wizard->GetDose(6), 0.0);
    QCOMPARE(w.Wizard->GetDose(8), 0.0);
}

void TestDrugWizard::dosetteMultidoseMoves()
{
    TWorld w;
    w.ToDetails();
    w.Doses({"1", "0", "1", "0"});
    w.Choose(w.Wizard->cbPacking, QLatin1Char('M'));
    QCOMPARE(w.DoseTexts(6), (QStringList{"", "1", "0", "1", "0", ""}));
    w.Choose(w.Wizard->cbPacking, QLatin1Char('D'));
    QCOMPARE(w.DoseTexts(5), (QStringList{"1", "0", "1", "0", ""}));
    QCOMPARE(w.Wizard->DoseCalculator()->DoseBoxCount(), 4);
    QVERIFY(w.Wizard->DoseBox(4)->isVisibleTo(w.Wizard.get()));
    QVERIFY(!w.Wizard->DoseBox(5)->isVisibleTo(w.Wizard.get()));
}

void TestDrugWizard::weeklyTexts_data()
{
    QTest::addColumn<QStringList>("doses");
    QTest::addColumn<QString>("text");
    QTest::newRow("three alike and one other")
        << QStringList{"1", "2", "1", "", "1"} << "mandag, onsdag og fredag 1; tirsdag 2. ";
    QTest::newRow("two alike") << QStringList{"1", "", "1"} << "mandag og onsdag 1. ";
    QTest::newRow("one day") << QStringList{"", "", "", "", "", "", "1,5"} << "søndag 1,5. ";
    QTest::newRow("all days") << QStringList{"1", "1", "1", "1", "1", "1", "1"} << "1 tablett alle dager.";
    QTest::newRow("all days unspecified") << QStringList{"x", "X", "x", "x", "x", "x", "x"} << "tablett alle dager.";
    QTest::newRow("unspecified on two") << QStringList{"X", "", "", "X"} << "mandag og torsdag. ";
    QTest::newRow("none") << QStringList{} << "";
}

void TestDrugWizard::weeklyTexts()
{
    QFETCH(QStringList, doses);
    QFETCH(QString, text);
    TWorld w;
    w.Module.SuggestedTreat = TTreatType::ttWeekly;
    w.Module.SuggestedPack = TPackType::pckOriginal;
    w.ToDetails();
    QCOMPARE(w.Wizard->DoseCalculator()->DoseBoxCount(), 7);
    QVERIFY(w.Wizard->panWeekTime->isVisibleTo(w.Wizard.get()));
    w.Wizard->cbMoreText->setChecked(false);
    w.Doses(doses);
    QCOMPARE(w.Wizard->WeeklyDosingText(), text);
    w.Wizard->ValidateDetailPage();
    QCOMPARE(w.Wizard->memInstructions->toPlainText(), text);
    if (QTest::currentDataTag() == QLatin1String("three alike and one other"))
        GrabToPng(w.Wizard.get(), QStringLiteral("drug_wizard_weekly"));
}

void TestDrugWizard::weekWithoutHourStaysEmpty()
{
    for (bool noColumn : {true, false}) {
        TWorld w;
        w.Stored.TreatType = QStringLiteral("U");
        w.Stored.PackType = QStringLiteral("O");
        w.NoDoseHourColumn = noColumn;
        // A NULL hour counts as none.
        w.DoseRows = {{1, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, QVariant(), 1.0, 0.0, 1.0, 0.0, 1.0, 0.0, 0.0}};
        QVERIFY(w.ShowChange(1));
        QCOMPARE(w.DoseTexts(7), (QStringList{"", "", "", "", "", "", ""}));
    }
}

void TestDrugWizard::weekLoadedWithHour()
{
    TWorld w;
    w.Stored.TreatType = QStringLiteral("U");
    w.Stored.PackType = QStringLiteral("O");
    w.DoseRows = {{1, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 13, 1.0, 0.0, 1.0, 0.0, 1.0, 0.0, 2.0}};
    QVERIFY(w.ShowChange(1));
    QCOMPARE(w.DoseTexts(7), (QStringList{"1", "", "1", "", "1", "", "2"}));
    QCOMPARE(w.Wizard->cbTimes->currentText(), QStringLiteral("13:00"));
    QCOMPARE(w.Wizard->GetDoseHour(), 13);
    w.Wizard->DoseBox(2)->setText(QStringLiteral("1"));
    w.Wizard->btnNextClick();
    QCOMPARE(w.CallsWith(QStringLiteral("UpdateDrugWeek")), QStringLiteral("UpdateDrugWeek 100|13|1|1|1|0|1|0|2"));
}

void TestDrugWizard::uncertaintyFollowsDate()
{
    TFixedClock clock(At(2026, 3, 10, 9, 30));
    TWorld w;
    w.ToDetails();
    QVERIFY(!w.Wizard->cbStartFuzzy->isEnabled());
    w.Wizard->dtpStartedAt->setDateTime(At(2026, 3, 1, 9, 0).ToQDateTime());
    QVERIFY(w.Wizard->cbStartFuzzy->isEnabled());
    w.Wizard->cbStartFuzzy->setCurrentIndex(2);
    QCOMPARE(w.Wizard->GetStartUncertainty(), -30);
    w.Wizard->dtpStartedAt->setDateTime(At(2026, 3, 10, 8, 0).ToQDateTime());
    QVERIFY(!w.Wizard->cbStartFuzzy->isEnabled());
    QCOMPARE(w.Wizard->cbStartFuzzy->currentText(), QStringLiteral("Ingen"));
    QCOMPARE(w.Wizard->GetStartUncertainty(), -1);
    // A start in the future is saved at its midnight.
    w.Wizard->dtpStartedAt->setDateTime(At(2026, 3, 12, 15, 0).ToQDateTime());
    QCOMPARE(w.Wizard->GetStartTime(), At(2026, 3, 12));
}

void TestDrugWizard::errorOrder_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("treat");
    QTest::addColumn<QString>("pack");
    QTest::addColumn<QStringList>("doses");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty indication first") << "" << "B" << "D" << QStringList{} << "Indikasjon må fylles ut.";
    QTest::newRow("as needed in a dosette")
        << "Smerter" << "B" << "D" << QStringList{} << "Kombinasjonen av Medisintype og Doseringtype er ugyldig.";
    QTest::newRow("no doses") << "Smerter" << "F" << "D" << QStringList{} << "Doseringsinformasjon må fylles ut.";
    QTest::newRow("as needed without instructions")
        << "Smerter" << "B" << "O" << QStringList{"1", "2"} << "Instruksjoner må fylles ut.";
    QTest::newRow("weekly multidose without time")
        << "Smerter" << "U" << "M" << QStringList{"1"} << "Tidspunkt for dosering må fylles ut.";
}

void TestDrugWizard::errorOrder()
{
    QFETCH(QString, reason);
    QFETCH(QString, treat);
    QFETCH(QString, pack);
    QFETCH(QStringList, doses);
    QFETCH(QString, error);
    TWorld w;
    w.ToDetails();
    w.Wizard->cbStartReason->setEditText(reason);
    w.Choose(w.Wizard->cbFast, treat.at(0));
    w.Choose(w.Wizard->cbPacking, pack.at(0));
    w.Doses(doses);
    if (treat == QLatin1String("U"))
        w.Wizard->cbTimes->setCurrentIndex(-1);
    w.Wizard->memInstructions->clear();
    w.Wizard->ValidateDetailPage();
    QCOMPARE(w.Wizard->lblError->text(), error);
    QVERIFY(w.Wizard->panError->isVisibleTo(w.Wizard.get()));
    if (QTest::currentDataTag() == QLatin1String("as needed in a dosette"))
        GrabToPng(w.Wizard.get(), QStringLiteral("drug_wizard_invalid"));
    QVERIFY(!w.Wizard->btnNext->isEnabled());
}

void TestDrugWizard::saveNeverEnabledOnInvalidPage()
{
    TWorld w;
    w.ToDetails();
    // An empty indication: the handlers that only refresh the button keep
    // it disabled, and a click saves nothing.
    w.Wizard->cbStartReason->setEditText(QString());
    QVERIFY(!w.Wizard->btnNext->isEnabled());
    w.Wizard->dtpStartedAt->setDateTime(w.Wizard->dtpStartedAt->dateTime().addSecs(-3600));
    QVERIFY(!w.Wizard->btnNext->isEnabled());
    w.Wizard->cbStartFuzzyChange();
    w.Wizard->spnCureDaysChange();
    QVERIFY(!w.Wizard->btnNext->isEnabled());
    // As needed with a dosette: the type box changes, the layout changes.
    w.Wizard->cbStartReason->setEditText(QStringLiteral("Smerter"));
    QVERIFY(w.Wizard->btnNext->isEnabled());
    w.Choose(w.Wizard->cbFast, QLatin1Char('B'));
    QVERIFY(!w.Wizard->btnNext->isEnabled());
    w.Wizard->dtpStartedAtChange();
    QVERIFY(!w.Wizard->btnNext->isEnabled());
    w.Wizard->btnNext->setEnabled(true); // as a stray click would find it
    w.Wizard->btnNextClick();
    QCOMPARE(w.CallsWith(QStringLiteral("AddDrug")), QString());
    QVERIFY(w.Wizard->isVisible());
    // The invalid inputs carry their markers.
    QWidget* marker = w.Wizard->tbsDetail->findChild<QWidget*>(QStringLiteral("cbPackingBoundShape"));
    QVERIFY(marker && !marker->isHidden());
}

void TestDrugWizard::asNeededLoadedFromDoseCode()
{
    TWorld w;
    w.Stored.TreatType = QStringLiteral("B");
    w.Stored.PackType = QStringLiteral("O");
    w.Stored.DoseCode = QStringLiteral("Max 2 x 4");
    QVERIFY(w.ShowChange(1));
    QCOMPARE(w.DoseTexts(2), (QStringList{"2", "4"}));
    QVERIFY(w.Wizard->cbPacking->isEnabled());
    QVERIFY(w.Wizard->cbMoreText->isChecked());
    QVERIFY(!w.Wizard->cbMoreText->isEnabled());
    // Without a type there is no pack type either.
    w.Choose(w.Wizard->cbFast, QLatin1Char('X'));
    QVERIFY(!w.Wizard->cbPacking->isEnabled());
    QCOMPARE(w.Wizard->cbPacking->currentText().left(1), QStringLiteral("X"));
    QCOMPARE(w.Wizard->DoseCalculator()->PackType(), TPackType::pckUndef);
}

QTEST_MAIN(TestDrugWizard)
#include "tst_drug_wizard.moc"
