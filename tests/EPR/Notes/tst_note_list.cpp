// The notes offered for a study and a form: ".note" files in the study's
// patient folder, visibility by MatchForm, the rebuild on study and form
// changes, title lookup, NoteId order, the root <TextExport> not offered,
// malformed and missing files, and names that would leave the folder.

#include "CRF/CRF.Context.Session.h"
#include "EPR/Notes/EPR.Notes.NoteList.h"
#include "LIB/Service/Ovrane.Classes.Interfaces.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "common/RecordingLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

class TFormId : public ICRFFormId
{
public:
    explicit TFormId(const QString& AName) : FName(AName) {}
    int FormId() const override { return 7; }
    QString Name() const override { return FName; }
    QString FName;
};

class TCountingListener : public IListener
{
public:
    int Count = 0;
    void AfterUpdate(QObject*) override { ++Count; }
};

QString Note(const QString& ATitle, const QString& AMatch = QString(), const QString& ADefault = QString())
{
    QString xml = QStringLiteral("<TextExport Title=\"%1\"").arg(ATitle);
    if (!AMatch.isNull())
        xml += QStringLiteral(" MatchForm=\"%1\"").arg(AMatch);
    if (!ADefault.isNull())
        xml += QStringLiteral(" Default=\"%1\"").arg(ADefault);
    return xml + QStringLiteral("><TextSegment>x</TextSegment></TextExport>");
}

} // namespace

