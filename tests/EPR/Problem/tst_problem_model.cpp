// The problem model: codes with and without a dot; debut texts and
// precisions; status, ongoing and past per type character (an empty type
// column included); the simple and the detailed list-box line; both HTML
// problem lines with hostile text escaped and an unknown format refused;
// the KITH item per code system and priority with escaped attributes;
// family statuses; the ICPC-1 corrections; the coded entry's text, row and
// sameness; the problem types and their dictionary; code-list items; and
// the debut-year texts.

#include "EPR/Problem/EPR.Problem.ClinProblem.h"
#include "EPR/Problem/EPR.Problem.DebutYear.h"
#include "EPR/Problem/EPR.Problem.MetaProblem.h"
#include "EPR/Problem/EPR.Problem.MetaProblemType.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Exceptions.h"

#include <QtTest>

namespace {

const TDateTime kNow = EncodeDateTime(2024, 6, 15, 12, 0, 0);

const QList<QPair<QString, TFieldType>> kProblemColumns = {
    {QStringLiteral("ProbId"), TFieldType::ftInteger},      {QStringLiteral("ProbCode"), TFieldType::ftString},
    {QStringLiteral("ProbName"), TFieldType::ftString},     {QStringLiteral("CreatedAt"), TFieldType::ftDateTime},
    {QStringLiteral("ProbSummary"), TFieldType::ftString},  {QStringLiteral("DxSystem"), TFieldType::ftInteger},
    {QStringLiteral("ProbDebut"), TFieldType::ftDateTime},  {QStringLiteral("Priority"), TFieldType::ftInteger},
    {QStringLiteral("ProbType"), TFieldType::ftString},     {QStringLiteral("FamilyStatus"), TFieldType::ftString},
};

// A problem loaded from one row of the reader's layout.
std::unique_ptr<TClinProblem> Loaded(const QString& AType, const QVariant& ADebut = QVariant(),
                                     const QString& AFamily = QString(), bool AWithCreator = false)
{
    TMemoryDataSet data;
    auto columns = kProblemColumns;
    if (AWithCreator)
        columns.append({QStringLiteral("CreatedBy"), TFieldType::ftInteger});
    data.Define(columns);
    QVariantList row{7, QStringLiteral("E119"), QStringLiteral("Diabetes type 2"),
                     QDateTime(QDate(2024, 2, 1), QTime(9, 30)), QStringLiteral("Godt regulert"), 4, ADebut, 1,
                     AType, AFamily};
    if (AWithCreator)
        row.append(42);
    data.AppendRow(row);
    auto problem = std::make_unique<TClinProblem>(kNow);
    problem->Load(&data);
    problem->SetDataset(nullptr);
    return problem;
}

} // namespace

class TestProblemModel : public QObject
{
    Q_OBJECT

    TFixedClock FClock{kNow};

private Q_SLOTS:
    void codesWithADot()
    {
        const struct
        {
            const char* Code;
            const char* Dotted;
        } cases[] = {{"K92", "K92"}, {"K921", "K92.1"}, {"E119", "E11.9"}, {"E1", "E1"}, {"", ""}, {"M7989", "M79.89"}};
        for (const auto& c : cases) {
            TClinProblem problem(kNow, QString::fromLatin1(c.Code), QStringLiteral("x"), TDxSystem::dxcICD10,
                                 TProbStatus::psActive);
            QCOMPARE(problem.ProbCodeWithDot(), QString::fromLatin1(c.Dotted));
            QCOMPARE(problem.GetCode(), QString::fromLatin1(c.Dotted));
            TMetaProblem item(TDxSystem::dxcICD10, QString::fromLatin1(c.Code), QStringLiteral("x"));
            QCOMPARE(item.GetCode(), QString::fromLatin1(c.Dotted));
            // Stored and written to the list line without the dot.
            QCOMPARE(problem.AsListbox(true).section(QLatin1Char('\t'), 0, 0), QString::fromLatin1(c.Code));
        }
    }

