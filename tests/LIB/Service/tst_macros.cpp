// Macro requests answered from the object tree: the ways an object answers,
// "Format" and "Unassigned", synonyms, numbers, escaping for HTML pages and
// the single pass over a template.

#include "LIB/Service/Ovrane.Classes.MacroHandler.h"
#include "LIB/Service/Ovrane.Classes.ObjectTree.Description.h"
#include "LIB/Service/Ovrane.Classes.ObjectTree.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Macro.Application.h"
#include "LIB/Service/Ovrane.Macro.Synonyms.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"
#include "common/MacrosTestLog.h"
#include "common/MacrosTestObjects.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

Q_DECLARE_METATYPE(TMacroFindStatus)

class TestMacros : public QObject
{
    Q_OBJECT

    TMacrosTestLog FLog;
    TOwned<TObjectTree> FTree;
    TMacroSynonyms FSynonyms;
    std::unique_ptr<TMacroMediator> FMediator;
    std::unique_ptr<TFixedClock> FClock;
    TMacrosPatient FPatient;
    TMacrosForm FForm;
    TMacrosItem FWeight, FEmpty;
    TMacrosNarrator FSummary, FNested;
    TMacrosValues FLab;
    TMacrosStrings FStrings, FLoop;
    TMacrosBroken FBroken;
    TPublishedTime FTime;
    TPublishedApp FApp;
    TPublishedScreen FScreen;
    TObjectTreeDescriber FDescriber;

private Q_SLOTS:
    void initTestCase()
    {
        FClock = std::make_unique<TFixedClock>(EncodeDateTime(2026, 12, 16, 14, 30, 0));
        FTree = MakeOwned<TObjectTree>(&FLog);
        FMediator = std::make_unique<TMacroMediator>(FTree.get(), &FSynonyms, &FLog);
        FSynonyms.AddSynonym(QStringLiteral("Age"), QStringLiteral("Patient.Age"));
        FSynonyms.AddSynonym(QStringLiteral("Date"), QStringLiteral("Time.Date"));

        FWeight.Value = 72.5;
        FEmpty.Value = QString();
        FForm.Items.insert(QStringLiteral("WEIGHT"), &FWeight);
        FForm.Items.insert(QStringLiteral("EMPTY"), &FEmpty);
        FSummary.Answer = [](const QString& AName, const IParameters* AParams, QString& AValue) {
            if (AName.compare(QLatin1String("Text"), Qt::CaseInsensitive) != 0)
                return false;
            AValue = QStringLiteral("<b>Oppsummering</b>") +
                     AParams->ReadString(QStringLiteral("Extra"), QString());
            return true;
        };
        // Asks the mediator again while answering.
        FNested.Answer = [this](const QString&, const IParameters*, QString& AValue) {
            AValue = FMediator->GetString(QStringLiteral("Patient.Name Format=\"[%s]\" Unassigned=inner"));
            return true;
        };
        FLab.Values.insert(QStringLiteral("HB"), 13.2);
        FStrings.Answer = [](const QString& AName) { return QStringLiteral("svar:") + AName; };
        FLoop.Answer = [this](const QString& AName) {
            return FMediator->GetString(QStringLiteral("Loop.") + AName);
        };
        FDescriber.SetTree(FTree.get());

        FTree->RegisterObject(QStringLiteral("Patient"), &FPatient);
        FTree->RegisterObject(QStringLiteral("Form"), &FForm);
        FTree->RegisterObject(QStringLiteral("Summary"), &FSummary);
        FTree->RegisterObject(QStringLiteral("Nested"), &FNested);
        FTree->RegisterObject(QStringLiteral("LabData"), &FLab);
        FTree->RegisterObject(QStringLiteral("Strings"), &FStrings);
        FTree->RegisterObject(QStringLiteral("Loop"), &FLoop);
        FTree->RegisterObject(QStringLiteral("Broken"), &FBroken);
        FTree->RegisterObject(QStringLiteral("Time"), &FTime);
        FTree->RegisterObject(QStringLiteral("App"), &FApp);
        FTree->RegisterObject(QStringLiteral("Application"), &FApp);
        FTree->RegisterObject(QStringLiteral("Screen"), &FScreen);
        FTree->RegisterObject(QStringLiteral("OBJECTS"), &FDescriber);
    }
    void cleanupTestCase()
    {
        FMediator.reset();
        FTree.reset();
        FClock.reset();
    }
    void init() { FLog.Entries.clear(); }