class TestNoteList : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    std::unique_ptr<QTemporaryDir> FTemp;
    TOwned<TCRFStudyContextFileSystem> FSession;
    TOwned<TNoteSpecList> FList;

    QString PatientDir() const { return FTemp->path() + QStringLiteral("/Skorm/Patient/"); }
    void Write(const QString& AFile, const QString& AXml)
    {
        QFile file(PatientDir() + AFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(AXml.toUtf8());
    }
    QStringList Titles() const
    {
        QStringList titles;
        for (int i = 0; i < FList->GetCount(); ++i) {
            INoteSpec* offer = FList->Get_Item(i);
            titles << QStringLiteral("%1:%2%3").arg(offer->NoteId()).arg(offer->Title(),
                                                                          offer->Visible() ? "" : "-");
        }
        return titles;
    }

private Q_SLOTS:
    void init()
    {
        FLog.Clear();
        FTemp = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(PatientDir()));
        FSession = MakeOwned<TCRFStudyContextFileSystem>(FTemp->path(), &FLog);
        FSession->SetStudyName(QStringLiteral("Skorm"));
        QCOMPARE(FSession->StudyName(), QStringLiteral("Skorm"));
        FList = MakeOwned<TNoteSpecList>(&FLog);
    }
    void cleanup()
    {
        FList.reset();
        FSession.reset();
    }

    void matchesForm_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("matches");
        QTest::newRow("^diab on Diabetes årskontroll") << "^diab" << QString::fromUtf8("Diabetes årskontroll") << true;
        QTest::newRow("^diab on Hypertensjon") << "^diab" << "Hypertensjon" << false;
        QTest::newRow("anywhere in the name") << "kontroll" << "ARSKONTROLL" << true;
        QTest::newRow("empty pattern, any form") << "" << "Hypertensjon" << true;
        QTest::newRow("empty pattern, no form") << "" << "" << true;
        QTest::newRow("no form name") << "^diab" << "" << false;
        QTest::newRow("pattern that does not compile") << "(diab" << "diabetes" << false;
    }
    void matchesForm()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, form);
        QFETCH(bool, matches);
        QCOMPARE(TNoteSpec(QStringLiteral("Notat"), pattern).MatchesForm(form), matches);
    }

    void defaultText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("value");
        for (const char* yes : {"true", "True", "1", "-1", "yes"})
            QTest::newRow(yes) << yes << true;
        for (const char* no : {"false", "0", "", "nei"})
            QTest::newRow(*no ? no : "empty") << no << false;
    }
    void defaultText()
    {
        QFETCH(QString, text);
        QFETCH(bool, value);
        QCOMPARE(TNoteSpec::BoolText(text), value);
    }

    void studyThenForms()
    {
        Write(QStringLiteral("Skorm.note"),
              "<Notes>" + Note("Kontrollnotat", "", "true") + Note("Diabetesnotat", "^diab") +
                  "<Group>" + Note("Kontrollnotat") + "</Group></Notes>");
        Write(QStringLiteral("A.note"), "<Notes>" + Note("A1") + Note("A2") + Note("A3") + "</Notes>");
        Write(QStringLiteral("Diabetes.note"), "<Notes>" + Note("D1", "^diab") + "</Notes>");
        TCountingListener listener;
        FList->Attach(&listener);

        FList->AfterStudyChange(FSession.get());
        QCOMPARE(FList->StudyTemplateFile(), PatientDir() + "Skorm.note");
        // Every note hidden until a form is seen.
        QCOMPARE(Titles(), QStringList({"1:Kontrollnotat-", "2:Diabetesnotat-", "3:Kontrollnotat-"}));
        QCOMPARE(listener.Count, 1);

        TFormId a(QStringLiteral("A"));
        FList->AfterFormChange(&a);
        QCOMPARE(Titles(), QStringList({"1:Kontrollnotat", "2:Diabetesnotat-", "3:Kontrollnotat", "4:A1",
                                        "5:A2", "6:A3"}));
        QCOMPARE(listener.Count, 2);
        QCOMPARE(FList->VisibleNoteSpecCount(), 5);

        TFormId b(QStringLiteral("Diabetes"));
        FList->AfterFormChange(&b);
        QCOMPARE(Titles(), QStringList({"1:Kontrollnotat", "2:Diabetesnotat", "3:Kontrollnotat", "4:D1"}));
        QCOMPARE(listener.Count, 3);

        // Duplicate titles: the first is found; case matters.
        INoteSpec* offer = nullptr;
        QVERIFY(FList->TryGetNoteSpec(QStringLiteral("Kontrollnotat"), offer));
        QCOMPARE(offer->NoteId(), 1);
        QVERIFY(offer->IsDefault());
        QVERIFY(!FList->TryGetNoteSpec(QStringLiteral("kontrollnotat"), offer));
        QVERIFY(!offer);

        // A form without a file leaves the study's notes.
        TFormId c(QStringLiteral("Hypertensjon"));
        FList->AfterFormChange(&c);
        QCOMPARE(Titles(), QStringList({"1:Kontrollnotat", "2:Diabetesnotat-", "3:Kontrollnotat"}));

        // A new study drops everything, the form too.
        FList->AfterStudyChange(FSession.get());
        QCOMPARE(Titles(), QStringList({"1:Kontrollnotat-", "2:Diabetesnotat-", "3:Kontrollnotat-"}));
        QVERIFY(!FList->CurrForm());
        FList->Detach(&listener);
    }

    void rootTextExportNotOffered()
    {
        Write(QStringLiteral("Skorm.note"), "<TextExport Title=\"Rot\">" + Note("Inne") + "</TextExport>");
        FList->AfterStudyChange(FSession.get());
        QCOMPARE(Titles(), QStringList({"1:Inne-"}));
    }

    void missingFiles()
    {
        FList->AfterStudyChange(FSession.get());
        TFormId form(QStringLiteral("KONTROLL"));
        FList->AfterFormChange(&form);
        QCOMPARE(FList->GetCount(), 0);
        QVERIFY(!FLog.Contains(QString(), QStringLiteral("SilentError")));
    }

    void malformedStudyFileIsSilent()
    {
        Write(QStringLiteral("Skorm.note"), "<Notes>" + Note("En") + "<Notes>");
        FList->AfterStudyChange(FSession.get());
        QCOMPARE(FList->GetCount(), 0);
        QVERIFY(FLog.Contains(QString(), QStringLiteral("SilentError")));
    }

    void malformedFormFileRaises_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::newRow("not closed") << "<Notes>" + Note("F") + "<Notes>";
        QTest::newRow("document type") << "<!DOCTYPE Notes [<!ENTITY x \"y\">]><Notes>" + Note("&x;") + "</Notes>";
    }
    void malformedFormFileRaises()
    {
        QFETCH(QString, xml);
        Write(QStringLiteral("Skorm.note"), "<Notes>" + Note("S") + "</Notes>");
        Write(QStringLiteral("F.note"), xml);
        FList->AfterStudyChange(FSession.get());
        TFormId form(QStringLiteral("F"));
        QVERIFY_THROWS_EXCEPTION(EXMLDocError, FList->AfterFormChange(&form));
        QCOMPARE(Titles(), QStringList({"1:S-"}));
    }

    void formChangeBeforeStudyChange()
    {
        TFormId form(QStringLiteral("KONTROLL"));
        try {
            FList->AfterFormChange(&form);
            QFAIL("no assertion");
        } catch (const EAssertionFailed& e) {
            QVERIFY(e.Message().contains("AfterStudyChange has not been called"));
        }
    }

    void namesStayInsideThePatientFolder_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("parent folder") << "../Skorm";
        QTest::newRow("slash") << "sub/F";
        QTest::newRow("backslash") << "sub\\F";
        QTest::newRow("dots") << "..";
    }
    void namesStayInsideThePatientFolder()
    {
        QFETCH(QString, form);
        // Files the names would reach.
        QVERIFY(QDir().mkpath(PatientDir() + "sub"));
        Write(QStringLiteral("sub/F.note"), "<Notes>" + Note("Utenfor") + "</Notes>");
        Write(QStringLiteral("../Skorm.note"), "<Notes>" + Note("Utenfor") + "</Notes>");
        FList->AfterStudyChange(FSession.get());
        TFormId id(form);
        FList->AfterFormChange(&id);
        QCOMPARE(FList->GetCount(), 0);
        QVERIFY(FLog.Contains(QStringLiteral("No note file for form"), QStringLiteral("SilentWarning")));
    }

    void safeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "KONTROLL" << true;
        QTest::newRow("with blank and letters") << QString::fromUtf8("Års kontroll") << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("two dots") << "a..b" << false;
    }
    void safeNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(TNoteSpecList::IsSafeName(name), safe);
    }
};

QTEST_GUILESS_MAIN(TestNoteList)
#include "tst_note_list.moc"
