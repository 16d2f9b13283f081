// Answer lists: the order of values, option texts with a star, ranges and
// scores, the conversions between texts, values and scores, the one-line
// and HTML listings, comparing lists, the list id, and filling a list from
// answer rows.

#include "CRF/CRF.Meta.Enum.h"
#include "CRF/CRF.Meta.EnumItem.h"
#include "CRF/CRF.Meta.Item.Interfaces.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "common/CannedSql.h"
#include "common/RecordingLog.h"

#include <QtTest>

namespace {
struct TOption
{
    int Value;
    QString Text;
    double Score;
};

// A list with id 11 of these options (scored when AScored).
std::unique_ptr<TCRFEnum> MakeList(const QList<TOption>& AOptions, bool AScored = true)
{
    auto list = std::make_unique<TCRFEnum>(11);
    for (const TOption& option : AOptions) {
        ICRFEnumItem* item = list->Add(option.Value, option.Text, QString());
        if (AScored)
            item->SetScore(option.Score);
    }
    return list;
}

const QList<TOption> Smoking = {
    {0, "Aldri", 0}, {1, "Tidligere*", 10}, {2, "Av og til", 20}, {4, "Daglig", 30}};

const TColumns AnswerColumns = {
    {"ItemId", TFieldType::ftInteger},      {"AnswerId", TFieldType::ftInteger},
    {"OrderNumber", TFieldType::ftInteger}, {"OptionText", TFieldType::ftString},
    {"VerboseText", TFieldType::ftString},  {"ShortCode", TFieldType::ftString},
    {"Score", TFieldType::ftFloat},         {"LastUpdate", TFieldType::ftDateTime},
    {"ICD10", TFieldType::ftString}};
} // namespace

Q_DECLARE_METATYPE(TCRFEnumCompareResult)

class TestMetaEnum : public QObject
{
    Q_OBJECT

private slots:
    // Values must ascend strictly from 0; a refused value adds nothing.
    void order_data()
    {
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("error");
        QTest::newRow("from 0") << QList<int>{0, 1, 2} << 3 << "";
        QTest::newRow("from 5 with gaps") << QList<int>{5, 7, 20} << 3 << "";
        QTest::newRow("negative first")
            << QList<int>{-1} << 0 << "TCRFEnum.AddEnumItem: Enum 11 is out of order at -1 (LastAdded=-1)";
        QTest::newRow("repeated") << QList<int>{1, 2, 2} << 2
                                  << "TCRFEnum.AddEnumItem: Enum 11 is out of order at 2 (LastAdded=2)";
        QTest::newRow("descending") << QList<int>{3, 1} << 1
                                    << "TCRFEnum.AddEnumItem: Enum 11 is out of order at 1 (LastAdded=3)";
    }
    void order()
    {
        QFETCH(QList<int>, values);
        QFETCH(int, count);
        QFETCH(QString, error);
        TCRFEnum list(11);
        QString raised;
        for (int v : values) {
            try {
                list.Add(v, QStringLiteral("Svar %1").arg(v), QString());
            } catch (const Exception& e) {
                raised = e.Message();
            }
        }
        QCOMPARE(raised, error);
        QCOMPARE(list.Count(), count);
        for (int i = 0; i < count; ++i) {
            QCOMPARE(list.Get_EnumItem(i)->Value(), values[i]);
            QCOMPARE(list.IndexOfValue(values[i]), i);
        }
        QCOMPARE(list.LastAdded(), count ? values[count - 1] : -1);
        QVERIFY_THROWS_EXCEPTION(EListError, list.Get_EnumItem(count));
    }

