// The prescription dialog and the prescription queue frame without a
// server: the dialog's lists, its validation and its results; a
// prescription added from a treatment (and one cancelled or refused by the
// server); the filter panel at five prescriptions; the selection kept over
// a refresh; printing white or blue through a fake report engine (only the
// ticked ones of that form and only after a completed print of that
// report); the warnings without ticks or engine; a row that cannot be
// marked; a printed prescription offered for copy; a refused tick
// restored; deleting; the form names after a login; drops refused.

#include "EPR/Drug/EPR.Drug.Prescription.List.h"
#include "EPR/Drug/EPR.Drug.Prescription.Pack.h"
#include "EPR/Drug/EPR.Drug.Prescription.h"
#include "EPR/Drug/EPR.Drug.Treatment.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Form.Prescription.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Frame.PrescriptionList.h"
#include "EPR/GUI/EPR.GUI.Modules.Container.h"

#include "CRF/CRF.Output.Report.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Auditing.h"
#include "common/DrugFixtures.h"
#include "common/FakeActiveCase.h"
#include "common/FakeReportEngine.h"
#include "common/GuiTestSupport.h"
#include "common/ModalTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

namespace {

// A prescription as the server holds it.
struct TQueued
{
    int PrescId;
    int RxType; // 1 white, 2 blue
    int RxPrint; // 0 not printed, 1 marked, 2 printed
    QString Drug;
};

struct TPackRow
{
    double Size;
    QString Unit;
    QString Name;
};

const QString kQueue = QStringLiteral("EXEC dbo.GetRxPrintQueue :PersonId");
const QString kStatus = QStringLiteral("EXEC dbo.UpdateDrugPrescriptionPrintStatus :PrescId,:RxPrint");
const QString kAddRx = QStringLiteral(
    "EXEC dbo.AddRx :TreatId,:CodeId,:PackName,:PackSize,:PackSizeUnit,:PackCount,:Refills,:RxText,:RxType,:RxPrint");

// A report object as the engine hands it to the after-print event.
class TPrintedReport : public QObject, public IReportObject
{
public:
    explicit TPrintedReport(const QString& AFileName) : FFile(AFileName) {}
    void LoadFromFile(const QString&) override {}
    QString FileName() const override { return FFile; }
    IReportMemo* FindMemo(const QString&) override { return nullptr; }
    IReportBand* FindBand(const QString&) override { return nullptr; }
    QStringList MemoNames() const override { return {}; }
    void AddSpace(int) override {}
    void SetOnGetValue(const TReportGetValueEvent&) override {}
    void SetOnManualBuild(const TReportBuildEvent&) override {}
    bool ShowReport() override { return true; }

private:
    QString FFile;
};

// The server's answers and what a test changes of them.
class TRxWorld
{
public:
    TCannedSql Sql;
    TScriptedLog Log;
    TFakeActiveCase Case{&Sql, &Log};
    TOwned<TDrugPrescriptionList> List;
    QList<TQueued> Queue;
    QList<TPackRow> Packs{{30, QStringLiteral("stk"), QStringLiteral("blister")},
                          {100, QStringLiteral("stk"), QStringLiteral("boks")}};
    bool CodesFail = false;
    bool PacksFail = false;
    bool AddFails = false;
    QSet<int> RefusedIds; // print states refused for these
    int NextPrescId = 500;
    TFakeReportEngine Engine;
    std::unique_ptr<QWidget> Owner;
    TfrmRxDetails* Dialog = nullptr;
    TfrmPrescriptions* Frame = nullptr;

    TRxWorld()
    {
        Sql.OnQuery = [this](const QString& ASql, const QVariantList& AParams, TMemoryDataSet& AData) {
            Answer(ASql, AParams, AData);
        };
        Sql.OnCommand = [this](const QString& ASql, const QVariantList& AParams) {
            if (ASql == kStatus && RefusedIds.contains(AParams.value(0).toInt()))
                throw EDatabaseCommandFailed(QStringLiteral("Du har ikke rett til å endre legemidler"));
        };
        List = MakeOwned<TDrugPrescriptionList>(QStringLiteral("DrugPrescriptions"), &Sql, &Log);
        Owner = std::make_unique<QWidget>();
        Owner->resize(700, 500);
        Dialog = new TfrmRxDetails(Owner.get(), &Sql, &Log);
        Frame = new TfrmPrescriptions(Owner.get(), &Case, Dialog, List.get(), &Sql, &Log);
        Frame->Prepare(Owner.get(), TAlign::alClient);
        GlobalModuleCatalog().Add(&Engine, TEprReportEngineClass::coPrintReports);
        RxTypeNames = {QStringLiteral("Udefinert"), QStringLiteral("Hvit resept"), QStringLiteral("Blå resept"),
                       QStringLiteral("Narkotikaresept")};
    }
    ~TRxWorld()
    {
        delete Frame;
        Owner.reset();
        GlobalModuleCatalog().Clear();
    }

