// Important information over a server made of canned rows: what is stored
// and read when patients change, documents missing from the server's
// answer, edits through the frame's memo, the summary, the buttons, the
// history report and the HTML text of templates.

#include "EPR/Cave/EPR.CAVE.Classes.h"
#include "EPR/Cave/GUI/EPR.Cave.GUI.Frame.h"

#include "LIB/GUI/Ovrane.VclUtil.Align.h"
#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Graphics.Color.h"
#include "common/CannedSql.h"
#include "common/FakeReportEngine.h"
#include "common/GuiTestSupport.h"
#include "common/RecordingLog.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>
#include <map>

namespace {
const QString kGet = QStringLiteral("EXEC dbo.GetCAVE :PersonId");

class TPatient : public IPersonId
{
public:
    explicit TPatient(int AId) : FId(AId) {}
    int PersonId() const override { return FId; }

private:
    int FId;
};

// The server: the texts in force per person and column, the columns it
// answers with, and an optional refusal of every save.
class TCaveServer
{
public:
    std::map<int, std::map<QString, QString>> Texts;
    QStringList Columns{QStringLiteral("CAVE"), QStringLiteral("Reservations"), QStringLiteral("Allergies"),
                        QStringLiteral("NB")};
    QString Refusal;
    QString ReadRefusal;
    TCannedSql Sql;

    TCaveServer()
    {
        Sql.OnQuery = [this](const QString&, const QVariantList& AParams, TMemoryDataSet& AData) {
            if (!ReadRefusal.isEmpty())
                throw EDatabaseError(ReadRefusal);
            TColumns columns;
            QVariantList row;
            const int person = AParams.value(0).toInt();
            for (const QString& c : Columns) {
                columns.append({c, TFieldType::ftString});
                row.append(Texts[person][c]);
            }
            Rows(AData, columns, {row});
        };
        Sql.OnCommand = [this](const QString&, const QVariantList& AParams) {
            if (!Refusal.isEmpty())
                throw EDatabaseError(Refusal);
            static const std::map<int, QString> column{
                {50001, "CAVE"}, {50003, "Reservations"}, {11036, "Allergies"}, {50005, "NB"}};
            Texts[AParams.value(0).toInt()][column.at(AParams.value(1).toInt())] =
                AParams.value(2).toString();
        };
    }
};

class TCountingListener : public IListener
{
public:
    int Count = 0;
    void AfterUpdate(QObject*) override { ++Count; }
};

int TabIndex(QTabBar* ATabs, const QString& AText)
{
    for (int i = 0; i < ATabs->count(); ++i)
        if (ATabs->tabText(i) == AText)
            return i;
    return -1;
}
} // namespace

class TestImportantInfo : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    std::unique_ptr<TCaveServer> FServerOwner;
    TCaveServer* FServer = nullptr;
    TOwned<TImportantInfo> FInfo;

    void Open(int APersonId)
    {
        TPatient patient(APersonId);
        FInfo->AfterPersonOpen(&patient);
    }