    void optionTexts_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("excluded");
        QTest::addColumn<bool>("sentence");
        QTest::newRow("plain") << "Ja"
                               << "Ja" << false << false;
        QTest::newRow("star") << "Ja*"
                              << "Ja" << true << false;
        QTest::newRow("two stars") << "Ja**"
                                   << "Ja*" << true << false;
        QTest::newRow("star inside") << "J*a"
                                     << "J*a" << false << false;
        QTest::newRow("blanks kept") << " Ja "
                                     << " Ja " << false << false;
        QTest::newRow("sentence") << "Jeg røyker daglig."
                                  << "Jeg røyker daglig." << false << true;
        QTest::newRow("lower-case sentence") << "jeg røyker."
                                             << "jeg røyker." << false << false;
        QTest::newRow("starred sentence") << "Øvrige.*"
                                          << "Øvrige." << true << true;
        QTest::newRow("empty") << ""
                               << "" << false << false;
    }
    void optionTexts()
    {
        QFETCH(QString, given);
        QFETCH(QString, text);
        QFETCH(bool, excluded);
        QFETCH(bool, sentence);
        TCRFEnum list(11);
        ICRFEnumItem* item = list.Add(3, given, QStringLiteral("  utfyllende "));
        QCOMPARE(item->ItemText(), text);
        QCOMPARE(item->ExcludeFromText(), excluded);
        QCOMPARE(item->Starred(), excluded);
        QCOMPARE(item->IsFullSentence(), sentence);
        QCOMPARE(item->VerboseText(), QStringLiteral("utfyllende"));
        QCOMPARE(list.ValueToText(3), text);
    }

    void verboseItems_data()
    {
        QTest::addColumn<QStringList>("verbose");
        QTest::addColumn<bool>("has");
        QTest::newRow("none") << QStringList{"", ""} << false;
        QTest::newRow("blank") << QStringList{"  ", "\t"} << false;
        QTest::newRow("second") << QStringList{"", "mer"} << true;
    }
    void verboseItems()
    {
        QFETCH(QStringList, verbose);
        QFETCH(bool, has);
        TCRFEnum list(11);
        for (int i = 0; i < verbose.size(); ++i)
            list.Add(i, "x", verbose[i]);
        QCOMPARE(list.HasVerboseItems(), has);
        QVERIFY(list.ShowNumbers());
        QVERIFY(!list.UseLetters());
    }

    void ranges_data()
    {
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<QList<double>>("scores");
        QTest::addColumn<int>("minOrder");
        QTest::addColumn<int>("maxOrder");
        QTest::addColumn<double>("minScore");
        QTest::addColumn<double>("maxScore");
        QTest::newRow("1 to 5") << QList<int>{1, 2, 3, 4, 5} << QList<double>{1, 2, 3, 4, 5} << 0 << 5 << 0.0
                                << 5.0;
        QTest::newRow("scores 10 20 30")
            << QList<int>{0, 1, 2} << QList<double>{10, 20, 30} << 0 << 2 << 0.0 << 30.0;
        QTest::newRow("negative scores")
            << QList<int>{0, 1} << QList<double>{-3, -1.5} << 0 << 1 << -3.0 << 0.0;
        QTest::newRow("single 0") << QList<int>{0} << QList<double>{0} << 0 << 0 << 0.0 << 0.0;
    }
    void ranges()
    {
        QFETCH(QList<int>, values);
        QFETCH(QList<double>, scores);
        TCRFEnum list(11);
        for (int i = 0; i < values.size(); ++i)
            list.Add(values[i], "x", QString())->SetScore(scores[i]);
        QTEST(list.MinOrder(), "minOrder");
        QTEST(list.MaxOrder(), "maxOrder");
        QTEST(list.MinScore(), "minScore");
        QTEST(list.MaxScore(), "maxScore");
    }

    // Queries that need options raise on an empty list, naming the property.
    void emptyList()
    {
        TCRFEnum list(11);
        const QList<QPair<QString, std::function<void()>>> queries = {
            {"MinOrder", [&] { list.MinOrder(); }},      {"MaxOrder", [&] { list.MaxOrder(); }},
            {"MinScore", [&] { list.MinScore(); }},      {"MaxScore", [&] { list.MaxScore(); }},
            {"MinOrder", [&] { list.AsText(true); }},    {"MinOrder", [&] { list.AsHtml(); }},
            {"MinOrder", [&] { list.TextToValue("a"); }}};
        for (const auto& query : queries) {
            try {
                query.second();
                QFAIL(qPrintable(query.first));
            } catch (const ERangeError& e) {
                QCOMPARE(e.Message(),
                         QStringLiteral("Property %1 is undefined for Count=0").arg(query.first));
            }
        }
        QCOMPARE(list.ScoreToValue(0), -1);
        QCOMPARE(list.ValueToScore(0), -1.0);
        QCOMPARE(list.IndexOfValue(0), -1);
        QVERIFY(!list.ValidValue(0));
    }

    void textToValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("whole text") << "Daglig" << 4;
        QTest::newRow("start") << "Da" << 4;
        QTest::newRow("lower case") << "av" << 2;
        QTest::newRow("two match, lower value wins") << "A" << 0;
        QTest::newRow("starred text without star") << "tidligere" << 1;
        QTest::newRow("star is not in the text") << "Tidligere*" << -1;
        QTest::newRow("inside only") << "glig" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("longer than option") << "Dagligvare" << -1;
    }
    void textToValue()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(MakeList(Smoking)->TextToValue(text), value);
    }

    // Only a to z are compared without regard to case.
    void textToValueFoldsOnlyAToZ()
    {
        auto list = MakeList({{0, "Ærlig", 0}, {1, "øl", 1}});
        QCOMPARE(list->TextToValue("Æ"), 0);
        QCOMPARE(list->TextToValue("æ"), -1);
        QCOMPARE(list->TextToValue("Ø"), -1);
        QCOMPARE(list->TextToValue("øL"), 1);
    }

    void scores_data()
    {
        QTest::addColumn<double>("score");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("ambiguous");
        QTest::newRow("exact") << 20.0 << 2 << false;
        QTest::newRow("within tolerance") << 20.0 + 1e-12 << 2 << false;
        QTest::newRow("outside tolerance") << 20.0 + 1e-9 << -1 << false;
        QTest::newRow("none") << 15.0 << -1 << false;
        QTest::newRow("shared") << 30.0 << 0 << true;
        QTest::newRow("zero") << 0.0 << 0 << false;
    }
    void scores()
    {
        QFETCH(double, score);
        QFETCH(int, value);
        QFETCH(bool, ambiguous);
        auto list = MakeList({{0, "a", 0}, {1, "b", 10}, {2, "c", 20}, {3, "d", 30}, {5, "e", 30}});
        if (!ambiguous) {
            QCOMPARE(list->ScoreToValue(score), value);
            return;
        }
        try {
            list->ScoreToValue(score);
            QFAIL("no EDuplicateScore");
        } catch (const EDuplicateScore& e) {
            QCOMPARE(e.Message(), QStringLiteral("TCRFEnum.ScoreToOrd \"11\": Ambiguous 30"));
        }
    }

    void valueLookups()
    {
        auto list = MakeList(Smoking);
        list->Get_EnumItem(3)->SetShortCode(" D ");
        QCOMPARE(list->ValueToScore(4), 30.0);
        QCOMPARE(list->ValueToScore(3), -1.0);
        QCOMPARE(list->ShortCode(4), QStringLiteral("D"));
        QCOMPARE(list->ShortCode(3), QString());
        QCOMPARE(list->ValueToText(3), QString());
        QCOMPARE(list->IndexOfValue(4), 3);
        QCOMPARE(list->IndexOfValue(3), -1);
        QCOMPARE(list->IndexOfValue(-1), -1);
        QVERIFY(list->ValidValue(2));
        QVERIFY(!list->ValidValue(3));
        QVERIFY(!list->ValidValue(-1));
        ICRFEnumItem* item = nullptr;
        QVERIFY(list->TryGetItem(1, item));
        QCOMPARE(item->ItemText(), QStringLiteral("Tidligere"));
        QVERIFY(!list->TryGetItem(3, item));
        QCOMPARE(item, nullptr);
    }

    void asText_data()
    {
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("withValues");
        QTest::addColumn<QString>("expected");
        QTest::newRow("texts") << QList<int>{0, 1, 2} << QStringList{"Nei", "Kanskje", "Ja"} << false
                               << "Nei / Kanskje / Ja";
        QTest::newRow("with values") << QList<int>{0, 1, 2} << QStringList{"Nei", "Kanskje", "Ja"} << true
                                     << "0,1,2Nei / Kanskje / Ja";
        QTest::newRow("one option") << QList<int>{3} << QStringList{"Bare"} << true << "3Bare";
        QTest::newRow("star kept inside")
            << QList<int>{0, 1} << QStringList{"A* B", "C"} << false << "A B / C";
        QTest::newRow("trimmed") << QList<int>{0, 1} << QStringList{" A", "B "} << false << "A / B";
    }
    void asText()
    {
        QFETCH(QList<int>, values);
        QFETCH(QStringList, texts);
        QFETCH(bool, withValues);
        TCRFEnum list(11);
        for (int i = 0; i < values.size(); ++i)
            list.Add(values[i], texts[i], QString());
        QTEST(list.AsText(withValues), "expected");
    }

    void asHtml()
    {
        auto list = MakeList({{0, "Nei", 0}, {2, "<Ja>", 2}});
        QCOMPARE(list->AsHtml(), QStringLiteral("\r\n<b>[0]</b> Nei \r\n<b>[2]</b> &lt;Ja&gt; \r\n"));
    }

    void compareLists_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<TCRFEnumCompareResult>("result");
        QTest::newRow("same") << "" << TCRFEnumCompareResult::ecrNoDiff;
        QTest::newRow("text case") << "case" << TCRFEnumCompareResult::ecrNoDiff;
        QTest::newRow("text") << "text" << TCRFEnumCompareResult::ecrMinorDiff;
        QTest::newRow("verbose") << "verbose" << TCRFEnumCompareResult::ecrMinorDiff;
        QTest::newRow("short code") << "code" << TCRFEnumCompareResult::ecrMinorDiff;
        QTest::newRow("score") << "score" << TCRFEnumCompareResult::ecrMajorDiff;
        QTest::newRow("value") << "value" << TCRFEnumCompareResult::ecrMajorDiff;
        QTest::newRow("count") << "count" << TCRFEnumCompareResult::ecrMajorDiff;
    }
    void compareLists()
    {
        QFETCH(QString, change);
        QFETCH(TCRFEnumCompareResult, result);
        auto list = MakeList(Smoking);
        QList<TOption> other = Smoking;
        if (change == "case")
            other[2].Text = "AV OG TIL";
        else if (change == "text")
            other[2].Text = "Av og på";
        else if (change == "score")
            other[2].Score = 21;
        else if (change == "value")
            other[3].Value = 5;
        else if (change == "count")
            other.removeLast();
        auto otherList = MakeList(other);
        if (change == "verbose")
            otherList->Get_EnumItem(1)->SetVerboseText("mer");
        else if (change == "code")
            otherList->Get_EnumItem(1)->SetShortCode("T");
        QCOMPARE(list->Compare(otherList.get()), result);
        QCOMPARE(otherList->Compare(list.get()), result);
    }

    void listId_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<int>>("sets");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("error");
        QTest::newRow("same again") << 11 << QList<int>{11} << 11 << "";
        QTest::newRow("change") << 11 << QList<int>{12} << 11 << "TCRFEnum.Id can not changed from 11 to 12";
        QTest::newRow("zero once") << 0 << QList<int>{12} << 12 << "";
        QTest::newRow("zero then change")
            << 0 << QList<int>{12, 13} << 12 << "TCRFEnum.Id can not changed from 12 to 13";
    }
    void listId()
    {
        QFETCH(int, start);
        QFETCH(QList<int>, sets);
        QFETCH(QString, error);
        TCRFEnum list(start);
        QString raised;
        for (int id : sets) {
            try {
                list.SetId(id);
            } catch (const Exception& e) {
                raised = e.Message();
            }
        }
        QCOMPARE(raised, error);
        QTEST(list.Id(), "id");
    }

    void optionAsListEntry()
    {
        auto list = MakeList({{3, "Daglig røyk", 2.5}});
        auto* item = dynamic_cast<TCRFEnumItem*>(list->Get_EnumItem(0));
        QVERIFY(item);
        QCOMPARE(item->AsListbox(false), QStringLiteral("3\t\tDaglig røyk"));
        QCOMPARE(item->AsListbox(true), item->AsListbox(false));
        QVERIFY(item->IsCurrent());
        QCOMPARE(item->V(), QStringLiteral("3"));
        QCOMPARE(item->DN(), QString());
        QCOMPARE(item->GetValue(), QStringLiteral("2,5"));
        QCOMPARE(item->GetDescription(), QStringLiteral("DAGLIG RøYK"));
        QVERIFY(item->Match("daglig"));
        QVERIFY(item->Match("3"));
        QVERIFY(!item->Match("snus"));
        QVERIFY(item->HasScore());
        try {
            item->Load(nullptr);
            QFAIL("Load did not raise");
        } catch (const ENotImplemented& e) {
            QCOMPARE(e.Message(), QStringLiteral("The load method is not implemented for TCRFEnumItem"));
        }
    }

    void optionSettersTrim()
    {
        TCRFEnum list(1);
        ICRFEnumItem* item = list.Add(0, "a", "");
        item->SetHelpText(" h ");
        item->SetVarName(" v ");
        item->SetICD10(" F17 ");
        QCOMPARE(item->HelpText(), QStringLiteral("h"));
        QCOMPARE(item->VarName(), QStringLiteral("v"));
        QCOMPARE(item->ICD10(), QStringLiteral(" F17 "));
    }

    // Answer rows as the loaders read them.
    void answerRows_data()
    {
        QTest::addColumn<QList<QVariantList>>("rows");
        QTest::addColumn<bool>("withScoreColumn");
        QTest::addColumn<QString>("expected"); // value:text:score:code:answerId per option
        QTest::addColumn<int>("warnings");
        const QVariant noScore;
        QTest::newRow("two rows") << QList<QVariantList>{{5, 100, 0, "Nei", "", "N", 0.0, QVariant(), "Z72"},
                                                         {5, 101, 1, "Ja*", "Røyker", "J", 4.0, QVariant(),
                                                          ""}}
                                  << true << "0:Nei:0:N:100|1:Ja:4:J:101" << 0;
        QTest::newRow("null score is the value")
            << QList<QVariantList>{{5, 100, 0, "Nei", "", "", noScore, QVariant(), ""},
                                   {5, 101, 3, "Ja", "", "", noScore, QVariant(), ""}}
            << true << "0:Nei:0::100|3:Ja:3::101" << 0;
        QTest::newRow("no score column")
            << QList<QVariantList>{{5, 100, 2, "Nei", "", ""}, {5, 101, 4, "Ja", "", ""}} << false
            << "2:Nei:2::100|4:Ja:4::101" << 0;
        QTest::newRow("same answer twice")
            << QList<QVariantList>{{5, 100, 0, "Nei", "", "", 0.0}, {5, 102, 0, "NEI", "", "", 9.0}} << true
            << "0:Nei:0::100" << 0;
        QTest::newRow("other answer for a value")
            << QList<QVariantList>{{5, 100, 0, "Nei", "", "", 0.0}, {5, 102, 0, "Aldri", "", "", 9.0}} << true
            << "0:Nei:0::100" << 1;
    }
    void answerRows()
    {
        QFETCH(QList<QVariantList>, rows);
        QFETCH(bool, withScoreColumn);
        QFETCH(QString, expected);
        QFETCH(int, warnings);
        TColumns columns = AnswerColumns;
        if (!withScoreColumn)
            columns = columns.mid(0, 6);
        TMemoryDataSet data;
        Rows(data, columns, rows);
        TRecordingLog log;
        TCRFEnum list(5);
        for (; !data.Eof(); data.Next())
            LoadItemAnswer(&list, &data, &log, QStringLiteral("TCRFProtocolLoader"));
        QStringList options;
        for (int i = 0; i < list.Count(); ++i) {
            ICRFEnumItem* item = list.Get_EnumItem(i);
            options << QStringLiteral("%1:%2:%3:%4:%5")
                           .arg(item->Value())
                           .arg(item->ItemText())
                           .arg(item->Score())
                           .arg(item->ShortCode())
                           .arg(item->AnswerId());
        }
        QCOMPARE(options.join('|'), expected);
        QCOMPARE(log.CountOf("TCRFProtocolLoader.LoadItemAnswer: Option 5 has multiple answers: Aldri",
                             "SilentWarning"),
                 warnings);
        QCOMPARE(log.GetCount(), warnings);
    }

    void answerRowsThatFail()
    {
        TCRFEnum list(5);
        TMemoryDataSet data;
        // Out of order: the list keeps what it had.
        Rows(data, AnswerColumns, {{5, 100, 2, "B", "", "", 1.0}, {5, 101, 1, "A", "", "", 2.0}});
        LoadItemAnswer(&list, &data, nullptr, "L");
        data.Next();
        QVERIFY_THROWS_EXCEPTION(ECRFInvalidMetadata, LoadItemAnswer(&list, &data, nullptr, "L"));
        QCOMPARE(list.Count(), 1);
        // A row without OptionText is refused before anything is added.
        Rows(data, {{"OrderNumber", TFieldType::ftInteger}, {"VerboseText", TFieldType::ftString}},
             {{7, ""}});
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, LoadItemAnswer(&list, &data, nullptr, "L"));
        QCOMPARE(list.Count(), 1);
        QCOMPARE(list.LastAdded(), 2);
        // No list: the row is skipped.
        LoadItemAnswer(nullptr, &data, nullptr, "L");
    }
};

QTEST_GUILESS_MAIN(TestMetaEnum)
#include "tst_meta_enum.moc"
