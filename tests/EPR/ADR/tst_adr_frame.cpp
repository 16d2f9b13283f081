// The reaction wizard and the reaction list frame offscreen over a canned
// server: the scales read at login (outcomes end at the first gap, rows
// below id 1 not offered, each item carrying its id, no duplicates after a
// second login, a failing read shown once keeping what was there), the
// three ways in and their pages and buttons, saving with the chosen ids,
// a failed save keeping the wizard open with its entries, editing keeping
// the date's uncertainty; the frame's rows, the delete question, editing
// reselecting, the macro values and refused drops.

#include "EPR/ADR/EPR.ADR.Item.h"
#include "EPR/ADR/EPR.ADR.List.h"
#include "EPR/ADR/GUI/EPR.ADR.GUI.Form.AdrDetail.h"
#include "EPR/ADR/GUI/EPR.ADR.GUI.Frame.h"
#include "EPR/Drug/EPR.Drug.Treatment.Template.h"
#include "LIB/Service/Ovrane.Classes.Auditing.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "VMR/VMR.Drug.Interfaces.h"
#include "common/DrugFixtures.h"
#include "common/GuiTestSupport.h"
#include "common/ModalTestSupport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

namespace {

using Sev = TADRSeverityClassification;
using Cer = TADRCertaintyClassification;
using Out = TADROutcomeClassification;

const TDateTime kNow = EncodeDateTime(2024, 6, 15, 12, 30, 0);

struct TScale
{
    QList<int> Severity{1, 2, 3, 4, 5};
    QList<int> Relatedness{1, 2, 3, 4, 5};
    QList<int> Resolution{1, 2, 3, 4, 5};
};

const QStringList kSeverityNames{"Ingen", "Lett/Mild", "Moderat", "Alvorlig/Sykehus", "Livstruende", "Død"};
const QStringList kCertaintyNames{"Uklassifisert", "Ingen", "Usannsynlig", "Mulig", "Sannsynlig", "Sikker"};
const QStringList kOutcomeNames{"Ukjent",      "Helt restituert", "I bedring",
                                "Varig skade", "Ikke bedret",     "Død"};

QString NameOf(const QStringList& ANames, int AId)
{
    return AId >= 0 && AId < ANames.size() ? ANames.at(AId) : QStringLiteral("Trinn %1").arg(AId);
}

// The reaction list, the wizard and the frame over a canned server.
struct TWorld
{
    TCannedSql Sql;
    TScriptedLog Log;
    TDrugPatient Patient{42};
    TScale Scale;
    QList<TReactionRow> Reactions;
    QVariant AnsweredId = 10;
    bool FailScales = false;
    bool FailUpdate = false;
    QList<QVariantList> AddParams, UpdateParams, DeleteParams;
    TOwned<TAdverseDrugReactionList> List;
    std::unique_ptr<TfrmAddAdverseDrugReaction> Wizard;
    std::unique_ptr<TfrmAdverseDrugReactionList> Frame;

    explicit TWorld(const QList<TReactionRow>& AReactions = {}) : Reactions(AReactions)
    {
        Sql.OnQuery = [this](const QString& ASQL, const QVariantList& AParams, TMemoryDataSet& AData) {
            Answer(ASQL, AParams, AData);
        };
        Sql.OnCommand = [this](const QString& ASQL, const QVariantList& AParams) {
            if (ASQL.contains(QLatin1String("UpdateDrugReaction"))) {
                if (FailUpdate)
                    throw Exception(QStringLiteral("Reaksjonen er låst"));
                UpdateParams << AParams;
            } else if (ASQL.contains(QLatin1String("DeleteDrugReaction"))) {
                DeleteParams << AParams;
            }
        };
        List = MakeOwned<TAdverseDrugReactionList>(QStringLiteral("DrugReactions"), &Sql, &Log);
        Wizard = std::make_unique<TfrmAddAdverseDrugReaction>(nullptr, List.get(), &Sql, &Log);
        Frame = std::make_unique<TfrmAdverseDrugReactionList>(nullptr, List.get(), &Sql, &Log);
        Frame->SetAdrWizard(Wizard.get());
        Login();
        List->AfterPersonOpen(&Patient);
    }