    void debutTextsAndPrecisions()
    {
        const struct
        {
            TDateTime Debut;
            int Precision;
            const char* Text;
            int Year, Month;
        } cases[] = {
            {TDateTime(), 0, "?", 1899, 12},
            {EncodeDate(2003, 6, 30), 1, "2003", 2003, 6},
            {EncodeDate(2003, 3, 1), 2, "mars 2003", 2003, 3},
            {EncodeDate(2019, 12, 1), 2, "desember 2019", 2019, 12},
            {TDateTime(-5), 0, "?", 1899, 12},
        };
        for (const auto& c : cases) {
            TClinProblem problem(kNow);
            problem.SetProbDebut(c.Debut);
            QCOMPARE(problem.GetDebutPrecision(), c.Precision);
            QCOMPARE(problem.GetProbDebutText(), QString::fromUtf8(c.Text));
            if (c.Precision > 0) {
                QCOMPARE(problem.GetProbDebutYear(), c.Year);
                QCOMPARE(problem.GetProbDebutMonth(), c.Month);
            }
        }
        // A debut read from the database: NULL is none.
        QCOMPARE(Loaded(QStringLiteral("A"))->GetDebutPrecision(), 0);
        QCOMPARE(Loaded(QStringLiteral("A"), QDateTime(QDate(2003, 6, 30), QTime(0, 0)))->GetProbDebutText(),
                 QStringLiteral("2003"));
    }

    void statusPerTypeCharacter()
    {
        const struct
        {
            const char* Type;
            TProbStatus Status;
            bool OnGoing, Past, Tentative;
        } cases[] = {
            {"A", TProbStatus::psActive, true, false, false},  {"C", TProbStatus::psActive, true, false, false},
            {"P", TProbStatus::psActive, false, true, false},  {"R", TProbStatus::psActive, true, false, false},
            {"X", TProbStatus::psPrevious, false, true, false}, {"N", TProbStatus::psNegated, false, true, false},
            {"D", TProbStatus::psUndefined, false, false, false}, {"?", TProbStatus::psTentative, true, false, true},
            {"Q", TProbStatus::psUndefined, true, false, false}, {"", TProbStatus::psUndefined, true, false, false},
            {"a", TProbStatus::psUndefined, true, false, false},
        };
        for (const auto& c : cases) {
            const auto problem = Loaded(QString::fromLatin1(c.Type));
            const QByteArray label = QByteArray("type '") + c.Type + "'";
            QVERIFY2(problem->GetProbStatus() == c.Status, label);
            QVERIFY2(problem->OnGoing() == c.OnGoing, label);
            QVERIFY2(problem->IsCurrent() == c.OnGoing, label);
            QVERIFY2(problem->Past() == c.Past, label);
            QVERIFY2(problem->Tentative() == c.Tentative, label);
            QVERIFY2(problem->Matches(TProbSelect::psCurrent) == c.OnGoing, label);
            QVERIFY2(problem->Matches(TProbSelect::psPast) == c.Past, label);
            QVERIFY2(problem->Matches(TProbSelect::psAll), label);
        }
        // An empty column is the blank type.
        QCOMPARE(Loaded(QString())->GetProbType(), QLatin1Char(' '));
        // The status constructor gives the type; the coded entry's own
        // status only knows tentative.
        const struct
        {
            TProbStatus Status;
            char Type;
        } statuses[] = {{TProbStatus::psUndefined, ' '}, {TProbStatus::psTentative, '?'},
                        {TProbStatus::psNegated, 'N'},   {TProbStatus::psActive, 'A'},
                        {TProbStatus::psPrevious, 'X'}};
        for (const auto& s : statuses) {
            TClinProblem problem(kNow, QStringLiteral("E11"), QStringLiteral("x"), TDxSystem::dxcICD10, s.Status);
            QCOMPARE(problem.GetProbType(), QLatin1Char(s.Type));
            QVERIFY(problem.GetProbStatus() == s.Status);
            QVERIFY(problem.TDxEntry::GetProbStatus() ==
                    (s.Status == TProbStatus::psTentative ? TProbStatus::psTentative : TProbStatus::psUndefined));
        }
    }

