// The notes in the main window against the real database: the export
// frame is placed as "Eksport", the form's note menu lists the study's and
// the form's notes (those for other forms greyed out), and the note button
// writes the default note into the frame and onto the clipboard as plain
// text and "text/rtf", with the patient's values escaped.

#include "CRF/CRF.ClinForm.List.h"
#include "CRF/CRF.Context.ActiveCase.h"
#include "CRF/CRF.Context.Facade.h"
#include "CRF/CRF.Context.Session.h"
#include "CRF/CRF.Input.Form.h"
#include "EPR/CRF/GUI/EPR.CRF.GUI.Frame.Input.h"
#include "EPR/GUI/Trov.VclFrame.Layout.h"
#include "EPR/MainQuenlar.h"
#include "EPR/Notes/EPR.Notes.Engine.h"
#include "EPR/Notes/EPR.Notes.Wiring.h"
#include "EPR/Notes/GUI/EPR.Notes.GUI.Frame.h"
#include "EPR/Quenlar.Startup.h"
#include "LIB/Service/Ovrane.RTF.WriterClass.h"
#include "common/GuiTestSupport.h"
#include "common/MainWindowSeed.h"
#include "common/ProgramFolder.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"
#include "common/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

namespace {
// The profile's study with the login's user at a work place, one patient
// with a relation to the user and one filled-in weight form of two items.
const TMainWindowSeed kSeed{
    QStringLiteral("Notattest"),
    QStringLiteral("Notat"),
    QStringLiteral("Notatpasient"),
    QStringLiteral("(FstName, LstName, DOB) VALUES ('Kari', 'Notatpasient', '1967-11-02')"),
    {
        QStringLiteral("INSERT INTO dbo.MetaForm (FormId, StudyId, FormName, FormTitle) SELECT 9771, StudyId, "
                       "'QtNotatVekt', 'Vektnotat' FROM dbo.Study WHERE StudName = 'Skorm'"),
        QStringLiteral("INSERT INTO dbo.MetaItem (ItemId, VarName, ItemType, UnitStr) VALUES (97711, 'QTN_VEKT', 1, "
                       "'kg'), (97712, 'QTN_MERKNAD', 4, '')"),
        QStringLiteral("INSERT INTO dbo.MetaFormItem (FormItemId, FormId, ItemId, OrderNumber, ItemText, Optional) "
                       "VALUES (977111, 9771, 97711, 1, 'Vekt', false), (977112, 9771, 97712, 2, 'Merknad', true)"),
        QStringLiteral(
            "INSERT INTO dbo.ClinEvent (StudyId, PersonId, EventTime, EventNum) SELECT g.StudyId, p.PersonId, "
            "timestamp '2025-03-03 10:00', dbo.EventNumOf(timestamp '2025-03-03 10:00', 1) FROM dbo.StudyGroup g, "
            "dbo.Person p WHERE g.GroupName = 'Notat A' AND p.LstName = 'Notatpasient'"),
        QStringLiteral(
            "INSERT INTO dbo.ClinForm (EventId, StudyId, PersonId, FormId, CreatedBy, FormStatus) SELECT e.EventId, "
            "e.StudyId, e.PersonId, 9771, u.UserId, 'E' FROM dbo.ClinEvent e JOIN dbo.Person p ON p.PersonId = "
            "e.PersonId, dbo.UserList u WHERE p.LstName = 'Notatpasient' AND u.UserName = "
            "CAST(CAST(session_user AS text) AS citext)"),
    },
    {
        QStringLiteral("DELETE FROM dbo.MetaFormItem WHERE FormId = 9771"),
        QStringLiteral("DELETE FROM dbo.MetaItem WHERE ItemId IN (97711, 97712)"),
        QStringLiteral("DELETE FROM dbo.MetaForm WHERE FormId = 9771"),
    },
};


void WriteFile(const QString& AFile, const QString& AText)
{
    QVERIFY(QDir().mkpath(QFileInfo(AFile).path()));
    QFile file(AFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(AText.toUtf8());
}
} // namespace

class TestMainWindowNotes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        kSeed.Seed();
        // A comment that would end the note's group if it went in unescaped.
        TestDatabaseExec(QStringLiteral("UPDATE dbo.Person SET FstName = 'Kari}\\par' WHERE LstName = 'Notatpasient'"));
    }
    void cleanupTestCase()
    {
        kSeed.Unseed();
    }

    void noteButtonAndMenu()
    {
        TProgramFolder folder;
        WriteUdl(folder.UdlFile(), TestConnectionString());
        const QString templates = QStringLiteral("<Templates DataTemplate=\"{\\cf4 %s\\cf1}\" ErrorTemplate=\"(ingen data: %s)\"/>");
        WriteFile(folder.Dir.filePath(QStringLiteral("Skorm/Patient/Skorm.note")),
                  QStringLiteral("<Notes><TextExport Title=\"Kontrollnotat\" Default=\"true\">") + templates +
                      QStringLiteral("<TextSegment>[Patient.FirstName] [Ukjent.Makro]</TextSegment></TextExport>"
                                     "<TextExport Title=\"Blodtrykksnotat\" MatchForm=\"^BLODTRYKK\">"
                                     "<TextSegment>BT</TextSegment></TextExport></Notes>"));
        WriteFile(folder.Dir.filePath(QStringLiteral("Skorm/Patient/QtNotatVekt.note")),
                  QStringLiteral("<Notes><TextExport Title=\"Vektnotat\"><TextSegment>Vekt</TextSegment>"
                                 "</TextExport></Notes>"));
        TRecordingLog log;
        auto env = folder.Environment();
        env.Log = &log;
        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(env));
        ShowAndWait(form.get());
        QCOMPARE(form->StartupSequence()->CurrentStage(), TApplicationStage::asRunningSmoothly);
        TfrmExport* exportFrame = form->NoteExport();
        QVERIFY(exportFrame);
        QVERIFY(form->Layout()->isAncestorOf(exportFrame));
        QVERIFY(form->Notes() && form->Notes()->Engine());
        TfrmCrfInput* frame = form->CrfInput();
        // The study's folders in this test's own folder; the engine reads the
        // study's notes again, as after a study change.
        form->Context()->Session()->SetRoot(folder.Dir.path());
        form->Notes()->Engine()->AfterStudyChange(form->Context()->Session());
        QCOMPARE(form->Notes()->Engine()->StudyTemplateFile(),
                 folder.Dir.filePath(QStringLiteral("Skorm/Patient/Skorm.note")));

        const int kari =
            TestDatabaseValue(QStringLiteral("SELECT PersonId FROM dbo.Person WHERE LstName = 'Notatpasient'"))
                .toInt();
        QVERIFY(form->Context()->ActiveCase()->Select(kari));
        QCOMPARE(form->ClinForms()->Count(), 1);
        frame->SelectForm(form->ClinForms()->Get_Item(0));
        QCOMPARE(form->InputForm()->Name(), QStringLiteral("QtNotatVekt"));

        QStringList items;
        for (QAction* item : frame->popMenuNoteExport->actions())
            items << item->text() + (item->isEnabled() ? QString() : QStringLiteral(" (grå)"));
        QVERIFY2(items == QStringList({"Kontrollnotat", "Blodtrykksnotat (grå)", "Vektnotat"}),
                 qPrintable(items.join(", ")));

        QGuiApplication::clipboard()->clear();
        frame->btnSummary->click();
        const QString plain = TRtfWriterClass::PlainText(exportFrame->Document());
        QVERIFY2(plain == QStringLiteral("Kari}\\par (ingen data: Ukjent.Makro)"),
                 qPrintable(plain + "\n" + log.Lines().join('\n').right(4000)));
        QCOMPARE(exportFrame->rtfExport->toPlainText(), plain);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->data(QStringLiteral("text/rtf")), exportFrame->Document());
        QCOMPARE(data->text(), plain);

        // A menu item writes its own note.
        frame->popMenuNoteExport->actions().at(2)->trigger();
        QCOMPARE(TRtfWriterClass::PlainText(exportFrame->Document()), QStringLiteral("Vekt"));

        form->close();
        form.reset();
    }
};

QTEST_MAIN(TestMainWindowNotes)
#include "tst_db_mainwindow_notes.moc"