    void getString_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("result");
        QTest::addColumn<TMacroFindStatus>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        using S = TMacroFindStatus;
        QTest::newRow("property") << "Patient.Name" << true << S::mfsFoundProperty << "Kari Nordmann"
                                  << "Kari Nordmann";
        QTest::newRow("small letters") << "patient.name" << true << S::mfsFoundProperty << "Kari Nordmann"
                                       << "Kari Nordmann";
        QTest::newRow("plain value escaped for html")
            << "Patient.Comment" << true << S::mfsFoundProperty << "<i>[DATE]</i> & <%=Patient.Name%>"
            << "&lt;i&gt;[DATE]&lt;/i&gt; &amp; &lt;%=Patient.Name%&gt;";
        QTest::newRow("number with decimal comma")
            << "Patient.Weight" << true << S::mfsFoundProperty << "72,5"
            << "72,5";
        QTest::newRow("date") << "Patient.Born" << true << S::mfsFoundProperty << "17.05.1984"
                              << "17.05.1984";
        QTest::newRow("enumeration as number") << "Patient.Sex" << true << S::mfsFoundProperty << "1"
                                               << "1";
        QTest::newRow("boolean") << "Patient.Alive" << true << S::mfsFoundProperty << "True"
                                 << "True";
        QTest::newRow("format with unit")
            << "Patient.Weight Format=\"%s kg\"" << true << S::mfsFoundProperty << "72,5 kg"
            << "72,5 kg";
        QTest::newRow("format only first %s, literally")
            << "Patient.Name Format=\"%d: %s og %s %x %%\"" << true << S::mfsFoundProperty
            << "%d: Kari Nordmann og %s %x %%"
            << "%d: Kari Nordmann og %s %x %%";
        QTest::newRow("format without %s")
            << "Patient.Name Format=Navn" << true << S::mfsFoundProperty << "Navn"
            << "Navn";
        QTest::newRow("format keeps html, value escaped")
            << "Patient.Comment Format=\"<p>%s</p>\"" << true << S::mfsFoundProperty
            << "<p><i>[DATE]</i> & <%=Patient.Name%></p>"
            << "<p>&lt;i&gt;[DATE]&lt;/i&gt; &amp; &lt;%=Patient.Name%&gt;</p>";
        QTest::newRow("blank format ignored")
            << "Patient.Name Format=\" \"" << true << S::mfsFoundProperty << "Kari Nordmann"
            << "Kari Nordmann";
        QTest::newRow("password never")
            << "Patient.Password Unassigned=-" << false << S::mfsFoundObject << "-"
            << "-";
        QTest::newRow("connection string masked") << "Patient.ConnectionString" << true << S::mfsFoundProperty
                                                  << "Provider=x;User ID=kari;Password=*****;Data Source=db"
                                                  << "Provider=x;User ID=kari;Password=*****;Data Source=db";
        QTest::newRow("unknown property")
            << "Patient.Height Unassigned=ukjent" << false << S::mfsFoundObject << "ukjent"
            << "ukjent";
        QTest::newRow("unknown object")
            << "Nobody.Name Unassigned=\"ikke kjent\"" << false << S::mfsUnknownObject << "ikke kjent"
            << "ikke kjent";
        QTest::newRow("object without value") << "Patient" << false << S::mfsFoundObject << ""
                                              << "";
        QTest::newRow("empty request") << "" << false << S::mfsUnknownObject << ""
                                       << "";
        QTest::newRow("default property") << "Form.WEIGHT" << true << S::mfsDefaultProperty << "72,5"
                                          << "72,5";
        QTest::newRow("item property") << "Form.weight.Value" << true << S::mfsFoundProperty << "72,5"
                                       << "72,5";
        QTest::newRow("empty value gives Unassigned")
            << "Form.EMPTY Unassigned=- Format=\"%s kg\"" << true << S::mfsDefaultProperty << "-"
            << "-";
        QTest::newRow("path too long") << "Form.WEIGHT.Value.X" << false << S::mfsUnknownObject << ""
                                       << "";
        QTest::newRow("narrator html passes")
            << "Summary.Text" << true << S::mfsViaMacroInterface << "<b>Oppsummering</b>"
            << "<b>Oppsummering</b>";
        QTest::newRow("narrator gets the parameters")
            << "Summary.Text Extra=\"<br>\"" << true << S::mfsViaMacroInterface << "<b>Oppsummering</b><br>"
            << "<b>Oppsummering</b><br>";
        QTest::newRow("narrator does not answer")
            << "Summary.Other Unassigned=x" << false << S::mfsFoundObject << "x"
            << "x";
        QTest::newRow("variant dictionary") << "LabData.Hb" << true << S::mfsViaVariantInterface << "13,2"
                                            << "13,2";
        QTest::newRow("variant dictionary unknown") << "LabData.Na" << false << S::mfsFoundObject << ""
                                                    << "";
        QTest::newRow("string dictionary") << "Strings.a<b" << true << S::mfsViaStringInterface << "svar:A<B"
                                           << "svar:A&lt;B";
        QTest::newRow("apostrophe escaped for html")
            << "Strings.a'b" << true << S::mfsViaStringInterface << "svar:A'B"
            << "svar:A&#39;B";
        QTest::newRow("synonym") << "age" << true << S::mfsFoundProperty << "42"
                                 << "42";
        QTest::newRow("published time") << "Time.CurrentYear" << true << S::mfsFoundProperty << "2026"
                                        << "2026";
        QTest::newRow("date synonym") << "DATE" << true << S::mfsFoundProperty << "16.12.2026"
                                      << "16.12.2026";
        QTest::newRow("time text") << "Time.DateTimeString" << true << S::mfsFoundProperty
                                   << "16.12.2026 14:30:00"
                                   << "16.12.2026 14:30:00";
        QTest::newRow("failing property")
            << "Broken.Value Unassigned=feil" << false << S::mfsFoundObject << "feil"
            << "feil";
    }
    void getString()
    {
        QFETCH(QString, request);
        QFETCH(bool, result);
        QFETCH(TMacroFindStatus, status);
        QFETCH(QString, text);
        QFETCH(QString, html);
        QVariant value;
        QCOMPARE(FMediator->TryGetValue(request, value), result);
        QCOMPARE(FMediator->GetFindStatus(), status);
        QCOMPARE(FMediator->GetString(request), text);
        QCOMPARE(FMediator->GetHtmlString(request), html);
        QCOMPARE(FMediator->GetFindStatus(), status);
    }

    // Values for an RTF document: a plain value cannot end a group or start
    // a control word; an object's own answer passes only when RTF was asked
    // for; "Format" and "Unassigned" are the template's own RTF.
    void rtfString_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("rtf");
        QTest::newRow("braces and backslash") << "Strings.{\\b1}x"
                                              << "svar:\\{\\\\B1\\}X";
        QTest::newRow("outside the code page") << "Strings.Ω"
                                               << "svar:\\u937?";
        QTest::newRow("code page letters stay") << "Patient.Name"
                                                << "Kari Nordmann";
        QTest::newRow("format is RTF, value escaped") << "Strings.a}b Format=\"{\\b %s}\""
                                                      << "{\\b svar:A\\}B}";
        QTest::newRow("unassigned is RTF") << "Nobody.Name Unassigned=\"{\\i ukjent}\""
                                           << "{\\i ukjent}";
        QTest::newRow("narrator text without Output=RTF escaped") << "Summary.Text Extra=\"{\\b x}\""
                                                                  << "<b>Oppsummering</b>\\{\\\\b x\\}";
        QTest::newRow("narrator asked for RTF passes") << "Summary.Text Output=rtf Extra=\"{\\b x}\""
                                                       << "<b>Oppsummering</b>{\\b x}";
        QTest::newRow("narrator asked for HTML escaped") << "Summary.Text Output=HTML Extra=}"
                                                         << "<b>Oppsummering</b>\\}";
    }
    void rtfString()
    {
        QFETCH(QString, request);
        QFETCH(QString, rtf);
        QCOMPARE(FMediator->GetRtfString(request), rtf);
    }

    void statusNamesAndParameters()
    {
        FMediator->GetString(QStringLiteral("Patient.Weight Format=\"%s kg\" Unassigned=-"));
        QCOMPARE(FMediator->FindStatusText(), QStringLiteral("mfsFoundProperty"));
        QCOMPARE(FMediator->GetFormatText(), QStringLiteral("%s kg"));
        QCOMPARE(FMediator->GetEmptyText(), QStringLiteral("-"));
        QVERIFY(FMediator->Params().Exists(QStringLiteral("Unassigned")));
        FMediator->GetString(QStringLiteral("Patient.Weight"));
        QCOMPARE(FMediator->GetFormatText(), QString());
        QCOMPARE(FMediator->GetEmptyText(), QString());
    }

    void failuresAreLogged()
    {
        QVERIFY(!FMediator->GetString(QStringLiteral("Broken.Value")).size());
        QCOMPARE(FLog.Texts("silent-error"),
                 QStringList{QStringLiteral("TMacroMediator.TryGetValue: \"Broken.Value\" => boom")});
        FMediator->GetString(QStringLiteral("DrugList.Text"));
        QCOMPARE(FLog.CountContaining(QStringLiteral("TMacroMediator: DrugList.Text")), 1);
    }

    void nestedRequestKeepsOuterState()
    {
        QCOMPARE(FMediator->GetString(QStringLiteral("Nested.X Format=\"<%s>\"")),
                 QStringLiteral("<[Kari Nordmann]>"));
        QCOMPARE(FMediator->GetFormatText(), QStringLiteral("<%s>"));
        QCOMPARE(FMediator->GetFindStatus(), TMacroFindStatus::mfsViaMacroInterface);
    }

    void requestsCallingThemselvesStop()
    {
        QCOMPARE(FMediator->GetString(QStringLiteral("Loop.X Unassigned=slutt")), QStringLiteral("slutt"));
        QCOMPARE(FLog.CountContaining(QStringLiteral("Macro requests nested too deep")), 1);
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("result");
        QTest::addColumn<double>("value");
        QTest::newRow("integer") << "Patient.Age" << true << 42.0;
        QTest::newRow("float") << "Form.WEIGHT" << true << 72.5;
        QTest::newRow("synonym") << "AGE" << true << 42.0;
        QTest::newRow("date is its day number") << "Patient.Born" << true << EncodeDate(1984, 5, 17).Value;
        QTest::newRow("DATE through its synonym") << "date" << true << EncodeDate(2026, 12, 16).Value;
        QTest::newRow("now") << "Time.Now" << true << EncodeDateTime(2026, 12, 16, 14, 30, 0).Value;
        QTest::newRow("text is no number") << "Patient.Name" << false << 0.0;
        QTest::newRow("numeric text is no number") << "Time.DateString" << false << 0.0;
        QTest::newRow("unknown") << "Nobody" << false << 0.0;
    }
    void numbers()
    {
        QFETCH(QString, name);
        QFETCH(bool, result);
        QFETCH(double, value);
        long double got = 0;
        INumericSupplier* supplier = FMediator.get();
        QCOMPARE(supplier->TryGetNumber(name, got), result);
        if (result)
            QCOMPARE(double(got), value);
    }

    void publishedApplication()
    {
        QCOMPARE(FMediator->GetString(QStringLiteral("App.ImageDir")),
                 QCoreApplication::applicationDirPath() + QStringLiteral("/Images/"));
        QCOMPARE(FMediator->GetString(QStringLiteral("Application.ExeName")),
                 QCoreApplication::applicationFilePath());
        QCOMPARE(FMediator->GetString(QStringLiteral("App.Version")).count(QLatin1Char('.')), 3);
        const QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        QCOMPARE(FMediator->GetString(QStringLiteral("Screen.Width")),
                 QString::number(screen->geometry().width()));
        QVERIFY(FMediator->GetString(QStringLiteral("Screen.MonitorCount")).toInt() >= 1);
    }

    void objectTreeDescriptionIsHtml()
    {
        const QString html = FMediator->GetHtmlString(QStringLiteral("OBJECTS.AsHtml"));
        QVERIFY(html.startsWith(QStringLiteral("<table class=\"ObjectTree\">")));
        QVERIFY(html.contains(QStringLiteral("&lt;i&gt;[DATE]")));
        QVERIFY(!html.contains(QStringLiteral("hemmelig")));
    }

    void templates_data()
    {
        QTest::addColumn<bool>("htmlOutput");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text: values never scanned again") << false << "Merknad: [Patient.Comment]"
                                                          << "Merknad: <i>[DATE]</i> & <%=Patient.Name%>";
        QTest::newRow("html: value escaped, narrator passes")
            << true << "<p>[Patient.Comment]</p>[Summary.Text]"
            << "<p>&lt;i&gt;[DATE]&lt;/i&gt; &amp; &lt;%=Patient.Name%&gt;</p><b>Oppsummering</b>";
        QTest::newRow("html: built-in date") << true << "<%=Date%> [Patient.Age Format=\"%s år\"]"
                                             << "16.12.2026 42 år";
        QTest::newRow("rtf: values escaped, narrator asked for RTF passes")
            << false << "{\\rtf1 [Strings.a}b] [Summary.Text Output=RTF]}"
            << "{\\rtf1 svar:A\\}B <b>Oppsummering</b>}";
        QTest::newRow("rtf wins over html") << true << "{\\rtf1 [Strings.<{>] [Summary.Text]}"
                                            << "{\\rtf1 svar:<\\{> <b>Oppsummering</b>}";
        QTest::newRow("unknown macro gives Unassigned") << false << "[Nobody.X Unassigned=\"?\"]!"
                                                        << "?!";
        QTest::newRow("weight with unit") << false << "Vekt: [Form.WEIGHT Format=\"%s kg\"]"
                                          << "Vekt: 72,5 kg";
    }
    void templates()
    {
        QFETCH(bool, htmlOutput);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        TMacroTextProcessor processor(FMediator.get(), &FLog, htmlOutput);
        QCOMPARE(processor.ProcessText(text), expected);
    }

    void mediatorNeedsTreeAndLog()
    {
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TMacroMediator(nullptr, nullptr, &FLog));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TMacroMediator(FTree.get(), nullptr, nullptr));
    }

    void macroFormat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "%s kg"
                               << "72"
                               << "72 kg";
        QTest::newRow("value holding %s") << "<%s>"
                                          << "%s%d"
                                          << "<%s%d>";
        QTest::newRow("second %s stays") << "%s/%s"
                                         << "a"
                                         << "a/%s";
        QTest::newRow("no marker") << "fast"
                                   << "a"
                                   << "fast";
        QTest::newRow("percent signs stay") << "%% %d %s"
                                            << "a"
                                            << "%% %d a";
    }
    void macroFormat()
    {
        QFETCH(QString, format);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(ApplyMacroFormat(format, value), expected);
    }
};

QTEST_MAIN(TestMacros)
#include "tst_macros.moc"