    void rowLoadReadsEveryColumn()
    {
        const auto problem = Loaded(QStringLiteral("C"), QDateTime(QDate(2010, 3, 1), QTime(0, 0)), QStringLiteral("t"),
                                    true);
        QCOMPARE(problem->GetProbId(), 7);
        QCOMPARE(problem->GetProbCode(), QStringLiteral("E119"));
        QCOMPARE(problem->GetProbName(), QStringLiteral("Diabetes type 2"));
        QVERIFY(problem->GetDxSystem() == TDxSystem::dxcICD10);
        QCOMPARE(problem->TimeStamp(), EncodeDateTime(2024, 2, 1, 9, 30, 0));
        QCOMPARE(problem->GetProbSummary(), QStringLiteral("Godt regulert"));
        QCOMPARE(problem->Priority(), 1);
        QVERIFY(problem->FamilyProblem() == TFamilyProblem::fpIdenticalTwin);
        QCOMPARE(problem->CreatedBy(), 42);
        QCOMPARE(Loaded(QStringLiteral("C"))->CreatedBy(), 0);
        QCOMPARE(problem->ProbEntity(), QStringLiteral("E119 Diabetes type 2"));
        QVERIFY(problem->FragmentType() == TEpjFragmentType::epjFragmentProblem);
        QVERIFY(problem->Source() == TVmrDataSource::vmrProblem);
    }

    void listBoxLines()
    {
        auto problem = Loaded(QStringLiteral("A"), QDateTime(QDate(2003, 6, 30), QTime(0, 0)));
        problem->SetProbDesc(QStringLiteral("Aktuelt problem"));
        QCOMPARE(problem->AsListbox(true), QStringLiteral("E119\tDiabetes type 2\t\tAktuelt problem"));
        QVERIFY(problem->SimpleView());
        QCOMPARE(problem->AsListbox(false), QStringLiteral("E119\tDiabetes type 2\tGodt regulert\tAktuelt problem\t"
                                                           "Registrert: 01.02.2024 09:30:00\tSiden: 2003"));
        QVERIFY(!problem->SimpleView());
        QCOMPARE(problem->GetDescription(), QStringLiteral("Godt regulert"));
        QCOMPARE(problem->GetValue(), QStringLiteral("Aktuelt problem"));
        QCOMPARE(problem->GetText(), QStringLiteral("Diabetes type 2"));
    }

    void htmlLinesEscapeHostileText()
    {
        TClinProblem problem(kNow, QStringLiteral("E<1>"), QStringLiteral("Sukker & <b>salt</b>"),
                             TDxSystem::dxcICD10, TProbStatus::psActive);
        const struct
        {
            TProbFormat Format;
            const char* Summary;
            const char* Expected;
        } cases[] = {
            {TProbFormat::ftLetter, "",
             "<span class=\"dxcode\">E&lt;1&gt;</span> <span class=\"dxname\">Sukker &amp; &lt;b&gt;salt&lt;/b&gt;</span>"},
            {TProbFormat::ftLetter, "<a href=\"cmd:x\">klikk</a>",
             "<span class=\"dxcode\">E&lt;1&gt;</span> <span class=\"dxname\">Sukker &amp; &lt;b&gt;salt&lt;/b&gt;</span>: "
             "&lt;a href=&quot;cmd:x&quot;&gt;klikk&lt;/a&gt;"},
            {TProbFormat::ftFastReport, "", "<b>E&lt;1&gt;</b> Sukker &amp; &lt;b&gt;salt&lt;/b&gt;"},
            {TProbFormat::ftFastReport, "Mor's <i>",
             "<b>E&lt;1&gt;</b> Sukker &amp; &lt;b&gt;salt&lt;/b&gt;: <i>Mor&#39;s &lt;i&gt;</i>"},
        };
        for (const auto& c : cases) {
            problem.SetProbSummary(QString::fromUtf8(c.Summary));
            QCOMPARE(problem.AsHtmlReport(c.Format), QString::fromUtf8(c.Expected));
        }
        QVERIFY_THROWS_EXCEPTION(Exception, problem.AsHtmlReport(TProbFormat(7)));
        // The record row escapes code and name too.
        const QString row = problem.AsHtml();
        QVERIFY2(row.contains(QStringLiteral("<td class=\"TClinProblem\"><b>E&lt;1&gt;</b> Sukker &amp; "
                                             "&lt;b&gt;salt&lt;/b&gt;; <span class=\"DxCodeSystem\">ICD-10</span>")),
                 qPrintable(row));
        QVERIFY(!row.contains(QStringLiteral("<b>salt")));
    }

