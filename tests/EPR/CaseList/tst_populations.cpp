// Population entries read from the populations query and the tree that
// groups them: group names differing in letter case, descriptions without a
// colon, rows lacking optional columns, group nodes, and a second study's
// load replacing the first study's populations.

#include "EPR/CaseList/Trov.Component.ReportTree.h"
#include "common/CannedSql.h"
#include "common/RecordingLog.h"

#include <QtTest>

namespace {

const TColumns AllColumns = {{QStringLiteral("ProcId"), TFieldType::ftInteger},
                             {QStringLiteral("ProcDesc"), TFieldType::ftString},
                             {QStringLiteral("SqlText"), TFieldType::ftString},
                             {QStringLiteral("ProcSourceCode"), TFieldType::ftString},
                             {QStringLiteral("HelpText"), TFieldType::ftString},
                             {QStringLiteral("InfoCaption"), TFieldType::ftString}};

QVariantList Row(int AId, const QString& ADesc, const QString& AHelp = QStringLiteral("hjelp"))
{
    return {AId,       ADesc, QStringLiteral("dbo.List%1 :StudyId").arg(AId),
            QString(), AHelp, QStringLiteral("Info")};
}

// "text" for a leaf, "text[child, child]" for a node with children.
QString Shape(QTreeWidgetItem* AItem)
{
    QStringList Children;
    for (int i = 0; i < AItem->childCount(); ++i)
        Children << Shape(AItem->child(i));
    return Children.isEmpty()
               ? AItem->text(0)
               : AItem->text(0) + QLatin1Char('[') + Children.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString TreeShape(QTreeWidget& ATree)
{
    QStringList Top;
    for (int i = 0; i < ATree.topLevelItemCount(); ++i)
        Top << Shape(ATree.topLevelItem(i));
    return Top.join(QStringLiteral(" | "));
}

} // namespace

class TestPopulations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void treeShape_data()
    {
        QTest::addColumn<QList<QVariantList>>("rows");
        QTest::addColumn<QString>("shape");
        QTest::newRow("groups differing in letter case share the first row's node")
            << QList<QVariantList>{Row(1, QStringLiteral("Diabetes: Type 2")),
                                   Row(2, QStringLiteral("diabetes:Type 1 ")),
                                   Row(3, QStringLiteral("Hjerte: Svikt"))}
            << QStringLiteral("Diabetes[Type 1, Type 2] | Hjerte[Svikt]");
        QTest::newRow("no colon is a top-level population, trimmed")
            << QList<QVariantList>{Row(1, QStringLiteral("  Alle mine  ")), Row(2, QStringLiteral("Bb: Én"))}
            << QStringLiteral("Alle mine | Bb[Én]");
        QTest::newRow("only the first colon splits")
            << QList<QVariantList>{Row(1, QStringLiteral("Lab: HbA1c: over 8"))}
            << QStringLiteral("Lab[HbA1c: over 8]");
        QTest::newRow("a population named like a group stays a leaf")
            << QList<QVariantList>{Row(1, QStringLiteral("Diabetes")),
                                   Row(2, QStringLiteral("Diabetes: Type 1"))}
            << QStringLiteral("Diabetes | Diabetes[Type 1]");
        QTest::newRow("empty result") << QList<QVariantList>{} << QString();
    }
    void treeShape()
    {
        QFETCH(QList<QVariantList>, rows);
        QFETCH(QString, shape);
        TRecordingLog Log;
        TPopulationList List;
        TReportTree Tree(nullptr, &List, &Log);
        TMemoryDataSet Data;
        Rows(Data, AllColumns, rows);
        Tree.Load(&Data);
        QCOMPARE(TreeShape(Tree), shape);
        QCOMPARE(List.Count(), int(rows.size()));
        QVERIFY(Log.Contains(QStringLiteral("TReportTree.Load()"), QStringLiteral("Enter")));
    }

    void imagesAndGroupNodesGiveNoEntry()
    {
        TPopulationList List;
        TReportTree Tree(nullptr, &List, nullptr);
        TMemoryDataSet Data;
        Rows(Data, AllColumns, {Row(7, QStringLiteral("Gruppe: Tittel")), Row(8, QStringLiteral("Løs"))});
        Tree.Load(&Data);
        QTreeWidgetItem* Group = nullptr;
        QVERIFY(Tree.FindNode(QStringLiteral("GRUPPE"), Group));
        QCOMPARE(Group->data(0, TReportTree::ImageRole).toInt(), TReportTree::ImageGroup);
        QCOMPARE(Group->child(0)->data(0, TReportTree::ImageRole).toInt(), TReportTree::ImagePopulation);

        TPopulationData* Entry = nullptr;
        Tree.setCurrentItem(Group);
        QVERIFY(!Tree.ReportSelected(Entry));
        QVERIFY(Entry == nullptr);

        QVERIFY(Tree.Select(7));
        QVERIFY(Tree.ReportSelected(Entry));
        QCOMPARE(Entry->PopulationId(), 7);
        QCOMPARE(Entry->Title(), QStringLiteral("Gruppe: Tittel"));
        QCOMPARE(static_cast<TPopulationNode*>(Entry)->Caption(), QStringLiteral("Tittel"));
        QCOMPARE(Entry->QueryText(), QStringLiteral("dbo.List7 :StudyId"));
        QVERIFY(!Tree.Select(99));
        QVERIFY(!Tree.FindNode(QStringLiteral("finnes ikke"), Group));
    }