    // Opens the patient: the frame reads the queue.
    void Open(int APersonId = 42)
    {
        Case.FPersonId = APersonId;
        Frame->AfterPersonOpen(&Case);
    }

    QStringList StatementsLike(const QString& AStart) const
    {
        QStringList result;
        for (const QString& s : Sql.Statements)
            if (s.startsWith(AStart))
                result << s;
        return result;
    }

    int RowOf(int APrescId) const
    {
        for (int row = 0; row < Frame->lbQueue->count(); ++row)
            if (TDrugPrescription* p = Frame->PrescriptionAt(row); p && p->PrescId() == APrescId)
                return row;
        return -1;
    }
    bool Ticked(int APrescId) const
    {
        const int row = RowOf(APrescId);
        return row >= 0 && Frame->lbQueue->item(row)->checkState() == Qt::Checked;
    }
    // Ticks or unticks a row as a click on its box does.
    void Tick(int APrescId, bool AChecked)
    {
        const int row = RowOf(APrescId);
        QVERIFY2(row >= 0, qPrintable(QString::number(APrescId)));
        Frame->lbQueue->item(row)->setCheckState(AChecked ? Qt::Checked : Qt::Unchecked);
    }
    // The ids whose print state became printed.
    QList<int> MarkedPrinted() const
    {
        QList<int> result;
        for (const QString& s : StatementsLike(kStatus))
            if (s.endsWith(QLatin1String("|2]")))
                result << s.section(QLatin1Char('['), 1).section(QLatin1Char('|'), 0, 0).toInt();
        return result;
    }

private:
    void Answer(const QString& ASql, const QVariantList& AParams, TMemoryDataSet& AData)
    {
        if (ASql == kQueue) {
            TColumns columns = DrugColumns();
            columns += TColumns{{"PackSize", TFieldType::ftFloat},    {"PackSizeUnit", TFieldType::ftString},
                                {"PackName", TFieldType::ftString},   {"PrescId", TFieldType::ftInteger},
                                {"PackCount", TFieldType::ftInteger}, {"Refills", TFieldType::ftInteger},
                                {"RxType", TFieldType::ftInteger},    {"RxPrint", TFieldType::ftInteger},
                                {"ProbCode", TFieldType::ftString}};
            QList<QVariantList> rows;
            for (const TQueued& q : std::as_const(Queue)) {
                TDrugRow row;
                row.TreatId = 100 + q.PrescId;
                row.DrugName = q.Drug;
                row.StartAt = EncodeDateTime(2024, 5, 1, 8, 0, 0);
                row.RxText = QStringLiteral("1 om dagen");
                rows.append(DrugValues(row) + QVariantList{98.0, QStringLiteral("stk"), QStringLiteral("boks"),
                                                           q.PrescId, 1, 0, q.RxType, q.RxPrint,
                                                           q.RxType == 2 ? QStringLiteral("T90") : QString()});
            }
            Rows(AData, columns, rows);
        } else if (ASql.startsWith(QLatin1String("EXEC dbo.GetRxPackOptions"))) {
            if (PacksFail)
                throw EDatabaseCommandFailed(QStringLiteral("Ingen forbindelse med databasen"));
            QList<QVariantList> rows;
            for (const TPackRow& p : std::as_const(Packs))
                rows << QVariantList{p.Size, p.Unit, p.Name};
            Rows(AData,
                 {{"PackSize", TFieldType::ftFloat}, {"PackSizeUnit", TFieldType::ftString},
                  {"PackName", TFieldType::ftString}},
                 rows);
        } else if (ASql == QLatin1String("EXEC FEST.FinnRefusjonskoder :ATC") ||
                   ASql == QLatin1String("EXEC dbo.GetReimbCodes")) {
            if (CodesFail && ASql.startsWith(QLatin1String("EXEC FEST")))
                throw EDatabaseCommandFailed(QStringLiteral("fest.finnrefusjonskoder finnes ikke"));
            QList<QVariantList> rows{{101, QStringLiteral("T90"), QStringLiteral("Diabetes type 2"), QString()}};
            if (ASql.endsWith(QLatin1String("GetReimbCodes")))
                rows << QVariantList{401, QStringLiteral("K86"), QStringLiteral("Hypertensjon"), QString()};
            Rows(AData,
                 {{"CodeId", TFieldType::ftInteger}, {"CodeText", TFieldType::ftString},
                  {"CodeHeader", TFieldType::ftString}, {"CodeInfo", TFieldType::ftString}},
                 rows);
        } else if (ASql == QLatin1String("EXEC dbo.GetRefillOptions")) {
            Rows(AData, {{"Refills", TFieldType::ftInteger}, {"RefillText", TFieldType::ftString}},
                 {{0, QStringLiteral("Ingen reit")},
                  {1, QStringLiteral("Kan utleveres 2 ganger")},
                  {2, QStringLiteral("Kan utleveres 3 ganger")}});
        } else if (ASql == QLatin1String("EXEC GetMetaRxTypes")) {
            Rows(AData, {{"RxType", TFieldType::ftInteger}, {"RxTypeName", TFieldType::ftString}},
                 {{0, QStringLiteral("Ingen")}, {1, QStringLiteral("Hvit")}, {2, QStringLiteral("Blå")},
                  {3, QStringLiteral("Narkotika")}, {7, QStringLiteral("Ukjent")}});
        } else if (ASql == kAddRx) {
            if (AddFails)
                throw EDatabaseCommandFailed(QStringLiteral("Du har ikke rett til å endre legemidler"));
            Rows(AData, {{"PrescId", TFieldType::ftInteger}}, {{NextPrescId++}});
        }
        Q_UNUSED(AParams);
    }
};

// A treatment of the drug list.
std::unique_ptr<TDrugTreatment> Treatment(const QString& AATC = QStringLiteral("N02BE01"),
                                          const QString& ARxText = QString())
{
    TMemoryDataSet data;
    TDrugRow row;
    row.TreatId = 7;
    row.ATC = AATC;
    row.DrugName = QStringLiteral("Paracet");
    row.StartAt = EncodeDateTime(2024, 6, 1, 8, 0, 0);
    row.RxText = ARxText;
    row.DoseCode = QStringLiteral("1+0+1+0");
    DrugRows(data, {row});
    auto treatment = std::make_unique<TDrugTreatment>(row.StartAt);
    treatment->Load(&data);
    return treatment;
}

QList<TQueued> Prescriptions(int ACount, int APrinted = 0)
{
    QList<TQueued> result;
    for (int i = 1; i <= ACount; ++i)
        result << TQueued{i, 1, i <= APrinted ? 2 : 0, QStringLiteral("Drug%1").arg(i)};
    return result;
}

// A pick list that answers with one row (or none) and keeps what it was
// asked.
class TFakePickList : public IDatabasePickList
{
public:
    QString Row; // empty: nothing chosen
    QStringList Asked;
    QString GetValue() const override { return Row; }
    int SelectInteger(const QString&, const QVariantList&, const QString&, const QString&, const QString&, bool,
                      TLogLevel) override
    {
        return -1;
    }
    int SelectInteger(const QString&, const QVariantList&, const QString&, const QString&) override { return -1; }
    QString SelectString(const QString& AQuery, const QVariantList& AParams, const QString& AHeader,
                         const QString& AText, const QString& AEmptyMsg, bool, TLogLevel ALevel) override
    {
        Asked << AQuery + QStringLiteral(" [") + AParams.value(0).toString() + QStringLiteral("]") << AHeader
              << AText << AEmptyMsg << QString::number(int(ALevel));
        return Row.section(QLatin1Char('\t'), 0, 0);
    }
    bool TrySelectObject(const QString&, const QString&, const QList<QObject*>&, QObject*&) override
    {
        return false;
    }
};

} // namespace

