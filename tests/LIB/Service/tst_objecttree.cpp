// The named-object tree: names without regard to case, path lookups down to
// an item and a property, the dotted-name walk, property reading and the
// tree's own description.

#include "LIB/Service/Ovrane.Classes.ObjectTree.Description.h"
#include "LIB/Service/Ovrane.Classes.ObjectTree.h"
#include "LIB/Service/Ovrane.Rest.DataFinder.h"
#include "LIB/Service/Ovrane.Variants.h"
#include "common/MacrosTestLog.h"
#include "common/MacrosTestObjects.h"

#include <QtTest>

class TestObjectTree : public QObject
{
    Q_OBJECT

    TMacrosTestLog FLog;
    TOwned<TObjectTree> FTree;
    TMacrosPatient FPatient;
    TMacrosForm FForm;
    TMacrosItem FWeight;
    TMacrosBroken FBroken;

    QObject* ObjectByTag(const QString& ATag)
    {
        if (ATag == "patient")
            return &FPatient;
        if (ATag == "form")
            return &FForm;
        if (ATag == "weight")
            return &FWeight;
        return nullptr;
    }

private Q_SLOTS:
    void init()
    {
        FLog.Entries.clear();
        FTree = MakeOwned<TObjectTree>(&FLog);
        FTree->RegisterObject(QStringLiteral("Patient"), &FPatient);
        FTree->RegisterObject(QStringLiteral("Form"), &FForm);
        FWeight.Value = 72.5;
        FWeight.VarName = QStringLiteral("WEIGHT");
        FForm.Items.insert(QStringLiteral("WEIGHT"), &FWeight);
    }
    void cleanup() { FTree.reset(); }

