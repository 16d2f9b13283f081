// Lab classes and the expression classifier: a class's fields from the class
// table and from an XML class list (missing, malformed and DTD-bearing
// lists), validity ranges, the fixed test and variable name, the first
// matching class by id with its name cache, exclusion, classes that take no
// name (empty or invalid expressions, logged once per load), the fixed
// groups, and loading through a login.

#include "VMR/VMR.Lab.Classifier.Expressions.h"

#include "LIB/Service/Ovrane.Xml.Document.h"
#include "common/CannedSql.h"
#include "common/LoopbackHttpServer.h"
#include "common/RecordingLog.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(TLabTest)
Q_DECLARE_METATYPE(TLabGroup)

namespace {
const double NaN = std::numeric_limits<double>::quiet_NaN();

const TColumns kClassColumns = {
    {QStringLiteral("LabClassId"), TFieldType::ftInteger},  {QStringLiteral("FriendlyName"), TFieldType::ftString},
    {QStringLiteral("IncludeRegEx"), TFieldType::ftString}, {QStringLiteral("ExcludeRegEx"), TFieldType::ftString},
    {QStringLiteral("Loinc"), TFieldType::ftString},        {QStringLiteral("NLK"), TFieldType::ftString},
    {QStringLiteral("VarName"), TFieldType::ftString},      {QStringLiteral("UnitStr"), TFieldType::ftString},
    {QStringLiteral("FurstId"), TFieldType::ftInteger},     {QStringLiteral("MinValid"), TFieldType::ftFloat},
    {QStringLiteral("MaxValid"), TFieldType::ftFloat}};

QVariantList ClassRow(int AId, const QString& AName, const QString& AInclude, const QString& AExclude,
                      const QString& AVarName, double AMin = 0, double AMax = 0)
{
    return {AId, AName, AInclude, AExclude, QStringLiteral("L-%1").arg(AId), QStringLiteral("NPU%1").arg(AId),
            AVarName, QStringLiteral("u%1").arg(AId), AId * 10, AMin, AMax};
}

// The class table of the tests below.
QList<QVariantList> StandardClasses()
{
    return {
        ClassRow(49, QStringLiteral("Kreatinin"), QStringLiteral("KREATININ"), QStringLiteral("URIN|^U-"),
                 QStringLiteral("CREAT"), 10, 2000),
        ClassRow(6, QStringLiteral("Albumin/kreatinin-ratio"), QStringLiteral("ALBUMIN.?/.?KREATININ|\\bACR\\b"),
                 QString(), QStringLiteral("UACR")),
        ClassRow(200, QStringLiteral("Kreatinin (annen)"), QStringLiteral("KREAT"), QString(), QStringLiteral("CREAT2")),
        ClassRow(45, QStringLiteral("HbA1c"), QStringLiteral("HBA1C"), QString(), QStringLiteral("HBA1C")),
        ClassRow(16, QStringLiteral("Puls"), QStringLiteral("^PULS"), QString(), QString()),
    };
}

void ServeClasses(TCannedSql& sql, const QList<QVariantList>& ARows)
{
    sql.OnQuery = [ARows](const QString& AText, const QVariantList&, TMemoryDataSet& AData) {
        if (AText == QLatin1String("SELECT * FROM dbo.LabClass"))
            Rows(AData, kClassColumns, ARows);
        else
            throw EDatabaseCommandFailed(QStringLiteral("unexpected: ") + AText);
    };
}

TOwned<TRegExLabClassifier> Loaded(TRecordingLog& ALog, const QList<QVariantList>& ARows = StandardClasses())
{
    auto classifier = MakeOwned<TRegExLabClassifier>(&ALog);
    TCannedSql sql;
        ServeClasses(sql, ARows);
    classifier->Load(&sql);
    return classifier;
}

std::shared_ptr<TXMLNode> Element(const QList<QPair<QString, QString>>& AAttributes)
{
    auto node = std::make_shared<TXMLNode>(TXMLNodeType::ntElement, QStringLiteral("LabClass"));
    for (const auto& [name, value] : AAttributes)
        node->SetAttribute(name, value);
    return node;
}
} // namespace