    void kithItems()
    {
        const struct
        {
            TDxSystem System;
            int Priority;
            const char* S;
            const char* Type;
        } cases[] = {
            {TDxSystem::dxcICPC, 0, "7160", "B"},   {TDxSystem::dxcICD9, 1, "7120", "H"},
            {TDxSystem::dxcICD10, 2, "7110", "H"},  {TDxSystem::dxcICD9CM, 0, "0", "B"},
            {TDxSystem::dxcNone, -1, "0", "B"},
        };
        for (const auto& c : cases) {
            TClinProblem problem(kNow, QStringLiteral("K921"), QStringLiteral("Blod & \"slim\" <i tarm>"), c.System,
                                 TProbStatus::psActive);
            problem.SetPriority(c.Priority);
            QCOMPARE(problem.AsXML(),
                     QStringLiteral("<InfItem><Observation><CodedDescr><Concept DN=\"Blod &amp; &quot;slim&quot; "
                                    "&lt;i tarm&gt;\" V=\"K921\" S=\"2.16.578.1.12.4.1.1.%1\"/></CodedDescr>"
                                    "</Observation><Type V=\"%2\"/></InfItem>")
                         .arg(QString::fromLatin1(c.S), QString::fromLatin1(c.Type)));
        }
        // The code is escaped like the name; a real code is unchanged by it.
        TClinProblem odd(kNow, QStringLiteral("A\"<"), QStringLiteral("x"), TDxSystem::dxcICD10, TProbStatus::psActive);
        QVERIFY(odd.AsXML().contains(QStringLiteral("V=\"A&quot;&lt;\"")));
    }

    void familyStatuses()
    {
        const struct
        {
            const char* Text;
            TFamilyProblem Status;
            bool Family;
        } cases[] = {
            {"1", TFamilyProblem::fpFirstGrade, true},     {"2", TFamilyProblem::fpSecondGrade, true},
            {"3", TFamilyProblem::fpThirdGrade, true},     {"9", TFamilyProblem::fpOther, true},
            {"T", TFamilyProblem::fpIdenticalTwin, true},  {"tvilling", TFamilyProblem::fpIdenticalTwin, true},
            {"N", TFamilyProblem::fpNo, false},            {"n", TFamilyProblem::fpNo, false},
            {"?", TFamilyProblem::fpNotSure, false},       {"", TFamilyProblem::fpUndefined, false},
            {"4", TFamilyProblem::fpUndefined, false},     {" 1", TFamilyProblem::fpUndefined, false},
        };
        for (const auto& c : cases) {
            const QString text = QString::fromLatin1(c.Text);
            QVERIFY2(TClinProblem::ParseFamilyStatus(text) == c.Status, c.Text);
            QVERIFY2(Loaded(QStringLiteral("A"), QVariant(), text)->IsFamilyProblem() == c.Family, c.Text);
        }
    }

    void icpc1Corrections()
    {
        const struct
        {
            TDxSystem System;
            const char* Code;
            const char* Name;
            TDxSystem NewSystem;
            const char* NewCode;
        } cases[] = {
            {TDxSystem::dxcICPC, "T90", "Diabetes, insulinbehandlet", TDxSystem::dxcICPC, "T89"},
            {TDxSystem::dxcICPC, "T901", "Diabetes INSULIN", TDxSystem::dxcICPC, "T89"},
            {TDxSystem::dxcICPC, "T90", "Diabetes, ikke insulinbehandlet", TDxSystem::dxcICPC, "T90"},
            {TDxSystem::dxcICPC, "T90", "Diabetes type 2", TDxSystem::dxcICPC, "T90"},
            {TDxSystem::dxcICPC, "K92", "Raynauds fenomen", TDxSystem::dxcICD10, "I730"},
            {TDxSystem::dxcICPC, "K92", "AKROCYANOSE", TDxSystem::dxcICD10, "I730"},
            {TDxSystem::dxcICPC, "K92", "Vasospasme, perifer", TDxSystem::dxcICD10, "I730"},
            {TDxSystem::dxcICPC, "K92", "Aneurisme i bukaorta", TDxSystem::dxcICD10, "I72"},
            {TDxSystem::dxcICPC, "K92", "Claudicatio intermittens", TDxSystem::dxcICPC, "K92"},
            {TDxSystem::dxcICD10, "T90", "Diabetes, insulinbehandlet", TDxSystem::dxcICD10, "T90"},
            {TDxSystem::dxcICD10, "K92", "Raynauds fenomen", TDxSystem::dxcICD10, "K92"},
        };
        for (const auto& c : cases) {
            TClinProblem problem(kNow, QString::fromLatin1(c.Code), QString::fromUtf8(c.Name), c.System,
                                 TProbStatus::psActive);
            problem.FixErrorsInICPC1();
            QCOMPARE(problem.DxCode(), QString::fromLatin1(c.NewCode));
            QVERIFY2(problem.DxSystem() == c.NewSystem, c.Name);
        }
    }