class TestRxFrames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { GlobalModuleCatalog().Clear(); }

    // A treatment without packs is not prescribed: no dialog, no statement
    // beyond the reads; the packs are found by ATC code or by name.
    void noPacksShowsNothing_data()
    {
        QTest::addColumn<QString>("atc");
        QTest::addColumn<QString>("packQuery");
        QTest::newRow("by ATC code") << "N02BE01"
                                     << "EXEC dbo.GetRxPackOptions :ATC, :Strength, :DrugForm [N02BE01|500|tablett]";
        QTest::newRow("by name") << ""
                                 << "EXEC dbo.GetRxPackOptionsByName :DrugName, :Strength, :DrugForm "
                                    "[Paracet|500|tablett]";
    }
    void noPacksShowsNothing()
    {
        QFETCH(QString, atc);
        QFETCH(QString, packQuery);
        TRxWorld world;
        world.Packs.clear();
        world.Open();
        auto treatment = Treatment(atc);
        bool shown = false;
        // Ends a dialog that would be shown; dropped unfired otherwise.
        QObject guard;
        QTimer::singleShot(0, &guard, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                shown = true;
                qobject_cast<QDialog*>(modal)->reject();
            }
        });
        world.Frame->AddPrescription(treatment.get());
        QVERIFY(!shown);
        QVERIFY2(world.Sql.Statements.contains(packQuery), qPrintable(world.Sql.Statements.join('\n')));
        QVERIFY(world.StatementsLike(kAddRx).isEmpty());
        QCOMPARE(world.List->Count(), 0);
        QCOMPARE(world.Dialog->Edit(treatment.get()), mrCancel);
    }

    // Packs that cannot be read: the message, no dialog, nothing queued.
    void packsUnreadable()
    {
        TRxWorld world;
        world.PacksFail = true;
        world.Open();
        auto treatment = Treatment();
        world.Frame->AddPrescription(treatment.get());
        QVERIFY(world.Log.Contains(QStringLiteral("Ingen forbindelse med databasen"), QStringLiteral("Add")));
        QVERIFY(world.StatementsLike(kAddRx).isEmpty());
        QCOMPARE(world.List->Count(), 0);
    }

    // OK only for a valid entry; the first problem in the error panel; the
    // codes only while "Blå resept" is ticked.
    void dialogValidation_data()
    {
        QTest::addColumn<int>("packs");
        QTest::addColumn<int>("pickPack"); // -1: none picked
        QTest::addColumn<QString>("usage");
        QTest::addColumn<bool>("blue");
        QTest::addColumn<bool>("pickCode");
        QTest::addColumn<QString>("error");
        QTest::newRow("white, pack chosen") << 2 << 1 << "1 daglig" << false << false << "";
        QTest::newRow("single pack chosen by itself") << 1 << -1 << "1 daglig" << false << false << "";
        QTest::newRow("no pack chosen") << 2 << -1 << "1 daglig" << false << false
                                        << "Du må velge en pakningsstørrelse";
        QTest::newRow("empty usage") << 2 << 0 << "  \n " << false << false << "Du må skrive noe i \"Anvendelse\"";
        QTest::newRow("pack before usage") << 2 << -1 << "" << false << false << "Du må velge en pakningsstørrelse";
        QTest::newRow("blue without code") << 2 << 0 << "1 daglig" << true << false << "Du må velge en refusjonskode.";
        QTest::newRow("blue with code") << 2 << 0 << "1 daglig" << true << true << "";
    }
    void dialogValidation()
    {
        QFETCH(int, packs);
        QFETCH(int, pickPack);
        QFETCH(QString, usage);
        QFETCH(bool, blue);
        QFETCH(bool, pickCode);
        QFETCH(QString, error);
        TRxWorld world;
        world.Packs = world.Packs.mid(0, packs);
        auto treatment = Treatment();
        TfrmRxDetails* dialog = world.Dialog;
        dialog->Fill(treatment.get());
        if (pickPack >= 0)
            dialog->lbPacks->setCurrentRow(pickPack);
        dialog->memInstructions->setPlainText(usage);
        dialog->cbBlueRx->setChecked(blue);
        QCOMPARE(dialog->lbPayerData->isEnabled(), blue);
        if (pickCode)
            dialog->lbPayerData->setCurrentRow(0);
        dialog->RefreshGui();
        QCOMPARE(dialog->btnOk->isEnabled(), error.isEmpty());
        QCOMPARE(dialog->panError->isHidden(), error.isEmpty());
        QCOMPARE(dialog->lblError->text(), error);
        // Unticking blue takes the code away again.
        dialog->cbBlueRx->setChecked(false);
        QVERIFY(dialog->lbPayerData->selectedItems().isEmpty());
        QCOMPARE(dialog->PayerCode(), 0);
        QCOMPARE(dialog->RxType(), TRxType::rxtWhite);
    }

    // The header, the details without the name, the dose code as usage when
    // the treatment has no Rx text; the codes of the ATC code, or all codes
    // when those cannot be read.
    void dialogFill_data()
    {
        QTest::addColumn<bool>("codesFail");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("codes of the ATC code") << false << QStringList{"T90"};
        QTest::newRow("all codes after a failure") << true << QStringList{"T90", "K86"};
    }
    void dialogFill()
    {
        QFETCH(bool, codesFail);
        QFETCH(QStringList, codes);
        TRxWorld world;
        world.CodesFail = codesFail;
        auto treatment = Treatment();
        world.Dialog->Fill(treatment.get());
        QCOMPARE(world.Dialog->lblHeader->text(), QStringLiteral("Paracet"));
        QCOMPARE(world.Dialog->lblDetails->text(), QStringLiteral("tablett 500 mg"));
        QCOMPARE(world.Dialog->memInstructions->toPlainText(), QStringLiteral("1+0+1+0"));
        QStringList listed;
        for (int i = 0; i < world.Dialog->lbPayerData->count(); ++i)
            listed << world.Dialog->lbPayerData->item(i)->text().section(QLatin1Char('\t'), 0, 0);
        QCOMPARE(listed, codes);
        QCOMPARE(world.Log.Contains(QStringLiteral("finnrefusjonskoder finnes ikke"), QStringLiteral("SilentError")),
                 codesFail);
        // The refill options were read on first use.
        QVERIFY(world.Dialog->MetadataLoaded());
        QCOMPARE(world.Dialog->lbReitCount->count(), 3);
        auto withText = Treatment(QStringLiteral("N02BE01"), QStringLiteral("ved smerter"));
        world.Dialog->Fill(withText.get());
        QCOMPARE(world.Dialog->memInstructions->toPlainText(), QStringLiteral("ved smerter"));
    }

    // A click on "Vis forslag..." offers the texts used before; the chosen
    // row's text becomes the usage, no choice keeps it.
    void textSuggestions_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("usage");
        QTest::newRow("chosen") << "12\tTas til måltid" << "Tas til måltid";
        QTest::newRow("none chosen") << "" << "1+0+1+0";
    }
    void textSuggestions()
    {
        QFETCH(QString, row);
        QFETCH(QString, usage);
        TRxWorld world;
        TFakePickList pickList;
        pickList.Row = row;
        SetGlobalPickList(&pickList);
        auto treatment = Treatment();
        world.Dialog->Fill(treatment.get());
        QTest::mouseClick(world.Dialog->lbTexSuggest, Qt::LeftButton);
        SetGlobalPickList(nullptr);
        QCOMPARE(world.Dialog->memInstructions->toPlainText(), usage);
        QCOMPARE(pickList.Asked,
                 (QStringList{"EXEC dbo.GetRxTextSuggestions :TreatId [7]", "Tekstforslag", "Velg en tekst fra listen",
                              "Det er foreløpig ingen tekstforslag for denne resepter.\\nTeksten du skriver nå vil "
                              "komme på listen neste gang.",
                              QString::number(int(TLogLevel::ltMessage))}));
    }

    // A blue prescription made in the dialog: saved with the dialog's values
    // in order, its code stored, queued, selected and ticked.
    void addPrescription()
    {
        TRxWorld world;
        world.Queue = Prescriptions(1);
        world.Open();
        auto treatment = Treatment();
        WhenModalShown([](QWidget* AModal) {
            auto* dialog = qobject_cast<TfrmRxDetails*>(AModal);
            QVERIFY(dialog);
            QVERIFY(!dialog->btnOk->isEnabled()); // two packs, none chosen
            dialog->lbPacks->setCurrentRow(1);
            dialog->edtPackCount->setValue(3);
            dialog->lbReitCount->setCurrentRow(2);
            dialog->memInstructions->setPlainText(QStringLiteral("  2 tabletter ved behov  "));
            dialog->cbBlueRx->setChecked(true);
            QVERIFY(!dialog->btnOk->isEnabled());
            dialog->lbPayerData->setCurrentRow(0);
            QVERIFY(dialog->btnOk->isEnabled());
            GrabToPng(dialog, QStringLiteral("rx_details"));
            dialog->btnOk->click();
        });
        world.Frame->AddPrescription(treatment.get());
        QCOMPARE(world.StatementsLike(kAddRx),
                 QStringList{kAddRx + " [7|101|boks|100|stk|3|2|2 tabletter ved behov|2|0]"});
        QVERIFY(world.Sql.Statements.contains("EXEC dbo.UpdateRxProblemCode :PrescId,:ProbCode [500|T90]"));
        QCOMPARE(world.StatementsLike(kStatus), QStringList{kStatus + " [500|1]"});
        QCOMPARE(world.List->Count(), 2);
        const int row = world.RowOf(500);
        QCOMPARE(world.Frame->lbQueue->currentRow(), row);
        QVERIFY(world.Ticked(500));
        QVERIFY(world.Frame->lbQueue->item(row)->text().startsWith(QLatin1String("3 x 100 stk\tParacet")));
        QVERIFY(world.Frame->actDelete->isEnabled());
        GrabToPng(world.Owner.get(), QStringLiteral("rx_queue"));
    }

    // Cancelling queues nothing; a save the server refuses is shown and
    // leaves no row.
    void addCancelledOrRefused_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("refused");
        QTest::newRow("cancelled") << false << false;
        QTest::newRow("refused by the server") << true << true;
    }
    void addCancelledOrRefused()
    {
        QFETCH(bool, accept);
        QFETCH(bool, refused);
        TRxWorld world;
        world.AddFails = refused;
        world.Packs = world.Packs.mid(0, 1);
        world.Open();
        auto treatment = Treatment();
        WhenModalShown([accept](QWidget* AModal) {
            auto* dialog = qobject_cast<TfrmRxDetails*>(AModal);
            (accept ? dialog->btnOk : dialog->btnCancel)->click();
        });
        world.Frame->AddPrescription(treatment.get());
        QCOMPARE(world.StatementsLike(kAddRx).size(), accept ? 1 : 0);
        QVERIFY(world.StatementsLike(kStatus).isEmpty());
        QCOMPARE(world.List->Count(), 0);
        QCOMPARE(world.Frame->lbQueue->count(), 0);
        QCOMPARE(world.Log.Contains(QStringLiteral("Du har ikke rett til å endre legemidler"), QStringLiteral("Add")),
                 refused);
    }

    // The filter panel shows with "Vis utskrevne resepter" and five or more
    // prescriptions; the filter narrows the rows.
    void filterPanel_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<bool>("panel");
        QTest::newRow("four, all shown") << 4 << true << false;
        QTest::newRow("five, all shown") << 5 << true << true;
        QTest::newRow("five, new only") << 5 << false << false;
    }
    void filterPanel()
    {
        QFETCH(int, count);
        QFETCH(bool, showAll);
        QFETCH(bool, panel);
        TRxWorld world;
        world.Queue = Prescriptions(count, 2);
        world.Open();
        if (showAll)
            world.Frame->cbShowAll->click();
        QCOMPARE(!world.Frame->panSearch->isHidden(), panel);
        QCOMPARE(world.Frame->lblInfo->text(), showAll ? QStringLiteral("Alle") : QStringLiteral("Nye"));
        QCOMPARE(world.Frame->lbQueue->count(), showAll ? count : count - 2);
        world.Frame->edtFilter->setText(QStringLiteral("drug4"));
        QCOMPARE(world.Frame->lbQueue->count(), panel ? 1 : (showAll ? count : count - 2));
    }

    // With printed ones hidden, a refresh keeps the same prescription
    // selected; a printed one cannot be deleted.
    void selectionKept()
    {
        TRxWorld world;
        world.Queue = {{1, 1, 2, "Alfa"}, {2, 1, 0, "Beta"}, {3, 1, 0, "Gamma"}};
        world.Open();
        QCOMPARE(world.Frame->lbQueue->count(), 2);
        world.Frame->lbQueue->setCurrentRow(world.RowOf(3));
        world.Frame->cbShowAll->click();
        QCOMPARE(world.Frame->lbQueue->count(), 3);
        QCOMPARE(world.Frame->PrescriptionAt(world.Frame->lbQueue->currentRow())->PrescId(), 3);
        world.Frame->cbShowAll->click();
        QCOMPARE(world.Frame->PrescriptionAt(world.Frame->lbQueue->currentRow())->PrescId(), 3);
        // The list read again (another reload of the same patient).
        world.List->ForceReload(nullptr);
        QCOMPARE(world.Frame->PrescriptionAt(world.Frame->lbQueue->currentRow())->PrescId(), 3);
        QVERIFY(world.Frame->actEdit->isEnabled());
        QVERIFY(world.Frame->actDelete->isEnabled());
    }

    // White or blue: the report of that form; after a completed print of
    // that report only the prescriptions of that form that were ticked
    // when it was made, and still are, are marked printed.
    void printing_data()
    {
        QTest::addColumn<bool>("blue");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("printedFile"); // empty: the preview is closed unprinted
        QTest::addColumn<bool>("tickAfterPreview");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QList<int>>("marked");
        const QStringList all{"WhiteRx", "BlueRx", "BlueRxFEST"};
        QTest::newRow("white marks only white") << false << all << "/r/WhiteRx.qrt" << false << "WhiteRx"
                                                << QList<int>{1};
        QTest::newRow("cancelled preview marks nothing") << false << all << "" << false << "WhiteRx" << QList<int>{};
        QTest::newRow("blue through BlueRxFEST") << true << all << "/r/bluerxfest.QRT" << false << "BlueRxFEST"
                                                 << QList<int>{2};
        QTest::newRow("blue through BlueRx") << true << QStringList{"WhiteRx", "BlueRx"} << "/r/BlueRx.qrt" << false
                                             << "BlueRx" << QList<int>{2};
        QTest::newRow("another report printed") << false << all << "/r/LabList.qrt" << false << "WhiteRx"
                                                 << QList<int>{};
        QTest::newRow("ticked after the preview") << false << all << "/r/WhiteRx.qrt" << true << "WhiteRx"
                                                  << QList<int>{1};
    }
    void printing()
    {
        QFETCH(bool, blue);
        QFETCH(QStringList, existing);
        QFETCH(QString, printedFile);
        QFETCH(bool, tickAfterPreview);
        QFETCH(QString, report);
        QFETCH(QList<int>, marked);
        TRxWorld world;
        world.Engine.Existing = existing;
        world.Queue = {{1, 1, 1, "Hvit1"}, {2, 2, 1, "Blaa2"}, {3, 1, 0, "Hvit3"}};
        world.Open();
        (blue ? world.Frame->actPrintBlue : world.Frame->actPrintWhite)->trigger();
        QCOMPARE(world.Engine.Shown, QStringList{report});
        QCOMPARE(world.Frame->PrintRxType(), blue ? TRxType::rxtBlue : TRxType::rxtWhite);
        if (tickAfterPreview)
            world.Tick(3, true);
        if (!printedFile.isEmpty()) {
            TPrintedReport printed(printedFile);
            QVERIFY(world.Engine.AfterPrint);
            world.Engine.AfterPrint(&printed);
        }
        QCOMPARE(world.MarkedPrinted(), marked);
        // Marked ones leave the rows of new prescriptions; the other form's
        // tick stays.
        for (int id : marked)
            QCOMPARE(world.RowOf(id), -1);
        QVERIFY(world.Ticked(blue ? 1 : 2));
        // A second print of the same preview marks nothing more.
        if (!printedFile.isEmpty()) {
            const qsizetype before = world.Sql.Statements.size();
            TPrintedReport printed(printedFile);
            world.Engine.AfterPrint(&printed);
            QCOMPARE(world.Sql.Statements.size(), before);
        }
    }

    // Nothing ticked, or no report engine: the warnings, nothing shown.
    void printWarnings_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("engine");
        QTest::addColumn<QString>("warning");
        QTest::newRow("nothing ticked") << false << true
                                        << "Du må først krysse av de reseptene som skal skrives ut.\\nHvite og blå "
                                           "resepter blir skrevet ut hver for seg.";
        QTest::newRow("no engine") << true << false
                                   << "Det er ikke definert noen rapportgenerator.\\nKontakt brukerstøtte hvis du "
                                      "mener dette er en feil!";
    }
    void printWarnings()
    {
        QFETCH(bool, ticked);
        QFETCH(bool, engine);
        QFETCH(QString, warning);
        TRxWorld world;
        world.Queue = {{1, 1, ticked ? 1 : 0, "Hvit1"}};
        world.Open();
        if (!engine)
            GlobalModuleCatalog().Clear();
        world.Frame->actPrintWhite->trigger();
        QVERIFY(world.Engine.Shown.isEmpty());
        QVERIFY2(world.Log.Contains(warning, QStringLiteral("Add")), qPrintable(world.Log.Lines().join('\n')));
        QVERIFY(!world.Engine.AfterPrint);
    }

    // A row the server refuses to mark is shown as an error; the next one
    // is still marked.
    void markingFailureGoesOn()
    {
        TRxWorld world;
        world.Queue = {{1, 1, 1, "Hvit1"}, {2, 1, 1, "Hvit2"}};
        world.Open();
        world.Frame->actPrintWhite->trigger();
        world.RefusedIds = {1};
        world.Engine.AfterPrint(nullptr);
        QCOMPARE(world.MarkedPrinted(), (QList<int>{1, 2}));
        QVERIFY(world.Ticked(1));
        QCOMPARE(world.RowOf(2), -1);
        const QString shown = QStringLiteral("Et problem oppstod under markering av utskriftsstatus.\\n:Melding: ");
        QCOMPARE(world.Log.CountOf(shown), 1);
        for (const TRecordingLog::TEntry& e : std::as_const(world.Log.Entries))
            if (e.Text.startsWith(shown))
                QCOMPARE(e.Level, TLogLevel::ltError);
    }

    // Ticking a printed prescription offers a copy: No changes nothing,
    // Yes queues a new one ticked.
    void tickPrinted_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("no") << mrNo;
        QTest::newRow("yes") << mrYes;
    }
    void tickPrinted()
    {
        QFETCH(int, answer);
        TRxWorld world;
        world.Queue = {{1, 1, 2, "Alfa"}};
        world.Open();
        world.Frame->cbShowAll->click();
        world.Log.Answers = {answer};
        world.Sql.Statements.clear();
        world.Tick(1, true);
        QCOMPARE(world.Log.Questions,
                 QStringList{"Resepten er skrevet ut tidligere.\\nVil du kopiere denne resepten nå?"});
        QVERIFY(!world.Ticked(1));
        if (answer == mrNo) {
            QVERIFY(world.Sql.Statements.isEmpty());
            QCOMPARE(world.List->Count(), 1);
            return;
        }
        QCOMPARE(world.Sql.Statements.value(0), kAddRx + " [101|0|boks|98|stk|1|0|1 om dagen|1|0]");
        QCOMPARE(world.StatementsLike(kStatus), QStringList{kStatus + " [500|1]"});
        QCOMPARE(world.List->Count(), 2);
        QVERIFY(world.Ticked(500));
    }

    // A tick the server refuses: the rights message and the stored state.
    void refusedTickRestored_data()
    {
        QTest::addColumn<int>("stored");
        QTest::newRow("ticking") << 0;
        QTest::newRow("unticking") << 1;
    }
    void refusedTickRestored()
    {
        QFETCH(int, stored);
        TRxWorld world;
        world.Queue = {{1, 1, stored, "Alfa"}};
        world.Open();
        world.RefusedIds = {1};
        world.Tick(1, stored == 0);
        QVERIFY(world.Log.Contains(QStringLiteral("Du mangler nødvendige rettigheter for denne oppgaven."),
                                   QStringLiteral("Add")));
        QCOMPARE(world.Ticked(1), stored == 1);
        QCOMPARE(world.List->Get_Item(0)->MarkedForPrinting(), stored == 1);
    }

    // Delete: a printed one is refused without a statement; another is
    // deleted without a question.
    void deleting()
    {
        TRxWorld world;
        world.Queue = {{1, 1, 2, "Alfa"}, {2, 1, 0, "Beta"}};
        world.Open();
        world.Frame->cbShowAll->click();
        world.Frame->lbQueue->setCurrentRow(world.RowOf(1));
        QVERIFY(!world.Frame->actDelete->isEnabled());
        world.Frame->actDeleteExecute();
        QVERIFY(world.Log.Contains(QStringLiteral("Kan ikke slette en resept som er skrevet ut."), "Add"));
        QVERIFY(world.StatementsLike(QStringLiteral("EXEC DeleteDrugPrescription")).isEmpty());
        world.Frame->lbQueue->setCurrentRow(world.RowOf(2));
        QVERIFY(world.Frame->actDelete->isEnabled());
        world.Frame->actDelete->trigger();
        QCOMPARE(world.StatementsLike(QStringLiteral("EXEC DeleteDrugPrescription")),
                 QStringList{"EXEC DeleteDrugPrescription :PrescId [2]"});
        QVERIFY(world.Log.Questions.isEmpty());
        QCOMPARE(world.List->Count(), 1);
        QCOMPARE(world.Frame->lbQueue->count(), 1);
    }

    // A login: the refill options and the form names (numbers outside 0
    // to 3 left out); the queue is read again only for another person.
    void loginAndPersons()
    {
        TRxWorld world;
        RxTypeNames = {};
        TBareConnection connection;
        world.Frame->AfterLogin(&connection);
        QCOMPARE(RxTypeNames[1], QStringLiteral("Hvit"));
        QCOMPARE(RxTypeNames[3], QStringLiteral("Narkotika"));
        QCOMPARE(RefillTexts[2], QStringLiteral("Kan utleveres 3 ganger"));
        QVERIFY(world.Dialog->MetadataLoaded());
        QVERIFY(world.Log.Contains(QStringLiteral("TfrmRxDetails.AfterLogin"), QStringLiteral("Enter")));
        world.Queue = Prescriptions(2);
        world.Open(42);
        world.Open(42);
        QCOMPARE(world.StatementsLike(kQueue).size(), 1);
        world.Open(43);
        QCOMPARE(world.StatementsLike(kQueue).size(), 2);
        QCOMPARE(world.Frame->lbQueue->count(), 2);
        world.Frame->actAdd->trigger();
        QVERIFY(world.Log.Contains(QStringLiteral("Nye resepter legges til fra Ordinasjoner."), "Add"));
        QCOMPARE(GlobalModuleCatalog().GetViewer(TEprViewerClass::cvPrescribe), world.Frame);
        QCOMPARE(world.Frame->FriendlyName(), QStringLiteral("Reseptmodul"));
    }

    // Nothing is dropped on the queue.
    void dropsRefused()
    {
        TRxWorld world;
        QMimeData data;
        data.setText(QStringLiteral("Paracet"));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(world.Frame->lbQueue->viewport(), &enter);
        QVERIFY(!enter.isAccepted());
        QVERIFY(!world.Frame->lbQueue->acceptDrops());
    }
};

QTEST_MAIN(TestRxFrames)
#include "tst_rx_frames.moc"