class TestLabClasses : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newClass()
    {
        TLabClass c;
        QCOMPARE(c.LabClassId(), 0);
        QCOMPARE(c.GetVarName(), QStringLiteral("UNCLASSIFIED"));
        QCOMPARE(c.VarName(), QString());
        QCOMPARE(c.GetLabTest(), TLabTest::ltUnclassified);
        QCOMPARE(c.MinValid(), 0.0);
        c.Identify(TLabTest::ltHBA1C, QStringLiteral("HbA1c"), QStringLiteral("HBA1C"));
        QCOMPARE(c.GetLabClassId(), 45);
        QCOMPARE(c.GetLabTest(), TLabTest::ltHBA1C);
        QCOMPARE(c.GetFriendlyName(), QStringLiteral("HbA1c"));
        QCOMPARE(c.GetVarName(), QStringLiteral("HBA1C"));
    }

    void labTestOfId_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<TLabTest>("test");
        QTest::newRow("0") << 0 << TLabTest::ltUnclassified;
        QTest::newRow("1") << 1 << TLabTest::ltNotLab;
        QTest::newRow("172") << 172 << TLabTest::ltLast;
        QTest::newRow("173") << 173 << TLabTest::ltUnclassified;
        QTest::newRow("-3") << -3 << TLabTest::ltUnclassified;
    }
    void labTestOfId()
    {
        QFETCH(int, id);
        QFETCH(TLabTest, test);
        TLabClass c;
        c.Parse(Element({{QStringLiteral("LabClassId"), QString::number(id)}}));
        QCOMPARE(c.GetLabTest(), test);
    }

    void isValidResult_data()
    {
        QTest::addColumn<double>("minValid");
        QTest::addColumn<double>("maxValid");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("no limits, -5") << 0.0 << 0.0 << -5.0 << true;
        QTest::newRow("no limits, 1E9") << 0.0 << 0.0 << 1e9 << true;
        QTest::newRow("no limits, NaN") << 0.0 << 0.0 << NaN << false;
        QTest::newRow("limits within 0.0001 count as none") << 3.0 << 3.00005 << 99.0 << true;
        QTest::newRow("1..10, 0.5") << 1.0 << 10.0 << 0.5 << false;
        QTest::newRow("1..10, 10.5") << 1.0 << 10.0 << 10.5 << false;
        QTest::newRow("1..10, 1") << 1.0 << 10.0 << 1.0 << true;
        QTest::newRow("1..10, 10") << 1.0 << 10.0 << 10.0 << true;
        QTest::newRow("1..10, NaN") << 1.0 << 10.0 << NaN << false;
    }
    void isValidResult()
    {
        QFETCH(double, minValid);
        QFETCH(double, maxValid);
        QFETCH(double, value);
        QFETCH(bool, valid);
        TLabClass c;
        c.Parse(Element({{QStringLiteral("LabClassId"), QStringLiteral("7")},
                         {QStringLiteral("MinValid"), QString::number(minValid, 'f', 5)},
                         {QStringLiteral("MaxValid"), QString::number(maxValid, 'f', 5)}}));
        QCOMPARE(c.IsValidResult(value), valid);
    }

    void parseAttributes()
    {
        TLabClass c;
        c.Parse(Element({{QStringLiteral("LabClassId"), QStringLiteral(" 49 ")},
                         {QStringLiteral("FriendlyName"), QStringLiteral("Kreatinin")},
                         {QStringLiteral("IncludeRegEx"), QStringLiteral("KREATININ")},
                         {QStringLiteral("FurstId"), QStringLiteral("abc")},
                         {QStringLiteral("MinValid"), QStringLiteral("10.5")},
                         {QStringLiteral("MaxValid"), QStringLiteral("+2000.")},
                         {QStringLiteral("UnitStr"), QStringLiteral("umol/L")}}));
        QCOMPARE(c.LabClassId(), 49);
        QCOMPARE(c.FurstId(), 0);
        QCOMPARE(c.MinValid(), 10.5);
        QCOMPARE(c.MaxValid(), 2000.0);
        QCOMPARE(c.RgxInclude(), QStringLiteral("KREATININ"));
        QCOMPARE(c.RgxExclude(), QString());
        QCOMPARE(c.NLK(), QString());
        QCOMPARE(c.GetUnitStr(), QStringLiteral("umol/L"));

        // One limit alone is not read.
        TLabClass half;
        half.Parse(Element({{QStringLiteral("LabClassId"), QStringLiteral("3")},
                            {QStringLiteral("MinValid"), QStringLiteral("5")}}));
        QCOMPARE(half.MinValid(), 0.0);

        const QList<QList<QPair<QString, QString>>> bad = {
            {},
            {{QStringLiteral("LabClassId"), QStringLiteral("x")}},
            {{QStringLiteral("LabClassId"), QStringLiteral("4")},
             {QStringLiteral("MinValid"), QStringLiteral("1,5")},
             {QStringLiteral("MaxValid"), QStringLiteral("9")}},
            {{QStringLiteral("LabClassId"), QStringLiteral("4")},
             {QStringLiteral("MinValid"), QStringLiteral("1")},
             {QStringLiteral("MaxValid"), QStringLiteral("1e3")}},
        };
        for (const auto& attributes : bad) {
            TLabClass b;
            QVERIFY_THROWS_EXCEPTION(EConvertError, b.Parse(Element(attributes)));
        }
    }

    void firstMatchingIdWinsAndIsCached()
    {
        TRecordingLog log;
        auto classifier = Loaded(log);
        QVERIFY(classifier->Loaded());
        QVERIFY(classifier->GetLoaded());
        QCOMPARE(classifier->Count(), 5);
        QCOMPARE(classifier->MaxClassId(), 200);
        QVERIFY2(log.Contains(QStringLiteral("TRegExLabClassifier.Load: Loaded 5 instances of TLabClass"),
                              QStringLiteral("SilentSuccess")),
                 qPrintable(log.Lines().join('\n')));

        // Classes 49 and 200 both match: the lower id wins.
        const auto first = classifier->MapToClass(QStringLiteral("S-KREATININ"));
        QCOMPARE(first->GetLabClassId(), 49);
        QCOMPARE(classifier->CacheCount(), 1);
        QCOMPARE(classifier->MapToClass(QStringLiteral("S-KREATININ")).get(), first.get());
        QCOMPARE(classifier->CacheCount(), 1);
        // Another letter case is another key, but classifies the same.
        QCOMPARE(classifier->MapToClass(QStringLiteral("s-kreatinin"))->GetLabClassId(), 49);
        QCOMPARE(classifier->CacheCount(), 2);

        // URIN excludes from 49; 200 takes it.
        QVERIFY(!classifier->CheckMatch(QStringLiteral("U-KREATININ"), 49));
        QVERIFY(classifier->CheckMatch(QStringLiteral("U-KREATININ"), 200));
        QCOMPARE(classifier->MapToClass(QStringLiteral("U-Kreatinin"))->GetLabClassId(), 200);
        QCOMPARE(classifier->MapToClass(QStringLiteral("U-Albumin/kreatinin"))->GetLabClassId(), 6);
        QVERIFY(!classifier->CheckMatch(QStringLiteral("S-KREATININ"), 777));

        // No match: unclassified, and not cached.
        const int cached = classifier->CacheCount();
        const auto none = classifier->MapToClass(QStringLiteral("B-Glukose"));
        QCOMPARE(none->GetLabClassId(), 0);
        QCOMPARE(none->GetVarName(), QStringLiteral("UNCLASSIFIED"));
        QCOMPARE(none->GetLabTest(), TLabTest::ltUnclassified);
        QCOMPARE(classifier->CacheCount(), cached);

        // A reload empties the cache.
        TCannedSql sql;
        ServeClasses(sql, StandardClasses());
        classifier->Load(&sql);
        QCOMPARE(classifier->CacheCount(), 0);
        QCOMPARE(classifier->Count(), 5);
    }

    void classesThatTakeNoName()
    {
        TRecordingLog log;
        auto classifier = Loaded(log, {ClassRow(3, QStringLiteral("Tom"), QString(), QString(), QStringLiteral("EMPTY")),
                                       ClassRow(4, QStringLiteral("Feil"), QStringLiteral("(KREAT"), QString(),
                                                QStringLiteral("BAD")),
                                       ClassRow(5, QStringLiteral("Feil utelukk"), QStringLiteral("KREAT"),
                                                QStringLiteral("[U"), QStringLiteral("BADEX")),
                                       ClassRow(9, QStringLiteral("Kreatinin"), QStringLiteral("KREAT"), QString(),
                                                QStringLiteral("CREAT"))});
        QCOMPARE(classifier->MapToClass(QStringLiteral("S-Kreatinin"))->GetLabClassId(), 9);
        QCOMPARE(classifier->MapToClass(QStringLiteral("anything"))->GetLabClassId(), 0);
        QVERIFY(!classifier->CheckMatch(QStringLiteral("KREAT"), 4));
        QVERIFY(!classifier->CheckMatch(QStringLiteral("anything"), 3));
        QCOMPARE(log.CountOf(QStringLiteral("take no lab name"), QStringLiteral("SilentWarning")), 1);
        QVERIFY2(log.Contains(QStringLiteral("3 classes take no lab name (empty or invalid expression): "
                                             "LabClassId 3, 4, 5")),
                 qPrintable(log.Lines().join('\n')));
    }

    void badRowsAreDropped()
    {
        TRecordingLog log;
        auto rows = StandardClasses();
        rows.append(ClassRow(49, QStringLiteral("Dobbel"), QStringLiteral("X"), QString(), QStringLiteral("X")));
        auto classifier = Loaded(log, rows);
        QCOMPARE(classifier->Count(), 5);
        QCOMPARE(classifier->Get_LabName(TLabTest::ltCreatinine), QStringLiteral("Kreatinin"));
        QVERIFY2(log.Contains(QStringLiteral("Duplicate LabClassId 49"), QStringLiteral("Add")),
                 qPrintable(log.Lines().join('\n')));

        // A table without a required column loads nothing and says why.
        TRecordingLog log2;
        auto classifier2 = MakeOwned<TRegExLabClassifier>(&log2);
        TCannedSql sql;
        sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            Rows(AData, {{QStringLiteral("LabClassId"), TFieldType::ftInteger}}, {{1}});
        };
        classifier2->AfterLogin(&sql);
        QCOMPARE(classifier2->Count(), 0);
        QVERIFY2(log2.Contains(QStringLiteral("TRegExLabClassifier.AfterLogin: Field 'FriendlyName' not found"),
                               QStringLiteral("SilentError")),
                 qPrintable(log2.Lines().join('\n')));
    }

    void nlkIsOptional()
    {
        TRecordingLog log;
        auto classifier = MakeOwned<TRegExLabClassifier>(&log);
        TCannedSql sql;
        sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            TColumns columns = kClassColumns;
            columns.removeAt(5); // NLK
            QVariantList row = ClassRow(45, QStringLiteral("HbA1c"), QStringLiteral("HBA1C"), QString(),
                                        QStringLiteral("HBA1C"));
            row.removeAt(5);
            Rows(AData, columns, {row});
        };
        classifier->Load(&sql);
        QCOMPARE(classifier->Count(), 1);
        QCOMPARE(classifier->MapToClass(QStringLiteral("HbA1c"))->GetNLK(), QString());
        QCOMPARE(classifier->MapToClass(QStringLiteral("HbA1c"))->GetFurstId(), 450);
    }

    void loginObserver()
    {
        TRecordingLog log;
        auto classifier = MakeOwned<TRegExLabClassifier>(&log);
        QCOMPARE(classifier->GetDisplayName(), QStringLiteral("Labklassifikator"));
        TBareConnection bare;
        classifier->AfterLogin(&bare);
        QVERIFY(!classifier->Loaded());

        TCannedSql failing;
        failing.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet&) {
            throw EDatabaseCommandFailed(QStringLiteral("permission denied for table labclass"));
        };
        classifier->AfterLogin(&failing);
        QVERIFY(log.Contains(QStringLiteral("TRegExLabClassifier.AfterLogin: permission denied for table labclass"),
                             QStringLiteral("SilentError")));

        TCannedSql sql;
        ServeClasses(sql, StandardClasses());
        classifier->AfterLogin(&sql);
        QCOMPARE(classifier->Count(), 5);
    }

    void mapToGroup_data()
    {
        QTest::addColumn<TLabTest>("test");
        QTest::addColumn<TLabGroup>("group");
        QTest::newRow("HeartRate") << TLabTest::ltHeartRate << TLabGroup::lgVitals;
        QTest::newRow("SBP") << TLabTest::ltSBP << TLabGroup::lgBP;
        QTest::newRow("Glucose60min") << TLabTest::ltGlucose60min << TLabGroup::lgGlucose;
        QTest::newRow("CRP") << TLabTest::ltCRP << TLabGroup::lgHematology;
        QTest::newRow("Creatinine") << TLabTest::ltCreatinine << TLabGroup::lgNone;
        QTest::newRow("DUAlbumin") << TLabTest::ltDUAlbumin << TLabGroup::lgUrine;
        QTest::newRow("UrineSample") << TLabTest::ltUrineSample << TLabGroup::lgUrine;
        QTest::newRow("Height") << TLabTest::ltHeight << TLabGroup::lgVitals;
        QTest::newRow("Hip") << TLabTest::ltHip << TLabGroup::lgVitals;
        QTest::newRow("BP") << TLabTest::ltBP << TLabGroup::lgBP;
        QTest::newRow("LipoProtein") << TLabTest::ltLipoProtein << TLabGroup::lgLipids;
        QTest::newRow("Insuline") << TLabTest::ltInsuline << TLabGroup::lgGlucose;
        QTest::newRow("CPeptide") << TLabTest::ltCPeptide << TLabGroup::lgGlucose;
        QTest::newRow("Glucose120min") << TLabTest::ltGlucose120min << TLabGroup::lgGlucose;
        QTest::newRow("FEV") << TLabTest::ltFEV << TLabGroup::lgSpiro;
        QTest::newRow("PEF") << TLabTest::ltPEF << TLabGroup::lgSpiro;
        QTest::newRow("LVEF") << TLabTest::ltLVEF << TLabGroup::lgNone;
        QTest::newRow("GramTobacco") << TLabTest::ltGramTobacco << TLabGroup::lgSmoking;
        QTest::newRow("QuitMotivation") << TLabTest::ltQuitMotivation << TLabGroup::lgSmoking;
        QTest::newRow("MADRS") << TLabTest::ltMADRS << TLabGroup::lgInterviews;
        QTest::newRow("ICPC") << TLabTest::ltICPC << TLabGroup::lgNone;
        QTest::newRow("Unclassified") << TLabTest::ltUnclassified << TLabGroup::lgNone;
    }
    void mapToGroup()
    {
        QFETCH(TLabTest, test);
        QFETCH(TLabGroup, group);
        TRecordingLog log;
        auto classifier = MakeOwned<TRegExLabClassifier>(&log);
        QCOMPARE(classifier->MapToGroup(test), group);
    }

    void namesOfTests()
    {
        TRecordingLog log;
        auto classifier = MakeOwned<TRegExLabClassifier>(&log);
        QCOMPARE(classifier->Get_VarName(TLabTest::ltUnclassified), QStringLiteral("UNCLASSIFIED"));
        QCOMPARE(classifier->Get_VarName(TLabTest::ltHBA1C), QString());
        QCOMPARE(classifier->Get_LabName(TLabTest::ltHBA1C), QString());
        TCannedSql sql;
        ServeClasses(sql, StandardClasses());
        classifier->Load(&sql);
        QCOMPARE(classifier->Get_VarName(TLabTest::ltHBA1C), QStringLiteral("HBA1C"));
        QCOMPARE(classifier->Get_LabName(TLabTest::ltHBA1C), QStringLiteral("HbA1c"));
        // A loaded class without a variable name.
        QCOMPARE(classifier->Get_VarName(TLabTest::ltHeartRate), QStringLiteral("UNCLASSIFIED"));
    }

    void classListFromXml()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("LabClass.xml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"(<?xml version="1.0" encoding="utf-8"?>
<Liste>
  <Gruppe navn="Nyre">
    <LabClass LabClassId="49" FriendlyName="Kreatinin" IncludeRegEx="KREATININ" ExcludeRegEx="URIN"
              VarName="CREAT" UnitStr="µmol/L" MinValid="10" MaxValid="2000" FurstId="1234" NLK="NPU04998"/>
    <LabClass LabClassId="6" FriendlyName="ACR" IncludeRegEx="\bACR\b" VarName="UACR">
      <LabClass LabClassId="300" FriendlyName="Nested" IncludeRegEx="NESTED" VarName="NESTED"/>
    </LabClass>
  </Gruppe>
  <LabClass LabClassId="49" FriendlyName="Duplikat" IncludeRegEx="X"/>
  <LabClass FriendlyName="Uten id" IncludeRegEx="Y"/>
  <labclass LabClassId="7" IncludeRegEx="Z"/>
</Liste>
)");
        file.close();

        TRecordingLog log;
        auto classifier = MakeOwned<TRegExLabClassifier>(&log);
        const QString saved = dir.filePath(QStringLiteral("saved.xml"));
        classifier->SetFileName(saved);
        classifier->Load(path);
        QVERIFY(classifier->Loaded());
        QCOMPARE(classifier->Count(), 3);
        QCOMPARE(classifier->MaxClassId(), 300);
        const auto creat = classifier->MapToClass(QStringLiteral("S-Kreatinin"));
        QCOMPARE(creat->GetLabClassId(), 49);
        QCOMPARE(creat->GetUnitStr(), QStringLiteral("µmol/L"));
        QCOMPARE(creat->GetFurstId(), 1234);
        QCOMPARE(creat->GetNLK(), QStringLiteral("NPU04998"));
        QVERIFY(!creat->IsValidResult(5));
        QCOMPARE(classifier->MapToClass(QStringLiteral("NESTED"))->GetLabClassId(), 300);
        QVERIFY(log.Contains(QStringLiteral("Duplicate LabClassId 49")));
        QVERIFY(log.Contains(QStringLiteral("LabClassId")));
        QVERIFY(QFile::exists(saved));
        QVERIFY(TRegExLabClassifier::DiskLocation().endsWith(QStringLiteral("/Lookup/LabClass.xml")));
        QCOMPARE(classifier->WebLocation(), QString());
    }

    void classListFromWeb()
    {
        TLoopbackServer server;
        server.StatusLine = "404 Not Found";
        server.Answers.insert("/LabClass.asp",
                              {"200 OK", "<Liste><LabClass LabClassId=\"45\" IncludeRegEx=\"HBA1C\" "
                                         "VarName=\"HBA1C\"/></Liste>"});
        TRecordingLog log;
        auto classifier = MakeOwned<TRegExLabClassifier>(&log);
        classifier->SetWebLocation(server.Url(QStringLiteral("/LabClass.asp")));
        classifier->Load(classifier->WebLocation());
        QCOMPARE(classifier->Count(), 1);
        QCOMPARE(classifier->MapToClass(QStringLiteral("HbA1c"))->GetLabTest(), TLabTest::ltHBA1C);

        // A page that is not there raises, and no class is left.
        QVERIFY_THROWS_EXCEPTION(Exception, classifier->Load(server.Url(QStringLiteral("/Mangler.asp"))));
        QCOMPARE(classifier->Count(), 0);
    }

    void classListThatCannotBeRead_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not well-formed") << QByteArray("<Liste><LabClass LabClassId=\"1\"></Liste>");
        QTest::newRow("DTD") << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE Liste [<!ENTITY x \"KREAT\">]>"
                                           "<Liste><LabClass LabClassId=\"1\" IncludeRegEx=\"&x;\"/></Liste>");
        QTest::newRow("missing file") << QByteArray();
    }
    void classListThatCannotBeRead()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("LabClass.xml"));
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        TRecordingLog log;
        auto classifier = Loaded(log);
        QVERIFY_THROWS_EXCEPTION(EXMLDocError, classifier->Load(path));
        QCOMPARE(classifier->Count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLabClasses)
#include "tst_lab_classes.moc"
