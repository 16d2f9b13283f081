// The study's form catalogue: loading from the form query (appending, the
// closed result, a bad row, a study without forms, no database), lookups by
// name and id with obsolete and repeated forms, sorting by title, the
// study-change load and the names in the object tree.

#include "CRF/CRF.Meta.Form.List.h"

#include "CRF/CRF.Meta.Form.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "common/CannedSql.h"
#include "common/FakeStudy.h"
#include "common/RecordingLog.h"

#include <QtTest>

namespace {
const TColumns HeaderColumns = {
    {"FormId", TFieldType::ftInteger},           {"FormName", TFieldType::ftString},
    {"FormTitle", TFieldType::ftString},         {"Subtitle", TFieldType::ftString},
    {"Copyright", TFieldType::ftString},         {"SurveyStatus", TFieldType::ftString},
    {"CalculateInvalid", TFieldType::ftBoolean}, {"RatingScale", TFieldType::ftBoolean},
    {"Repeatable", TFieldType::ftBoolean},       {"ParentId", TFieldType::ftInteger},
    {"ThreadTypeId", TFieldType::ftInteger},     {"Instructions", TFieldType::ftString}};

QVariantList Header(int AId, const QString& AName, const QString& ATitle, const QString& AStatus,
                    bool ARepeatable = true)
{
    return {AId, AName, ATitle, "", "", AStatus, false, false, ARepeatable, 0, 0, ""};
}

// The forms of the catalogue as "id:name" in list order.
QString Listing(const TMetaFormList& AList)
{
    QStringList result;
    for (int i = 0; i < AList.Count(); ++i)
        result << QStringLiteral("%1:%2")
                      .arg(AList.Get_MetaForm(i)->FormId())
                      .arg(AList.Get_MetaForm(i)->Name());
    return result.join(' ');
}
} // namespace

class TestMetaFormList : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TCannedSql FSql;
    // Rows answered to the form query, by study id.
    QMap<int, QList<QVariantList>> FStudyForms;

    TOwned<TMetaFormList> LoadedList(const QList<QVariantList>& ARows)
    {
        FStudyForms[7] = ARows;
        auto list = MakeOwned<TMetaFormList>(&FSql, &FLog);
        list->Load(7);
        return list;
    }