    void codedEntryTextsAndSameness()
    {
        TClinProblem a(kNow, QStringLiteral("E119"), QStringLiteral("Diabetes"), TDxSystem::dxcICD10,
                       TProbStatus::psActive);
        QCOMPARE(a.AsString(), QStringLiteral("20240615\t%1\tE119/4\tDiabetes").arg(VmrDataSourceCaption(a.Source())));
        QCOMPARE(a.AsSubject(), a.AsString().mid(8));
        TClinProblem b(kNow, QStringLiteral("e119"), QStringLiteral("DIABETES"), TDxSystem::dxcICD10,
                       TProbStatus::psPrevious);
        QVERIFY(a.SameAs(&b));
        b.SetDxSystem(TDxSystem::dxcICPC);
        QVERIFY(!a.SameAs(&b));
        TClinProblem c(kNow + 1, QStringLiteral("E119"), QStringLiteral("Diabetes"), TDxSystem::dxcICD10,
                       TProbStatus::psActive);
        QVERIFY(!a.SameAs(&c));
        // Assign copies the coded fields and the problem's own.
        c.SetProbSummary(QStringLiteral("s"));
        c.SetProbId(5);
        c.SetProbType(QLatin1Char('?'));
        b.Assign(&c);
        QVERIFY(b.DxSystem() == TDxSystem::dxcICD10);
        QCOMPARE(b.ProbSummary(), QStringLiteral("s"));
        QCOMPARE(b.ProbId(), 5);
        QVERIFY(b.Tentative());
        QCOMPARE(b.GetDetailLine2(), QStringLiteral("Siden: ?"));
    }

    void problemTypes()
    {
        const struct
        {
            char Type;
            const char* Other;
        } cases[] = {{'?', "?"}, {'A', "Aktuelt"}, {'C', "Aktuelt"}, {'R', "Aktuelt"}, {'P', "Tidligere"},
                     {'X', "Tidligere"}, {'N', ""}, {'D', ""}, {' ', ""}};
        for (const auto& c : cases) {
            TMetaProblemType type(QLatin1Char(c.Type), true, QStringLiteral("Beskrivelse"));
            QCOMPARE(type.GetValue(), QString::fromUtf8(c.Other));
            QCOMPARE(type.GetCode(), QString(QLatin1Char(c.Type)));
            QCOMPARE(type.AsString(), QString(QLatin1Char(c.Type)) + QStringLiteral(" - Beskrivelse"));
        }

        TMemoryDataSet data;
        data.Define({{QStringLiteral("ProbType"), TFieldType::ftString},
                     {QStringLiteral("ProbActive"), TFieldType::ftInteger},
                     {QStringLiteral("ProbDesc"), TFieldType::ftString}});
        data.AppendRow({QStringLiteral("X"), 0, QStringLiteral("Tidligere sykdom")});
        data.AppendRow({QStringLiteral("A"), 1, QStringLiteral("Aktuelt problem")});
        data.AppendRow({QString(), 0, QStringLiteral("Tom")});
        TMetaProblemTypeList types;
        types.Load(&data);
        QVERIFY(!data.Active());
        QCOMPARE(types.Count(), 3);
        QVERIFY(types.Find(QLatin1Char('A'))->ProbActive());
        QVERIFY(!types.Find(QLatin1Char('X'))->ProbActive());
        QVERIFY(types.Find(QChar(0)));
        QVERIFY(!types.Find(QLatin1Char('Q')));
        TObjectStrings lines{{QStringLiteral("gammel"), nullptr}};
        types.PopulateStrings(lines);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(1).first, QStringLiteral("A - Aktuelt problem"));
        QVERIFY(lines.at(1).second == types.Find(QLatin1Char('A')));