    void missingOptionalColumnsStillGiveAPopulation()
    {
        TPopulationList List;
        TReportTree Tree(nullptr, &List, nullptr);
        TMemoryDataSet Data;
        Rows(Data,
             {{QStringLiteral("ProcId"), TFieldType::ftInteger},
              {QStringLiteral("ProcDesc"), TFieldType::ftString},
              {QStringLiteral("SqlText"), TFieldType::ftString},
              {QStringLiteral("ProcSourceCode"), TFieldType::ftString},
              {QStringLiteral("InfoCaption"), TFieldType::ftString}},
             {{5, QStringLiteral("Uten hjelp"), QStringLiteral("dbo.X :StudyId"), QString(),
               QStringLiteral("Status")}});
        Tree.Load(&Data);
        TPopulationData* Entry = nullptr;
        QVERIFY(List.TryGetReport(5, Entry));
        QCOMPARE(Entry->HelpText(), QString());
        QCOMPARE(Entry->AsListbox(false), QStringLiteral("5\tUten hjelp\t\t"));
        QCOMPARE(Entry->AsListbox(true), QStringLiteral("5\tUten hjelp\t\t"));
    }

    void aMissingRequiredColumnFailsButTheTreeIsSorted()
    {
        TPopulationList List;
        TReportTree Tree(nullptr, &List, nullptr);
        TMemoryDataSet Data;
        Rows(Data, {{QStringLiteral("ProcDesc"), TFieldType::ftString}},
             {{QStringLiteral("Zeta")}, {QStringLiteral("Alfa")}});
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, Tree.Load(&Data));
        QCOMPARE(TreeShape(Tree), QStringLiteral("Zeta"));
    }

    void secondStudyLoadFindsOnlyItsOwnPopulations()
    {
        TPopulationList List;
        TReportTree Tree(nullptr, &List, nullptr);
        TMemoryDataSet First;
        Rows(First, AllColumns,
             {Row(1, QStringLiteral("A: Første studie")), Row(2, QStringLiteral("Bare i første"))});
        Tree.Load(&First);
        TMemoryDataSet Second;
        Rows(Second, AllColumns,
             {{1, QStringLiteral("A: Andre studie"), QStringLiteral("dbo.Other :StudyId"), QString(),
               QString(), QString()}});
        Tree.Load(&Second);
        QCOMPARE(List.Count(), 1);
        TPopulationData* Entry = nullptr;
        QVERIFY(Tree.FindReport(1, Entry));
        QCOMPARE(Entry->Title(), QStringLiteral("A: Andre studie"));
        QVERIFY(!Tree.FindReport(2, Entry));
        QCOMPARE(TreeShape(Tree), QStringLiteral("A[Andre studie]"));
    }

    void listBoxMatch_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("match");
        QTest::newRow("title, other case") << "TYPE 2" << true;
        QTest::newRow("help text") << "insulin" << true;
        QTest::newRow("id") << "42" << true;
        QTest::newRow("absent") << "hjerte" << false;
        QTest::newRow("empty never matches") << "" << false;
    }
    void listBoxMatch()
    {
        QFETCH(QString, filter);
        QFETCH(bool, match);
        TPopulationData Data(QStringLiteral("Type 2"));
        TMemoryDataSet Rows_;
        Rows(Rows_, AllColumns,
             {Row(42, QStringLiteral("Diabetes: Type 2"), QStringLiteral("Bruker insulin"))});
        Data.Load(&Rows_);
        QCOMPARE(Data.Match(filter), match);
        QCOMPARE(Data.AsListbox(false), QStringLiteral("42\tDiabetes: Type 2\tBruker insulin\t"));
        QCOMPARE(Data.GetCode(), QStringLiteral("42"));
    }

    void tryGetReportOnAnEmptyListLeavesTheEntry()
    {
        TPopulationList List;
        TPopulationData Marker(QStringLiteral("x"));
        TPopulationData* Entry = &Marker;
        QVERIFY(!List.TryGetReport(1, Entry));
        QCOMPARE(Entry, &Marker);
    }
};

QTEST_MAIN(TestPopulations)
#include "tst_populations.moc"