private Q_SLOTS:
    void init()
    {
        FLog.Clear();
        FSql.Statements.clear();
        FStudyForms.clear();
        FSql.OnQuery = [this](const QString&, const QVariantList& AParams, TMemoryDataSet& AData) {
            const QList<QVariantList> rows = FStudyForms.value(AParams.value(0).toInt());
            if (!rows.isEmpty() && rows.first().isEmpty()) // a row the header cannot be read from
                Rows(AData, HeaderColumns.mid(0, 2), {{5, "Uten tittel"}});
            else
                Rows(AData, HeaderColumns, rows);
        };
    }

    void loadAppendsTheStudysForms()
    {
        FStudyForms[7] = {Header(12, "KOLS", "KOLS-kontroll", "Open"),
                          Header(14, "Astma", "Astma", "Closed")};
        FStudyForms[8] = {Header(30, "Diabetes", "Diabetes", "Open")};
        auto list = MakeOwned<TMetaFormList>(&FSql, &FLog);
        list->Load(7);
        list->Load(8); // not cleared first
        QCOMPARE(Listing(*list), QStringLiteral("12:KOLS 14:Astma 30:Diabetes"));
        QCOMPARE(FSql.Statements, QStringList({QStringLiteral("EXEC dbo.GetMetaForms :StudyId [7]"),
                                               QStringLiteral("EXEC dbo.GetMetaForms :StudyId [8]")}));
        QCOMPARE(list->FormTitle(12), QStringLiteral("KOLS-kontroll"));
        QCOMPARE(list->FormName(30), QStringLiteral("Diabetes"));
        QVERIFY(list->IsObsolete(14));
        QVERIFY(!list->IsObsolete(12));
    }

    void aStudyWithoutFormsIsAWarning()
    {
        auto list = LoadedList({});
        QCOMPARE(list->Count(), 0);
        QVERIFY2(FLog.Contains(QStringLiteral("TMetaFormList.Load(7): The study has no forms"),
                               QStringLiteral("SilentWarning")),
                 qPrintable(FLog.Lines().join('\n')));
    }

    void aBadRowLeavesNoHalfReadForm()
    {
        auto list = MakeOwned<TMetaFormList>(&FSql, &FLog);
        FStudyForms[7] = {Header(12, "KOLS", "KOLS-kontroll", "Open")};
        list->Load(7);
        FStudyForms[7] = {QVariantList()};
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, list->Load(7));
        QCOMPARE(Listing(*list), QStringLiteral("12:KOLS"));
    }

    void loadWithoutDatabaseIsAnAssertion()
    {
        auto list = MakeOwned<TMetaFormList>(nullptr, &FLog);
        try {
            list->Load(3);
            QFAIL("no assertion");
        } catch (const EAssertionFailed& e) {
            QVERIFY2(e.Message().startsWith(QStringLiteral("TMetaFormList.Load(3): SQL is nil")),
                     qPrintable(e.Message()));
        }
    }

    void formIdByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("id");
        QTest::newRow("only an obsolete form has it") << "Astma" << -1;
        QTest::newRow("an obsolete and a current form") << "KOLS" << 13;
        QTest::newRow("letters a to z in any case") << "kols" << 13;
        QTest::newRow("other letters keep their case") << "ærlig" << -1;
        QTest::newRow("same letters, own case") << "Ærlig" << 20;
        QTest::newRow("unknown") << "Hjerte" << -1;
    }
    void formIdByName()
    {
        QFETCH(QString, name);
        QFETCH(int, id);
        auto list =
            LoadedList({Header(12, "KOLS", "Gammel KOLS", "Closed"), Header(14, "Astma", "Astma", "closed"),
                        Header(13, "KOLS", "KOLS", "Open"), Header(20, "Ærlig", "Ærlig", "Open")});
        QCOMPARE(list->FormId(name), id);
    }

    void lookupsById()
    {
        auto list =
            LoadedList({Header(12, "Første", "A", "Open", false), Header(12, "Andre", "B", "Open", true)});
        ICRFMetaForm* form = nullptr;
        QVERIFY(list->TryGetForm(12, form));
        QCOMPARE(form->Name(), QStringLiteral("Første")); // the first added of a repeated id
        QVERIFY(!list->IsRepeatable(12));
        QVERIFY(!list->TryGetForm(99, form));
        QVERIFY(form == nullptr);
        QCOMPARE(list->FormTitle(99), QString());
        QCOMPARE(list->FormName(99), QString());
    }

    void unknownIdsRaise()
    {
        auto list = LoadedList({Header(12, "KOLS", "KOLS", "Open")});
        const auto message = [](const std::function<void()>& ACall) {
            try {
                ACall();
            } catch (const Exception& e) {
                return e.Message();
            }
            return QStringLiteral("<nothing raised>");
        };
        QCOMPARE(message([&] { list->IsRepeatable(99); }),
                 QStringLiteral("TMetaFormList.IsRepeatable(99): Unknown FormId"));
        QCOMPARE(message([&] { list->IsObsolete(99); }),
                 QStringLiteral("TMetaFormList.IsObsolete(99): Form not found (n=1)"));
    }

    void addMakesAnEmptyFormOfThatId()
    {
        auto list = MakeOwned<TMetaFormList>(nullptr, &FLog);
        ICRFMetaForm* form = list->Add(42);
        QCOMPARE(form->FormId(), 42);
        QCOMPARE(form->Name(), QString());
        QCOMPARE(list->Count(), 1);
        list->Clear();
        QCOMPARE(list->Count(), 0);
    }

    void sortByTitleIgnoresTheCaseOfATilZ()
    {
        auto list = LoadedList({Header(1, "a", "beta", "Open"), Header(2, "b", "Alfa", "Open"),
                                Header(3, "c", "Øvre", "Open"), Header(4, "d", "alfa", "Open"),
                                Header(5, "e", "Zeta", "Open"), Header(6, "f", "øvre", "Open")});
        list->SortByTitle();
        // Equal titles keep their order; Ø and ø are different letters
        // after z, ordered by their codes.
        QCOMPARE(Listing(*list), QStringLiteral("2:b 4:d 1:a 5:e 3:c 6:f"));
    }

    void studyChangeLoadsTheSendersStudy()
    {
        FStudyForms[9] = {Header(90, "Hjerte", "Hjerte", "Open")};
        auto list = MakeOwned<TMetaFormList>(&FSql, &FLog);
        TFakeStudyContext study;
        study.FStudyId = 9;
        list->AfterStudyChange(&study);
        QCOMPARE(Listing(*list), QStringLiteral("90:Hjerte"));
        QCOMPARE(list->GetNamePath(), QStringLiteral("TMetaFormList"));
    }

    void objectTreeNamesAreIds()
    {
        auto list = LoadedList({Header(12, "KOLS", "KOLS", "Open"), Header(30, "30", "Tretti", "Open")});
        QStringList names;
        list->GetObjectNames(names);
        QCOMPARE(names, QStringList({"12", "30"}));
        QObject* object = nullptr;
        QVERIFY(list->TryGetObject(QStringLiteral("12"), object));
        QCOMPARE(object->property("Name").toString(), QStringLiteral("KOLS"));
        QVERIFY(!list->TryGetObject(QStringLiteral("KOLS"), object)); // names are ids only
        QVERIFY(object == nullptr);
        QVERIFY(!list->TryGetObject(QStringLiteral("99"), object));
    }
};

QTEST_GUILESS_MAIN(TestMetaFormList)
#include "tst_meta_form_list.moc"