    ~TWorld()
    {
        Frame.reset();
        Wizard.reset();
    }

    void Login()
    {
        List->AfterLogin(nullptr);
        Wizard->AfterLogin(nullptr);
    }

    void Answer(const QString& ASQL, const QVariantList& AParams, TMemoryDataSet& AData)
    {
        auto scale = [&](const QList<int>& AIds, const QStringList& ANames, const char* AId,
                         const char* AName, const char* AText) {
            if (FailScales)
                throw Exception(QStringLiteral("relation \"dbo.metaseverity\" does not exist"));
            QList<QVariantList> rows;
            for (int id : AIds)
                rows << QVariantList{id, NameOf(ANames, id), QStringLiteral("Forklaring %1").arg(id)};
            TColumns columns{{AId, TFieldType::ftInteger}, {AName, TFieldType::ftString}};
            if (AText)
                columns << qMakePair(QString::fromLatin1(AText), TFieldType::ftString);
            else
                for (QVariantList& row : rows)
                    row.removeLast();
            Rows(AData, columns, rows);
        };
        if (ASQL.contains(QLatin1String("MetaSeverity")))
            scale(Scale.Severity, kSeverityNames, "SevId", "SevName", "SevText");
        else if (ASQL.contains(QLatin1String("MetaRelatedness")))
            scale(Scale.Relatedness, kCertaintyNames, "RelId", "RelName", "RelText");
        else if (ASQL.contains(QLatin1String("MetaResolution")))
            scale(Scale.Resolution, kOutcomeNames, "ResId", "ResDesc", nullptr);
        else if (ASQL.contains(QLatin1String("DbGetTextFieldSize")))
            Rows(AData, {{"FieldSize", TFieldType::ftInteger}}, {{40}});
        else if (ASQL.contains(QLatin1String("GetDrugsForAdverseReactions")))
            Rows(AData,
                 {{"TemplateId", TFieldType::ftInteger},
                  {"FriendlyName", TFieldType::ftString},
                  {"ATC", TFieldType::ftString},
                  {"DrugName", TFieldType::ftString},
                  {"DrugForm", TFieldType::ftString},
                  {"Strength", TFieldType::ftFloat},
                  {"StrengthUnit", TFieldType::ftString},
                  {"DoseCode", TFieldType::ftString},
                  {"StartReason", TFieldType::ftString}},
                 {{5, "Glukovar tablett 500 mg", "A10BA02", "Glukovar", "tablett", 500.0, "mg", "1+0+1", ""},
                  {6, "Penivar tablett 660 mg", "J01CE02", "Penivar", "tablett", 660.0, "mg", "1+1+1", ""}});
        else if (ASQL.contains(QLatin1String("GetDrugReactions")))
            ReactionRows(AData, Reactions);
        else if (ASQL.contains(QLatin1String("AddDrugReaction"))) {
            AddParams << AParams;
            Rows(AData, {{"DRId", TFieldType::ftInteger}}, {{AnsweredId}});
        }
    }

    QStringList Items(QListWidget* AList) const
    {
        QStringList result;
        for (int i = 0; i < AList->count(); ++i)
            result << AList->item(i)->text().section(QLatin1Char('\t'), 0, 1);
        return result;
    }
    QStringList Outcomes() const
    {
        QStringList result;
        for (int i = 0; i < Wizard->cbOutcome->count(); ++i)
            result << Wizard->cbOutcome->itemText(i);
        return result;
    }
};

// Fills the description page and moves on through severity and
// relatedness, choosing the rows given (-1: none).
void FillDetails(TfrmAddAdverseDrugReaction* AWizard, const QString& AText, int AOutcomeRow)
{
    AWizard->memDescription->setPlainText(AText);
    AWizard->cbOutcome->setCurrentIndex(AOutcomeRow);
}

bool Visible(TfrmAddAdverseDrugReaction* AWizard, QWidget* APage)
{
    return AWizard->pgADR->isTabVisible(AWizard->pgADR->indexOf(APage));
}

} // namespace

class TestAdrFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        SetClock([] { return kNow; });
    }
    void cleanup() { ResetClock(); }

    // Each scale as the login read it: ids in the items, rows below 1 and
    // above the scale left out, outcomes ending at the first gap.
    void scalesAtLogin_data()
    {
        QTest::addColumn<QList<int>>("severityIds");
        QTest::addColumn<QList<int>>("resolutionIds");
        QTest::addColumn<QStringList>("severity");
        QTest::addColumn<QStringList>("outcomes");
        QTest::newRow("complete") << QList<int>{1, 2, 3, 4, 5} << QList<int>{1, 2, 3, 4, 5}
                                  << QStringList{"1\tLett/Mild", "2\tModerat", "3\tAlvorlig/Sykehus",
                                                 "4\tLivstruende", "5\tDød"}
                                  << QStringList{"Helt restituert", "I bedring", "Varig skade", "Ikke bedret",
                                                 "Død"};
        QTest::newRow("outcomes 1, 2, 4 give two")
            << QList<int>{1, 2} << QList<int>{1, 2, 4} << QStringList{"1\tLett/Mild", "2\tModerat"}
            << QStringList{"Helt restituert", "I bedring"};
        QTest::newRow("scales starting at id 0")
            << QList<int>{0, 1, 2} << QList<int>{0, 1, 2} << QStringList{"1\tLett/Mild", "2\tModerat"}
            << QStringList{"Helt restituert", "I bedring"};
        QTest::newRow("ids beyond the scale")
            << QList<int>{1, 6} << QList<int>{1, 2, 3, 4, 5, 6} << QStringList{"1\tLett/Mild"}
            << QStringList{"Helt restituert", "I bedring", "Varig skade", "Ikke bedret", "Død"};
    }

    void scalesAtLogin()
    {
        QFETCH(QList<int>, severityIds);
        QFETCH(QList<int>, resolutionIds);
        QFETCH(QStringList, severity);
        QFETCH(QStringList, outcomes);
        TWorld world;
        world.Scale.Severity = severityIds;
        world.Scale.Resolution = resolutionIds;
        // A second login reads everything again without duplicates.
        world.Login();
        world.Login();
        QCOMPARE(world.Items(world.Wizard->lbSeverity), severity);
        QCOMPARE(world.Outcomes(), outcomes);
        QCOMPARE(world.Wizard->lbCertainty->count(), 5);
        // The first item is the row with id 1, whatever came before it.
        world.Wizard->lbSeverity->setCurrentRow(0);
        QCOMPARE(world.Wizard->GetSeverity(), Sev::sevMild);
        world.Wizard->cbOutcome->setCurrentIndex(1);
        QCOMPARE(world.Wizard->GetOutcome(), Out::outcomeRecovering);
        QVERIFY(!world.Log.Contains(QStringLiteral("Kunne ikke lese inn")));
    }

    // Lists that cannot be read: the message once, the lists as they were.
    void failingScalesKeepWhatWasThere()
    {
        TWorld world;
        world.FailScales = true;
        world.Wizard->AfterLogin(nullptr);
        QCOMPARE(world.Log.CountOf(QStringLiteral("Kunne ikke lese inn bivirkningsdata!\\nrelation"), "Add"),
                 1);
        QCOMPARE(world.Wizard->lbSeverity->count(), 5);
        QCOMPARE(world.Wizard->cbOutcome->count(), 5);
        QVERIFY(world.Log.Contains(QStringLiteral("AfterLogin"), "Leave"));
    }

    // From the drug list: the description page with the drug filled in,
    // "< Forrige" disabled; "Lagre" on the last page only after a
    // relatedness; the reaction stored for the treatment with the ids.
    void fromTheDrugList()
    {
        TWorld world;
        TStubDrugTreatment treatment;
        TfrmAddAdverseDrugReaction* w = world.Wizard.get();
        bool checked = false;
        WhenModalShown([&](QWidget* AModal) {
            QCOMPARE(AModal, w);
            QCOMPARE(w->pgADR->currentWidget(), w->tbsDetails);
            QVERIFY(!Visible(w, w->tbsDrug));
            QCOMPARE(w->lblDrugName->text(), QStringLiteral("Penivar"));
            QCOMPARE(w->ATC(), QStringLiteral("J01CE02"));
            QCOMPARE(w->dtpEventDate->date(), QDate(2024, 6, 15));
            QVERIFY(!w->btnPrev->isEnabled());
            QVERIFY(!w->btnPrev->isVisible());
            QVERIFY(!w->btnNext->isEnabled());
            QVERIFY(!Visible(w, w->tbsSeverity));
            FillDetails(w, QStringLiteral("  Utslett på armene  "), 0);
            QVERIFY(w->btnNext->isEnabled());
            QVERIFY(Visible(w, w->tbsSeverity));
            QTest::mouseClick(w->btnNext, Qt::LeftButton);
            QCOMPARE(w->pgADR->currentWidget(), w->tbsSeverity);
            QVERIFY(w->btnPrev->isEnabled());
            QVERIFY(!w->btnNext->isEnabled());
            QVERIFY(!Visible(w, w->tbsRelation));
            w->lbSeverity->setCurrentRow(1);
            QVERIFY(w->btnNext->isEnabled());
            QTest::mouseClick(w->btnNext, Qt::LeftButton);
            QCOMPARE(w->pgADR->currentWidget(), w->tbsRelation);
            QCOMPARE(w->btnNext->text(), QStringLiteral("Lagre"));
            QVERIFY(!w->btnNext->isEnabled());
            // Back and forth keeps the choices.
            QTest::mouseClick(w->btnPrev, Qt::LeftButton);
            QCOMPARE(w->btnNext->text(), QStringLiteral("&Neste >"));
            QTest::mouseClick(w->btnNext, Qt::LeftButton);
            w->lbCertainty->setCurrentRow(3);
            QVERIFY(w->btnNext->isEnabled());
            QCOMPARE(w->btnNext->text(), QStringLiteral("Lagre"));
            QTest::mouseClick(w->btnNext, Qt::LeftButton);
            QVERIFY(!w->isVisible());
            QCOMPARE(w->result(), int(QDialog::Accepted));
            checked = true;
        });
        w->AddForDrugTreatment(&treatment);
        QVERIFY(checked);
        QCOMPARE(world.AddParams.size(), 1);
        const QVariantList p = world.AddParams.first();
        // PersonId, TreatId, DRDate, DRFuzzy, ATC, DrugName, DescText,
        // Severity, Relation, Resolved.
        QCOMPARE(p.at(0).toInt(), 42);
        QCOMPARE(p.at(1).toInt(), 77);
        QCOMPARE(p.at(2).value<TDateTime>(), EncodeDate(2024, 6, 15));
        QCOMPARE(p.at(4).toString(), QStringLiteral("J01CE02"));
        QCOMPARE(p.at(6).toString(), QStringLiteral("Utslett på armene"));
        QCOMPARE(p.mid(7, 3), (QVariantList{2, 4, 1}));
        QCOMPARE(w->DRId(), 10);
        QCOMPARE(world.List->Count(), 1);
        QCOMPARE(world.List->Get_Item(0)->SeverityName(), QStringLiteral("Moderat"));
        QCOMPARE(world.Frame->lblHdrInfo->text(), QStringLiteral("n = 1"));
    }

    // A save the server refuses keeps the wizard open with what was
    // entered and shows why; the next try closes it.
    void failedSaveKeepsTheWizardOpen()
    {
        TWorld world;
        world.AnsweredId = -5;
        TStubDrugTreatment treatment;
        TfrmAddAdverseDrugReaction* w = world.Wizard.get();
        bool checked = false;
        WhenModalShown([&](QWidget*) {
            FillDetails(w, QStringLiteral("Hoste"), 2);
            QTest::mouseClick(w->btnNext, Qt::LeftButton);
            w->lbSeverity->setCurrentRow(0);
            QTest::mouseClick(w->btnNext, Qt::LeftButton);
            w->lbCertainty->setCurrentRow(2);
            QTest::mouseClick(w->btnNext, Qt::LeftButton);
            QVERIFY(w->isVisible());
            QCOMPARE(w->pgADR->currentWidget(), w->tbsRelation);
            QCOMPARE(w->memDescription->toPlainText(), QStringLiteral("Hoste"));
            QVERIFY(world.Log.Contains(
                QStringLiteral("Kunne ikke lagre denne bivirkningen:\\nFailed to save ADR: -5"), "Add"));
            QCOMPARE(world.List->Count(), 0);
            world.AnsweredId = 11;
            QTest::mouseClick(w->btnNext, Qt::LeftButton);
            QVERIFY(!w->isVisible());
            checked = true;
        });
        w->AddForDrugTreatment(&treatment);
        QVERIFY(checked);
        QCOMPARE(world.AddParams.size(), 2);
        QCOMPARE(world.List->Count(), 1);
        QCOMPARE(world.List->Get_Item(0)->AdrId(), 11);
    }

    // From the list frame: the drugs given to the patient, the statement
    // with the person's id; choosing one fills the drug and opens the way on.
    void fromTheListFrame()
    {
        TWorld world;
        TfrmAddAdverseDrugReaction* w = world.Wizard.get();
        world.Sql.Statements.clear();
        bool checked = false;
        WhenModalShown([&](QWidget*) {
            QCOMPARE(w->pgADR->currentWidget(), w->tbsDrug);
            QVERIFY(Visible(w, w->tbsDrug));
            QVERIFY(!Visible(w, w->tbsDetails));
            QCOMPARE(w->DrugSearchFrame()->lblHitInfo->text(),
                     QStringLiteral("Behandlinger gitt til denne personen."));
            QCOMPARE(w->DrugSearchFrame()->lbHits->count(), 2);
            QCOMPARE(w->lblDrugName->text(), QStringLiteral("Preparat er ikke valgt"));
            QVERIFY(!w->btnNext->isEnabled());
            QVERIFY(!w->btnPrev->isEnabled());
            w->DrugSearchFrame()->lbHits->setCurrentRow(1);
            QCOMPARE(w->lblDrugName->text(), QStringLiteral("Penivar"));
            QCOMPARE(w->ATC(), QStringLiteral("J01CE02"));
            QVERIFY(w->btnNext->isEnabled());
            w->DrugSearchFrame()->lbHits->setCurrentRow(0);
            QCOMPARE(w->lblDrugName->text(), QStringLiteral("Glukovar"));
            QTest::mouseClick(w->btnNext, Qt::LeftButton);
            QCOMPARE(w->pgADR->currentWidget(), w->tbsDetails);
            // Back to the drug page is open on this way in.
            QVERIFY(w->btnPrev->isEnabled());
            // The description is cut at the database's length (40 here).
            w->memDescription->setPlainText(QString(60, QLatin1Char('x')));
            QCOMPARE(w->memDescription->toPlainText().size(), 40);
            w->reject();
            checked = true;
        });
        QTest::mouseClick(world.Frame->btnAddAdverseDrugReaction, Qt::LeftButton);
        QVERIFY(checked);
        QVERIFY(world.Sql.Statements.contains(QStringLiteral("EXEC dbo.GetDrugsForAdverseReactions 42")));
        QVERIFY(world.AddParams.isEmpty());
    }

    // A way in that cannot start shows why and opens nothing.
    void refusedWaysIn_data()
    {
        QTest::addColumn<int>("treatId");
        QTest::addColumn<QString>("atc");
        QTest::addColumn<QString>("message");
        QTest::newRow("no treatment id") << 0 << "J01CE02"
                                         << "Sender.TreatId must be postive";
        QTest::newRow("no ATC code") << 5 << ""
                                     << "Sender.ATC must have a value";
    }

    void refusedWaysIn()
    {
        QFETCH(int, treatId);
        QFETCH(QString, atc);
        QFETCH(QString, message);
        TWorld world;
        TStubDrugTreatment treatment;
        treatment.Id = treatId;
        treatment.Atc = atc;
        world.Wizard->AddForDrugTreatment(&treatment);
        QVERIFY(!world.Wizard->isVisible());
        QVERIFY2(world.Log.Contains(message, "Add"), qPrintable(world.Log.Lines().join('\n')));
        world.Log.Clear();
        world.Wizard->AddForDrugTreatment(nullptr);
        QVERIFY(world.Log.Contains(QStringLiteral("Sender can not be nil"), "Add"));
        // No patient open: the list frame's add does not start.
        world.Patient.Id = 0;
        world.List->AfterPersonOpen(&world.Patient);
        world.Log.Clear();
        world.Frame->actAddObjectExecute();
        QVERIFY(world.Log.Contains(QStringLiteral("Person unassigned"), "Add"));
    }

    // Editing fills the pages from the reaction, keeps the date's
    // uncertainty and stores the changes; the frame selects it again.
    void editingFromTheFrame()
    {
        TWorld world({{3, "Penivar", 3, 4, 2, "Utslett", EncodeDate(2024, 5, 2), 2},
                      {4, "Glukovar", 1, 2, 1, "Kvalme"}});
        TfrmAddAdverseDrugReaction* w = world.Wizard.get();
        // Mildest first.
        QCOMPARE(world.Frame->lbADRs->count(), 2);
        QVERIFY(world.Frame->lbADRs->item(0)->text().startsWith(QStringLiteral("Lett\tGlukovar\tKvalme")));
        world.Frame->lbADRs->setCurrentRow(1);
        bool checked = false;
        WhenModalShown([&](QWidget*) {
            QCOMPARE(w->pgADR->currentWidget(), w->tbsDetails);
            QVERIFY(!Visible(w, w->tbsDrug));
            QVERIFY(!w->btnPrev->isEnabled());
            QCOMPARE(w->memDescription->toPlainText(), QStringLiteral("Utslett"));
            QCOMPARE(w->spnUncertainty->value(), 2);
            QCOMPARE(w->GetOutcome(), Out::outcomeRecovering);
            QCOMPARE(w->GetSeverity(), Sev::sevSevere);
            QCOMPARE(w->GetCertainty(), Cer::cerProbable);
            QCOMPARE(w->dtpEventDate->date(), QDate(2024, 5, 2));
            w->memDescription->setPlainText(QStringLiteral("Utslett og kløe"));
            QTest::mouseClick(w->btnNext, Qt::LeftButton);
            w->lbSeverity->setCurrentRow(0);
            QTest::mouseClick(w->btnNext, Qt::LeftButton);
            QTest::mouseClick(w->btnNext, Qt::LeftButton);
            QVERIFY(!w->isVisible());
            checked = true;
        });
        world.Frame->actEditObjectExecute();
        QVERIFY(checked);
        QCOMPARE(world.UpdateParams.size(), 1);
        // DRId, DRDate, DRFuzzy, DescText, Severity, Relation, Resolved.
        QCOMPARE(world.UpdateParams.first().at(0).toInt(), 3);
        QCOMPARE(world.UpdateParams.first().at(2).toInt(), 2);
        QCOMPARE(world.UpdateParams.first().mid(3), (QVariantList{"Utslett og kløe", 1, 4, 2}));
        auto* selected = qobject_cast<TADREntry*>(world.Frame->GetCurrent());
        QVERIFY(selected);
        QCOMPARE(selected->AdrId(), 3);
        QCOMPARE(selected->Text(), QStringLiteral("Utslett og kløe"));
    }

    // A refused change keeps the wizard open and the reaction unchanged.
    void refusedChangeKeepsTheWizardOpen()
    {
        TWorld world({{3, "Penivar", 3, 4, 2, "Utslett"}});
        world.FailUpdate = true;
        TfrmAddAdverseDrugReaction* w = world.Wizard.get();
        bool checked = false;
        WhenModalShown([&](QWidget*) {
            w->memDescription->setPlainText(QStringLiteral("Endret"));
            QTest::mouseClick(w->btnNext, Qt::LeftButton);
            QTest::mouseClick(w->btnNext, Qt::LeftButton);
            QTest::mouseClick(w->btnNext, Qt::LeftButton);
            QVERIFY(w->isVisible());
            QVERIFY(world.Log.Contains(
                QStringLiteral("Kunne ikke lagre denne bivirkningen:\\nReaksjonen er låst")));
            checked = true;
        });
        w->EditExisting(world.List->Get_Item(0));
        QVERIFY(checked);
        QCOMPARE(world.List->Get_Item(0)->Text(), QStringLiteral("Utslett"));
    }

    // The delete question names relatedness and drug; No keeps it, Yes
    // deletes it; without a selection nothing is asked.
    void deleteAsksFirst()
    {
        TWorld world({{3, "Penivar", 3, 4, 2, "Utslett"}});
        world.Frame->actDeleteObjectExecute();
        QVERIFY(world.Log.Questions.isEmpty());
        world.Frame->lbADRs->setCurrentRow(0);
        world.Log.Answers = {mrNo};
        world.Frame->actDeleteObjectExecute();
        QCOMPARE(
            world.Log.Questions,
            QStringList{"Denne operasjonen kan ikke angres.\\nVil du likevel slette Sannsynlig bivirkning "
                        "for Penivar?"});
        QCOMPARE(world.List->Count(), 1);
        QVERIFY(world.DeleteParams.isEmpty());
        world.Log.Answers = {mrYes};
        world.Frame->actDeleteObjectExecute();
        QCOMPARE(world.DeleteParams, (QList<QVariantList>{{3}}));
        QCOMPARE(world.List->Count(), 0);
        QCOMPARE(world.Frame->lbADRs->count(), 0);
        QCOMPARE(world.Frame->lblHdrInfo->text(), QStringLiteral("n = 0"));
    }

    // Rows, the simple form, the macro values and the log line.
    void rowsAndValues()
    {
        TWorld world({{3, "Penivar", 3, 4, 2, "Utslett"}, {4, "Glukovar", 1, 2, 1, "Kvalme"}});
        TfrmAdverseDrugReactionList* f = world.Frame.get();
        QCOMPARE(f->lblHdrInfo->text(), QStringLiteral("n = 2"));
        QVERIFY(world.Log.Contains(
            QStringLiteral("TfrmAdverseDrugReactionList.AfterUpdate(TAdverseDrugReactionList): Added 2 of 2 "
                           "items to listbox"),
            "SilentSuccess"));
        f->cbSimple->setChecked(true);
        world.List->AfterPersonOpen(&world.Patient);
        QCOMPARE(f->lbADRs->item(1)->text(), QStringLiteral("Alvorlig\tPenivar\t\tSannsynlig"));
        QVariant value;
        QVERIFY(f->TryGetValue(QStringLiteral("text"), value));
        // Unlikely and above: both.
        QCOMPARE(value.toString(),
                 QStringLiteral("Glukovar: Kvalme (Lett/Mild,Usannsynlig); Penivar: Utslett "
                                "(Alvorlig/Sykehus,Sannsynlig); "));
        QVERIFY(f->TryGetValue(QStringLiteral("HTML"), value));
        QVERIFY(value.toString().startsWith(QStringLiteral("<b>Glukovar</b>")));
        QVERIFY(!f->TryGetValue(QStringLiteral("Count"), value));
        QVERIFY(!f->AnythingSelected());
        QVERIFY(!f->actHistory->isEnabled());
        QVERIFY(f->cbShowAll->isChecked() && !f->cbShowAll->isEnabled());
        GrabToPng(f, QStringLiteral("adr_list_frame"));
    }

    // Nothing can be dropped on the list.
    void dropsRefused()
    {
        TWorld world({{3, "Penivar", 3, 4, 2, "Utslett"}});
        QWidget* viewport = world.Frame->lbADRs->viewport();
        QMimeData data;
        data.setText(QStringLiteral("Penivar"));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QVERIFY(!enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        QVERIFY(!drop.isAccepted());
        QCOMPARE(world.List->Count(), 1);
        QCOMPARE(world.Frame->lbADRs->count(), 1);
    }
};

QTEST_MAIN(TestAdrFrame)
#include "tst_adr_frame.moc"