private Q_SLOTS:
    void init()
    {
        FLog.Entries.clear();
        FServerOwner = std::make_unique<TCaveServer>();
        FServer = FServerOwner.get();
        FServer->Texts[1]["CAVE"] = QStringLiteral("Penicillin");
        FServer->Texts[2]["NB"] = QStringLiteral("Hørselshemmet");
        FInfo = MakeOwned<TImportantInfo>(&FServer->Sql, &FLog);
    }

    void cleanup() { FInfo.reset(); }

    // Patient A's unsaved edit reaches the server before B's texts are read,
    // and B starts unmodified with its own texts.
    void unsavedEditIsStoredBeforeTheNextPatientLoads()
    {
        Open(1);
        FInfo->SetText(TImportantInfo::DocCAVE, QStringLiteral("Penicillin, sulfa"));
        QVERIFY(FInfo->Modified());
        FServer->Sql.Statements.clear();
        Open(2);
        QCOMPARE(FServer->Sql.Statements,
                 QStringList({QStringLiteral("EXEC dbo.UpdatePersonImportantInfo :PersonId, :DocId, :DocText "
                                             "[1|50001|Penicillin, sulfa]"),
                              kGet + QStringLiteral(" [2]")}));
        QCOMPARE(FServer->Texts[1]["CAVE"], QStringLiteral("Penicillin, sulfa"));
        QVERIFY(!FInfo->Modified());
        QCOMPARE(FInfo->CAVE(), QString());
        QCOMPARE(FInfo->NB(), QStringLiteral("Hørselshemmet"));
        QCOMPARE(FInfo->PersonId(), 2);
    }

    // When A's save fails the user is told (warning level, so a dialog),
    // and B still opens.
    void failedSaveOnPatientChangeIsShown()
    {
        Open(1);
        FInfo->SetText(TImportantInfo::DocNB, QStringLiteral("Ny merknad"));
        FServer->Refusal = QStringLiteral("permission denied");
        Open(2);
        QCOMPARE(
            FLog.CountOf(QStringLiteral("Endringene i Viktige opplysninger kunne ikke lagres:\\npermission "
                                        "denied"),
                         QStringLiteral("Add")),
            1);
        QCOMPARE(FLog.Entries.at(FLog.Entries.size() - 2).Level, TLogLevel::ltWarning);
        QCOMPARE(FInfo->NB(), QStringLiteral("Hørselshemmet"));
    }

    // Only changed documents are written, each once; a second save writes
    // nothing; without a patient nothing is read or written.
    void saveWritesOnlyChangedDocuments()
    {
        Open(1);
        FInfo->SetText(TImportantInfo::DocAllergies, QStringLiteral("Nøtter"));
        FInfo->SetText(TImportantInfo::DocCAVE, QStringLiteral("Penicillin"));
        FServer->Sql.Statements.clear();
        FInfo->Save();
        FInfo->Save();
        QCOMPARE(FServer->Sql.Statements.size(), 1);
        QVERIFY(FServer->Sql.Statements.at(0).endsWith(QStringLiteral("[1|11036|Nøtter]")));

        FServer->Sql.Statements.clear();
        Open(0);
        FInfo->SetText(TImportantInfo::DocCAVE, QStringLiteral("x"));
        FInfo->Save();
        QVERIFY(FServer->Sql.Statements.isEmpty());
    }

    // A server without the column "NB": three documents, and the fourth id
    // is unknown.
    void missingColumnDropsItsDocument()
    {
        FServer->Columns.removeAll(QStringLiteral("NB"));
        Open(2);
        QStringList tabs;
        FInfo->GetTabs(tabs);
        QCOMPARE(tabs, QStringList(
                           {QStringLiteral("CAVE"), QStringLiteral("Ønsker"), QStringLiteral("Allergier")}));
        QCOMPARE(FInfo->DocumentCount(), 3);
        QCOMPARE(FInfo->NB(), QString());
        try {
            FInfo->SetText(TImportantInfo::DocNB, QStringLiteral("x"));
            QFAIL("an unknown document was accepted");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), QStringLiteral("TImportantInfo.SetInfo(50005): Unknown DocId"));
        }
        TfrmCAVE frame(nullptr, nullptr, FInfo.get(), &FLog);
        QCOMPARE(frame.tbsDocuments->count(), 4);
        QCOMPARE(TabIndex(frame.tbsDocuments, QStringLiteral("NB!")), -1);
    }

    // Lookup by tab ignores ASCII case; an unknown tab or id gives nothing.
    void lookupByTabAndId()
    {
        Open(1);
        int id = -1;
        QString info, caption;
        QCOMPARE(FInfo->GetText(QStringLiteral("cave"), id, info, caption), QStringLiteral("Penicillin"));
        QCOMPARE(id, TImportantInfo::DocCAVE);
        QCOMPARE(caption, QStringLiteral("CAVE"));
        QVERIFY(info.startsWith(QStringLiteral("Legemiddelallergier")));
        FInfo->GetText(QStringLiteral("Ønsker"), id, info, caption);
        QCOMPARE(caption, QStringLiteral("Ønsker og reservasjoner"));
        QCOMPARE(FInfo->GetText(QStringLiteral("Oversikt"), id, info, caption), QString());
        QCOMPARE(id, 0);
        QVERIFY(info.isEmpty() && caption.isEmpty());
        QCOMPARE(FInfo->GetText(4711, info), QString());
        QVERIFY(info.isEmpty());
    }

    // Cancel reads the server's texts again and tells the listeners once.
    void cancelDropsChanges()
    {
        Open(1);
        TCountingListener listener;
        FInfo->Attach(&listener);
        FInfo->SetText(TImportantInfo::DocCAVE, QStringLiteral("Feil"));
        FInfo->Cancel();
        FInfo->Detach(&listener);
        QCOMPARE(FInfo->CAVE(), QStringLiteral("Penicillin"));
        QVERIFY(!FInfo->Modified());
        QCOMPARE(listener.Count, 1);
    }

    void html_data()
    {
        QTest::addColumn<QString>("cave");
        QTest::addColumn<QString>("html");
        QTest::newRow("none") << QString() << QStringLiteral("Ingenting registrert");
        QTest::newRow("blanks") << QStringLiteral(" \n ") << QStringLiteral("Ingenting registrert");
        QTest::newRow("trimmed") << QStringLiteral("  Penicillin\n")
                                 << QStringLiteral("<b>CAVE</b>: Penicillin;");
        QTest::newRow("markup is text")
            << QStringLiteral("<script>x</script> & co")
            << QStringLiteral("<b>CAVE</b>: &lt;script&gt;x&lt;/script&gt; &amp; co;");
    }

    void html()
    {
        QFETCH(QString, cave);
        QFETCH(QString, html);
        FServer->Texts[3]["CAVE"] = cave;
        Open(3);
        QCOMPARE(FInfo->property("HTML").toString(), html);
    }

    // Selecting tabs changes nothing; typing a character and deleting it
    // again leaves the document modified and the buttons on.
    void typingAndDeletingStaysModified()
    {
        Open(1);
        TfrmCAVE frame(nullptr, nullptr, FInfo.get(), &FLog);
        frame.resize(400, 300);
        frame.show();
        QVERIFY(!frame.actSaveChanges->isEnabled());
        for (int i = 0; i < frame.tbsDocuments->count(); ++i)
            frame.tbsDocuments->setCurrentIndex(i);
        frame.tbsDocuments->setCurrentIndex(TabIndex(frame.tbsDocuments, QStringLiteral("CAVE")));
        QVERIFY(!FInfo->Modified());
        QCOMPARE(frame.memCAVE->toPlainText(), QStringLiteral("Penicillin"));
        QCOMPARE(frame.lblHeader->text(), QStringLiteral("CAVE"));
        frame.memCAVE->moveCursor(QTextCursor::End);
        QTest::keyClick(frame.memCAVE, Qt::Key_X);
        QTest::keyClick(frame.memCAVE, Qt::Key_Backspace);
        QCOMPARE(FInfo->CAVE(), QStringLiteral("Penicillin"));
        QVERIFY(FInfo->Modified());
        QVERIFY(frame.actSaveChanges->isEnabled());
        QVERIFY(frame.actUndo->isEnabled());
    }

    // At the side column's default width every tab shows whole, without
    // scroll arrows, "Allergier" and "NB!" included.
    void allTabsShowAtTheDefaultWidth()
    {
        Open(2);
        QWidget column;
        column.resize(240, 400);
        auto* frame = new TfrmCAVE(&column, nullptr, FInfo.get(), &FLog);
        frame->Prepare(&column, TAlign::alClient);
        GuiStyle()->RegisterClient(frame);
        column.show();
        QVERIFY(QTest::qWaitForWindowExposed(&column));
        QTabBar* tabs = frame->tbsDocuments;
        QVERIFY(TabIndex(tabs, QStringLiteral("Allergier")) > 0);
        QVERIFY(TabIndex(tabs, QStringLiteral("NB!")) > 0);
        for (int i = 0; i < tabs->count(); ++i) {
            const QRect tab = tabs->tabRect(i);
            QVERIFY2(tab.left() >= 0 && tab.right() < tabs->width(),
                     qPrintable(QStringLiteral("%1 at %2..%3 of %4")
                                    .arg(tabs->tabText(i))
                                    .arg(tab.left())
                                    .arg(tab.right())
                                    .arg(tabs->width())));
            QVERIFY(tab.width() >= tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)));
        }
        for (QToolButton* arrow : tabs->findChildren<QToolButton*>())
            QVERIFY(!arrow->isVisible());
        GrabToPng(&column, QStringLiteral("important-info-240"));
        GuiStyle()->UnregisterClient(frame);
    }

    // A new patient leaves no undo history in the memo.
    void newPatientClearsTheUndoHistory()
    {
        Open(1);
        TfrmCAVE frame(nullptr, nullptr, FInfo.get(), &FLog);
        frame.tbsDocuments->setCurrentIndex(TabIndex(frame.tbsDocuments, QStringLiteral("CAVE")));
        frame.memCAVE->appendPlainText(QStringLiteral("tillegg"));
        QVERIFY(frame.memCAVE->document()->isUndoAvailable());
        Open(2);
        QVERIFY(!frame.memCAVE->document()->isUndoAvailable());
        QCOMPARE(frame.tbsDocuments->currentIndex(), 0);
        QVERIFY(frame.panSeeTabs->isVisibleTo(&frame));
        QVERIFY(frame.lblInfo->text().startsWith(QStringLiteral("Velg avsnitt")));
    }

    // All four texts empty: "(ingenting registrert)", and the title keeps
    // the header style; with a text the summary shows tab and text and the
    // title turns maroon.
    void summary()
    {
        FServer->Texts[1]["CAVE"].clear();
        Open(1);
        TfrmCAVE frame(nullptr, nullptr, FInfo.get(), &FLog);
        const QColor maroon = SysColorToQColor(clMaroon);
        QVERIFY(frame.lblNothing->isVisibleTo(&frame));
        QCOMPARE(frame.lblNothing->text(), QStringLiteral("(ingenting registrert)"));
        QVERIFY(!frame.rtfSummary->isVisibleTo(&frame));
        QVERIFY(frame.panTitle->palette().color(QPalette::Window) != maroon);

        FServer->Texts[1]["CAVE"] = QStringLiteral(" Penicillin ");
        FServer->Texts[1]["NB"] = QStringLiteral("Tolk");
        FInfo->Cancel();
        QVERIFY(frame.rtfSummary->isVisibleTo(&frame));
        QVERIFY(!frame.lblNothing->isVisibleTo(&frame));
        QCOMPARE(frame.rtfSummary->toPlainText(), QStringLiteral("CAVE\nPenicillin\nNB!\nTolk"));
        QCOMPARE(frame.panTitle->palette().color(QPalette::Window), maroon);
    }

    // "Lagre" stores and returns to the overview; a refused save is shown
    // and keeps the change; "Angre" reads the stored text again.
    void saveAndUndoButtons()
    {
        Open(1);
        TfrmCAVE frame(nullptr, nullptr, FInfo.get(), &FLog);
        frame.tbsDocuments->setCurrentIndex(TabIndex(frame.tbsDocuments, QStringLiteral("Allergier")));
        frame.memCAVE->setPlainText(QStringLiteral("Nøtter"));
        FServer->Refusal = QStringLiteral("tilkoblingen er brutt");
        frame.actSaveChanges->trigger();
        QCOMPARE(FLog.CountOf(
                     QStringLiteral("Endringene i Viktige opplysninger kunne ikke lagres:\\ntilkoblingen er "
                                    "brutt")),
                 1);
        QVERIFY(FInfo->Modified());
        QVERIFY(frame.actSaveChanges->isEnabled());

        FServer->Refusal.clear();
        frame.actSaveChanges->trigger();
        QCOMPARE(FServer->Texts[1]["Allergies"], QStringLiteral("Nøtter"));
        QVERIFY(!frame.actSaveChanges->isEnabled());
        QCOMPARE(frame.tbsDocuments->currentIndex(), 0);

        frame.tbsDocuments->setCurrentIndex(TabIndex(frame.tbsDocuments, QStringLiteral("Allergier")));
        frame.memCAVE->setPlainText(QStringLiteral("Feil"));
        // An undo the server cannot answer keeps the change and says why.
        FServer->ReadRefusal = QStringLiteral("serveren svarer ikke");
        frame.actUndo->trigger();
        QCOMPARE(FInfo->Allergy(), QStringLiteral("Feil"));
        QVERIFY(frame.actUndo->isEnabled());
        QCOMPARE(FLog.CountOf(QStringLiteral("serveren svarer ikke")), 1);
        FServer->ReadRefusal.clear();
        frame.actUndo->trigger();
        QCOMPARE(FInfo->Allergy(), QStringLiteral("Nøtter"));
        QVERIFY(!frame.actUndo->isEnabled());
    }

    // "Historikk" runs the history report, and is off without an engine.
    void historyReport()
    {
        Open(1);
        TFakeReportEngine engine;
        TfrmCAVE withEngine(nullptr, &engine, FInfo.get(), &FLog);
        QVERIFY(withEngine.actPrintHistory->isEnabled());
        withEngine.actPrintHistory->trigger();
        QCOMPARE(engine.Shown, QStringList{QStringLiteral("CaveHistory")});
        TfrmCAVE without(nullptr, nullptr, FInfo.get(), &FLog);
        QVERIFY(!without.actPrintHistory->isEnabled());
    }
};

QTEST_MAIN(TestImportantInfo)
#include "tst_important_info.moc"