        // A duplicated character fails the load; the result set is closed.
        data.Define({{QStringLiteral("ProbType"), TFieldType::ftString},
                     {QStringLiteral("ProbActive"), TFieldType::ftInteger},
                     {QStringLiteral("ProbDesc"), TFieldType::ftString}});
        data.AppendRow({QStringLiteral("A"), 1, QStringLiteral("En")});
        data.AppendRow({QStringLiteral("Ab"), 1, QStringLiteral("To")});
        QVERIFY_THROWS_EXCEPTION(EListError, types.Load(&data));
        QVERIFY(!data.Active());
    }

    void codeListItems()
    {
        TMetaProblem item(TDxSystem::dxcICD10, QStringLiteral("E119"), QStringLiteral("Diabetes type 2"));
        QCOMPARE(item.AsListbox(false), QStringLiteral("E11.9\tDiabetes type 2\t\tICD-10"));
        item.SetInfoText(QStringLiteral("Fra legemiddellisten"));
        QCOMPARE(item.AsListbox(true), QStringLiteral("E11.9\tDiabetes type 2\tFra legemiddellisten\tICD-10"));
        QVERIFY(item.Match(QStringLiteral("e11.9")));
        QVERIFY(item.Match(QStringLiteral("legemiddel")));
        QVERIFY(!item.Match(QStringLiteral("E119")));
        QVERIFY(item.IsCurrent());

        TMetaProblem copy(TDxSystem::dxcICPC);
        copy.SetInfoText(QStringLiteral("egen"));
        copy.SetSelectable(false);
        copy.Assign(&item);
        QCOMPARE(copy.ProbCode(), QStringLiteral("E119"));
        QVERIFY(copy.DxSystem() == TDxSystem::dxcICD10);
        QCOMPARE(copy.InfoText(), QStringLiteral("egen"));
        QVERIFY(copy.Selectable());
        copy.Clear();
        QVERIFY(copy.DxSystem() == TDxSystem::dxcNone && copy.ProbCode().isEmpty() && copy.AsListbox(true).isEmpty());

        TMemoryDataSet data;
        data.Define({{QStringLiteral("ItemCode"), TFieldType::ftString},
                     {QStringLiteral("ItemName"), TFieldType::ftString}});
        data.AppendRow({QStringLiteral("K92"), QStringLiteral("Annen perifer karsykdom")});
        TMetaProblem loaded(TDxSystem::dxcICPC);
        loaded.Load(&data);
        QCOMPARE(loaded.AsListbox(true), QStringLiteral("K92\tAnnen perifer karsykdom\t\tICPC"));
    }

    void debutYears()
    {
        const TDateTime dob = EncodeDate(1951, 3, 14);
        const struct
        {
            int Year;
            const char* V;
            const char* DN;
            const char* OT;
        } cases[] = {
            {0, "?", "Ukjent år", ""},
            {1951, "1951", "Fødselsåret", "73 år siden"},
            {1952, "1952", "Fylte 2 år det året", "72 år siden"},
            {2000, "2000", "Fylte 50 år det året", "24 år siden"},
            {2024, "2024", "Fylte 74 år det året", "Dette året"},
        };
        for (const auto& c : cases) {
            TDebutYear year(c.Year, dob);
            QCOMPARE(year.GetCode(), QString::fromUtf8(c.V));
            QCOMPARE(year.GetText(), QString::fromUtf8(c.DN));
            QCOMPARE(year.GetValue(), QString::fromUtf8(c.OT));
            QCOMPARE(year.Year(), c.Year);
            QCOMPARE(year.DOB(), dob);
        }
    }
};

QTEST_GUILESS_MAIN(TestProblemModel)
#include "tst_problem_model.moc"