    void namesIgnoreCase()
    {
        QObject* found = nullptr;
        QVERIFY(FTree->TryGetObject(QStringLiteral("PATIENT"), found));
        QCOMPARE(found, &FPatient);
        QVERIFY(FTree->TryGetObject(QStringLiteral("patient"), found));
        QCOMPARE(found, &FPatient);

        TMacrosPatient other;
        FTree->RegisterObject(QStringLiteral("patient"), &other);
        QVERIFY(FTree->TryGetObject(QStringLiteral("Patient"), found));
        QCOMPARE(found, &other);
        QCOMPARE(FTree->Count(), 2);

        QStringList names;
        FTree->GetObjectNames(names);
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("FORM"), QStringLiteral("PATIENT")}));

        FTree->UnregisterObject(QStringLiteral("pAtIeNt"));
        QVERIFY(!FTree->TryGetObject(QStringLiteral("Patient"), found));
        QCOMPARE(found, nullptr);
        QCOMPARE(FTree->Count(), 1);
    }

    // Names keep the order of their first registration; a name registered
    // again keeps its place, one unregistered and registered anew goes last.
    void registrationOrderIsKept()
    {
        TMacrosPatient a, b, c;
        FTree->RegisterObject(QStringLiteral("Zeta"), &a);
        FTree->RegisterObject(QStringLiteral("Alfa"), &b);
        FTree->RegisterObject(QStringLiteral("patient"), &c);
        QStringList names;
        FTree->GetObjectNames(names);
        QCOMPARE(names, (QStringList{"PATIENT", "FORM", "ZETA", "ALFA"}));
        QCOMPARE(FTree->RegisteredObjects(), (QList<QObject*>{&c, &FForm, &a, &b}));
        FTree->UnregisterObject(QStringLiteral("form"));
        FTree->RegisterObject(QStringLiteral("Form"), &FForm);
        names.clear();
        FTree->GetObjectNames(names);
        QCOMPARE(names, (QStringList{"PATIENT", "ZETA", "ALFA", "FORM"}));
        FTree->UnregisterAll();
        QCOMPARE(FTree->Count(), 0);
        QVERIFY(FTree->RegisteredObjects().isEmpty());
        QObject* found = nullptr;
        QVERIFY(!FTree->TryGetObject(QStringLiteral("Zeta"), found));
    }

    void namesInCapitalsBeyondAscii()
    {
        TMacrosPatient other;
        FTree->RegisterObject(QStringLiteral("blodprøve"), &other);
        QObject* found = nullptr;
        QVERIFY(FTree->TryGetObject(QStringLiteral("BLODPRØVE"), found));
        QStringList names;
        FTree->GetObjectNames(names);
        QVERIFY(names.contains(QStringLiteral("BLODPRØVE")));
    }

    void objectByPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("property");
        QTest::newRow("object and property") << "Patient.Name" << true << "patient"
                                             << "Name";
        QTest::newRow("small letters") << "patient.name" << true << "patient"
                                       << "name";
        QTest::newRow("object only") << "Form" << true << "form"
                                     << "";
        QTest::newRow("item of a container") << "Form/WEIGHT" << true << "weight"
                                             << "";
        QTest::newRow("item and property") << "Form/weight.Value" << true << "weight"
                                           << "Value";
        QTest::newRow("unknown item") << "Form/HEIGHT.Value" << false << ""
                                      << "";
        QTest::newRow("unknown object") << "Nobody.Name" << false << ""
                                        << "";
        QTest::newRow("not a container keeps the object") << "Patient/Child.Name" << true << "patient"
                                                          << "Name";
        QTest::newRow("empty") << "" << false << ""
                               << "";
        QTest::newRow("trailing slash") << "Form/" << false << ""
                                        << "";
    }
    void objectByPath()
    {
        QFETCH(QString, path);
        QFETCH(bool, found);
        QFETCH(QString, object);
        QFETCH(QString, property);
        QObject* got = reinterpret_cast<QObject*>(1);
        QString gotProperty = QStringLiteral("stale");
        QCOMPARE(FTree->TryGetObjectByPath(path, got, gotProperty), found);
        QCOMPARE(got, ObjectByTag(object));
        QCOMPARE(gotProperty, property);
    }

    void pathLogsItsWay()
    {
        QObject* got = nullptr;
        QVERIFY(FTree->TryGetObjectByPath(QStringLiteral("Patient/Child"), got));
        QCOMPARE(FLog.CountContaining(QStringLiteral("Supports(TObjectTree,IObjectTree)!")), 1);
        QCOMPARE(FLog.CountContaining(QStringLiteral("No, TMacrosPatient is not a container, so child "
                                                     "\"Child\" can not exist unless it is a property.")),
                 1);
    }

    void findObject_data()
    {
        QTest::addColumn<QStringList>("elements");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QStringList>("remaining");
        QTest::newRow("form item") << QStringList{"Form", "WEIGHT"} << true << "weight" << QStringList{};
        QTest::newRow("form item property")
            << QStringList{"Form", "WEIGHT", "Value"} << true << "weight" << QStringList{"Value"};
        QTest::newRow("one element too many")
            << QStringList{"Form", "WEIGHT", "Value", "X"} << false << "weight" << QStringList{"Value", "X"};
        QTest::newRow("object property")
            << QStringList{"PATIENT", "Name"} << true << "patient" << QStringList{"Name"};
        QTest::newRow("container property")
            << QStringList{"form", "FormName"} << true << "form" << QStringList{"FormName"};
        QTest::newRow("unknown") << QStringList{"Nobody", "Name"} << false << ""
                                 << QStringList{"Nobody", "Name"};
        QTest::newRow("none") << QStringList{} << false << "" << QStringList{};
    }
    void findObject()
    {
        QFETCH(QStringList, elements);
        QFETCH(bool, found);
        QFETCH(QString, object);
        QFETCH(QStringList, remaining);
        QObject* got = nullptr;
        QCOMPARE(TDataFinder::TryFindObject(FTree.get(), elements, got), found);
        if (found)
            QCOMPARE(got, ObjectByTag(object));
        QCOMPARE(elements, remaining);
    }

    void getProperty_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("text") << "Name" << true << QVariant(QStringLiteral("Kari Nordmann"));
        QTest::newRow("ignoring case") << "nAME" << true << QVariant(QStringLiteral("Kari Nordmann"));
        QTest::newRow("integer") << "Age" << true << QVariant(42);
        QTest::newRow("enumeration as number") << "Sex" << true << QVariant(1);
        QTest::newRow("date") << "Born" << true << QVariant(QDate(1984, 5, 17));
        QTest::newRow("password never") << "Password" << false << QVariant();
        QTest::newRow("connection masked")
            << "ConnectionString" << true
            << QVariant(QStringLiteral("Provider=x;User ID=kari;Password=*****;Data Source=db"));
        QTest::newRow("QObject's own") << "objectName" << false << QVariant();
        QTest::newRow("unknown") << "Height" << false << QVariant();
        QTest::newRow("empty") << "" << false << QVariant();
    }
    void getProperty()
    {
        QFETCH(QString, name);
        QFETCH(bool, found);
        QFETCH(QVariant, value);
        QVariant got = 1;
        QCOMPARE(TDataFinder::TryGetProperty(&FPatient, name, got), found);
        QCOMPARE(got, value);
        if (!found)
            QVERIFY(VarIsEmpty(got));
    }

    void describerTable()
    {
        FForm.setObjectName(QStringLiteral("skjema"));
        FPatient.Comment = QStringLiteral("<script>x('y')</script>");
        TObjectTreeDescriber describer;
        describer.SetTree(FTree.get());
        FTree->RegisterObject(QStringLiteral("Objects"), &describer);
        FTree->RegisterObject(QStringLiteral("Broken"), &FBroken);
        const QString html = describer.AsHtml();
        const QStringList lines = html.split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), QStringLiteral("<table class=\"ObjectTree\">"));
        QCOMPARE(lines.last(), QStringLiteral("</table>"));
        // sorted names, the describer left out, the broken object in its own line
        QCOMPARE(lines.at(2),
                 QStringLiteral("<tr><td class=\"PropName\">BROKEN</td><td class=\"TypeKind\">0</td>"
                                "<td class=\"PropValue\">boom</td></tr>"));
        QVERIFY(!html.contains(QStringLiteral(">OBJECTS<")));
        QVERIFY(lines.contains(QStringLiteral("<tr><th class=\"ObjectName\">FORM</th><th class=\"ClassName\" "
                                              "colspan=\"2\">TMacrosForm</th></tr>")));
        QVERIFY(lines.contains(
            QStringLiteral("<tr><td class=\"PropName\">Age</td><td class=\"TypeKind\">tkInteger"
                           "</td><td class=\"PropValue\">42</td></tr>")));
        QVERIFY(
            lines.contains(QStringLiteral("<tr><td class=\"PropName\">Sex</td><td class=\"TypeKind\">"
                                          "tkEnumeration</td><td class=\"PropValue\">sxFemale</td></tr>")));
        QVERIFY(lines.contains(
            QStringLiteral("<tr><td class=\"PropName\">Weight</td><td class=\"TypeKind\">tkFloat"
                           "</td><td class=\"PropValue\">72,5</td></tr>")));
        QVERIFY(lines.contains(
            QStringLiteral("<tr><td class=\"PropName\">Comment</td><td class=\"TypeKind\">"
                           "tkUString</td><td class=\"PropValue\">&lt;script&gt;x(&#39;y&#39;)&lt;/script&gt;"
                           "</td></tr>")));
        QVERIFY(lines.contains(QStringLiteral("<tr><td class=\"PropName\">Alive</td><td class=\"TypeKind\">"
                                              "tkEnumeration</td><td class=\"PropValue\">True</td></tr>")));
        QVERIFY(!html.contains(QStringLiteral("hemmelig")));
        QVERIFY(!html.contains(QStringLiteral(">Password<")));
        QVERIFY(html.contains(QStringLiteral("Password=*****")));
        // a property of a kind that is not described (an object, a variant)
        QVERIFY(!html.contains(QStringLiteral(">Parent<")));
        QVERIFY(!html.contains(QStringLiteral("skjema")));
    }

    // Describers never describe one another: each would read the other's
    // AsHtml, which reads its own again.
    void twoDescribersInOneTree()
    {
        TObjectTreeDescriber first, second;
        first.SetTree(FTree.get());
        second.SetTree(FTree.get());
        FTree->RegisterObject(QStringLiteral("Objects"), &first);
        FTree->RegisterObject(QStringLiteral("MoreObjects"), &second);
        for (TObjectTreeDescriber* describer : {&first, &second}) {
            const QString html = describer->AsHtml();
            QVERIFY(html.contains(QStringLiteral(">PATIENT<")));
            QVERIFY(!html.contains(QStringLiteral("TObjectTreeDescriber")));
        }
    }

    void describerNeedsTree()
    {
        TObjectTreeDescriber describer;
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, describer.AsHtml());
    }
};

QTEST_GUILESS_MAIN(TestObjectTree)
#include "tst_objecttree.moc"
