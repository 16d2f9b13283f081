// The macro objects "Summary" and "ITEM" over stand-ins for the patient's
// form list, the stored values and the form loader: which stored form a
// summary narrates (age limit from the selected form's day, too recent
// forms, empty newer forms, the name pattern), its options (the header
// setting that outlives a request, the skip list until the next person),
// the item's latest value with "MaxAge" and "Clean", the shared catalogue
// item reloaded on every lookup, and both answered through the real macro
// mediator.

#include "CRF/CRF.ClinData.Interfaces.h"
#include "CRF/CRF.ClinDatapoint.h"
#include "CRF/CRF.ClinForm.Interfaces.h"
#include "CRF/CRF.Input.Form.h"
#include "CRF/CRF.Input.Item.h"
#include "CRF/CRF.Loader.Form.h"
#include "CRF/CRF.Output.ItemData.h"
#include "CRF/CRF.Output.Narrator.Form.h"
#include "CRF/CRF.Output.Narrator.Settings.h"
#include "CRF/CRF.Output.Summary.h"
#include "CRF/CRF.Protocol.h"

#include "LIB/Service/Ovrane.Classes.MacroHandler.h"
#include "LIB/Service/Ovrane.Classes.ObjectTree.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Utils.Params.h"
#include "common/FakeStudy.h"
#include "common/FormFixtures.h"
#include "common/RecordingLog.h"
#include "common/StubClinFormList.h"

#include <QtTest>
#include <map>
#include <memory>

namespace {
using T = TCRFItemType;

// Noon of the test's today.
const TDateTime Today = EncodeDateTime(2026, 5, 15, 12, 0, 0);

// The patient's stored forms, newest first as the real list keeps them.
class TFakeClinForms : public TStubClinFormList
{
public:
    std::vector<std::unique_ptr<TFakeClinForm>> Forms;
    ICRFClinForm* Selected = nullptr;

    // A stored form of that definition, ADaysAgo before the test's noon.
    TFakeClinForm* Add(const QString& AName, int AFormId, double ADaysAgo,
                       const QString& AComment = QString())
    {
        auto form = std::make_unique<TFakeClinForm>();
        form->FName = AName;
        form->FFormId = AFormId;
        form->FEventTime = TDateTime(Today.Value - ADaysAgo);
        form->FEventNum = int(Forms.size()) + 1;
        form->FEventId = 100 + form->FEventNum;
        form->FClinFormId = 500 + form->FEventNum;
        form->FComment = AComment;
        Forms.push_back(std::move(form));
        std::stable_sort(Forms.begin(), Forms.end(), [](const auto& A, const auto& B) {
            return A->FEventTime.Value > B->FEventTime.Value;
        });
        for (const auto& f : Forms)
            if (f->FName == AName && f->FEventTime.Value == Today.Value - ADaysAgo)
                return f.get();
        return nullptr;
    }

    int Count() override { return int(Forms.size()); }
    ICRFClinForm* SelectedClinForm() const override { return Selected; }
    bool AnythingSelected() override { return Selected; }
    bool Get_ClinForm(int AIndex, ICRFClinForm*& AClinForm) override
    {
        AClinForm = AIndex >= 0 && AIndex < Count() ? Forms[size_t(AIndex)].get() : nullptr;
        return AClinForm;
    }
    void SetSelectedClinForm(ICRFClinForm* AClinForm) override { Selected = AClinForm; }
};

// Form definitions by id: WEIGHT (kg) on the weight forms, BPSYS on the
// blood pressure form. Every load is kept.
class TFakeFormLoader : public ICRFFormLoader
{
public:
    explicit TFakeFormLoader(ILog* ALog) : Form(MakeOwned<TCRFForm>(ALog)) {}

    TOwned<TCRFForm> Form;
    QList<int> Loads;

    ICRFForm* GetForm() const override { return Form.get(); }
    bool Load(int AMetaFormId, TCRFFormLocation) override
    {
        Loads << AMetaFormId;
        Form->ClearMetadata();
        static const std::map<int, std::pair<QString, QString>> definitions = {
            {1, {QStringLiteral("Vekt"), QStringLiteral("WEIGHT")}},
            {2, {QStringLiteral("Vektkontroll"), QStringLiteral("WEIGHT")}},
            {3, {QStringLiteral("Blodtrykk"), QStringLiteral("BPSYS")}}};
        const auto& [name, varName] = definitions.at(AMetaFormId);
        LoadFormHeader(Form.get(), AMetaFormId, name);
        TCRFItem* item = Form->Add(AMetaFormId * 10, varName, T::lsQN);
        LoadItemDefinition(item, {{"ItemText", varName == QLatin1String("WEIGHT") ? "Vekt" : "Systolisk"},
                                  {"UnitStr", varName == QLatin1String("WEIGHT") ? "kg" : "mmHg"}});
        item->Normalize();
        return true;
    }
};

// Stored numbers per event number, and the newest point of each variable
// as the clinical data's object tree answers it.
class TFakeClinDataBase : public IClinData
{
public:
    std::map<int, std::map<QString, double>> Values; // event number -> variable -> value
    QList<int> LoadedEvents;

    bool TryGetDatapoint(const QString&, int) override { return false; }
    void LoadCurrent(ICRFItem*) override {}
    int Count() const override { return 0; }
    void GoToFirst() override {}
    bool GoToNext() override { return false; }
    bool Bof() const override { return true; }
    bool Eof() const override { return true; }
    IClinDatapoint* Current() const override { return nullptr; }
    int Load(ICRFForm* AForm) override
    {
        LoadedEvents << AForm->EventNum();
        int count = 0;
        const auto values = Values.find(AForm->EventNum());
        for (int i = 0; values != Values.end() && i < AForm->Count(); ++i) {
            ICRFItem* item = AForm->Get_Item(i);
            const auto value = values->second.find(item->VarName());
            if (value != values->second.end()) {
                item->SetOriginalValue(value->second, QString(), AForm->EventNum(), AForm->EventId(),
                                       900 + i);
                ++count;
            }
        }
        return count;
    }
    bool TrySaveForm(ICRFForm*, int&, int&) override { return false; }
    void FindEventsWithSimilarData(ICRFForm*, IClinEventList*) override {}
    void Populate(ICRFItem*, ICRFForm*) override {}
    void RefreshFromServer() override {}
    void RefreshSingleFormData(int, TDateTime, int&) override {}
};

class TFakeClinData : public TFakeClinDataBase, public IObjectTree
{
public:
    std::map<QString, TOwned<TClinDatapoint>> Newest;

    // The newest stored value of the variable, ADaysAgo before the test's noon.
    // A date goes to the date column, as a date item stores it.
    void SetNewest(const QString& AVarName, const QVariant& AValue, double ADaysAgo)
    {
        TMemoryDataSet data;
        const QDateTime when = TDateTime(Today.Value - ADaysAgo).ToQDateTime();
        const bool date = AValue.typeId() == QMetaType::QDateTime;
        Rows(data, DatapointColumns,
             {{7, 107, 77, 1, AVarName, when, when, date ? QVariant() : AValue, date ? AValue : QVariant(),
               QVariant(),
               date ? QVariant(AValue.toDateTime().toString(QStringLiteral("dd.MM.yyyy"))) : QVariant(), 0,
               1}});
        TClinDataPointFields fields;
        fields.FindFields(&data);
        auto point = MakeOwned<TClinDatapoint>(nullptr);
        point->Load(fields);
        Newest[AVarName.toUpper()] = std::move(point);
    }

    bool TryGetObject(const QString& AName, QObject*& AObject) override
    {
        const auto found = Newest.find(AName.toUpper());
        AObject = found == Newest.end() ? nullptr : found->second.get();
        return AObject;
    }
    void GetObjectNames(QStringList& AStrings) override
    {
        for (const auto& [name, point] : Newest)
            AStrings << name;
    }
};

struct TSummaryFixture
{
    TRecordingLog& Log;
    TFakeClinForms Forms;
    TFakeClinData Data;
    TFakeFormLoader Loader;
    TOwned<TCRFFormSummary> Summary;

    explicit TSummaryFixture(TRecordingLog& ALog)
        : Log(ALog), Loader(&ALog), Summary(MakeOwned<TCRFFormSummary>(&Data, &Forms, &Loader, &ALog))
    {
    }

    // A stored weight form; an empty value leaves it without one.
    TFakeClinForm* Weight(const QString& AName, double ADaysAgo, const QVariant& AValue,
                          const QString& AComment = QString())
    {
        TFakeClinForm* form =
            Forms.Add(AName, AName == QLatin1String("Vektkontroll") ? 2 : 1, ADaysAgo, AComment);
        if (AValue.isValid())
            Data.Values[form->FEventNum][QStringLiteral("WEIGHT")] = AValue.toDouble();
        return form;
    }

    bool Ask(const QString& ARequest, QString& AValue)
    {
        const qsizetype blank = ARequest.indexOf(QLatin1Char(' '));
        const TParamList params(blank < 0 ? QString() : ARequest.mid(blank + 1));
        return Summary->TryGetString(blank < 0 ? ARequest : ARequest.left(blank), &params, AValue);
    }
};
struct TItemFixture
{
    TRecordingLog& Log;
    TFakeStudyContext Study;
    TOwned<TCRFProtocol> Protocol;
    TFakeClinData Data;
    TOwned<TCRFItemNarrator> Narrator;
    TOwned<TCRFReportItemData> Items;

    explicit TItemFixture(TRecordingLog& ALog)
        : Log(ALog), Protocol(MakeOwned<TCRFProtocol>(&Study, &ALog)),
          Narrator(MakeOwned<TCRFItemNarrator>(
              std::make_shared<TCRFNarratorSettings>(TNarratorTextFormat::nfPlain), &ALog)),
          Items(MakeOwned<TCRFReportItemData>(Protocol.get(), Narrator.get(), &Data, &ALog))
    {
        auto weight = MakeOwned<TCRFItem>(nullptr, 10, QStringLiteral("WEIGHT"), T::lsQN, &ALog);
        LoadItemDefinition(weight.get(), {{"ItemText", "Vekt"}, {"UnitStr", "kg"}});
        Protocol->AddItem(std::move(weight));
        auto pulse = MakeOwned<TCRFItem>(nullptr, 11, QStringLiteral("PULSE"), T::lsQN, &ALog);
        LoadItemDefinition(pulse.get(), {{"ItemText", "Puls"}});
        Protocol->AddItem(std::move(pulse));
        // Calculated on the form; the value stored with the form is the one
        // a template asks for.
        auto bmi = MakeOwned<TCRFItem>(nullptr, 12, QStringLiteral("BMI"), T::lsQN, &ALog);
        LoadItemDefinition(bmi.get(), {{"ItemText", "Kroppsmasseindeks"},
                                       {"UnitStr", "kg/m²"},
                                       {"Decimals", 1},
                                       {"Expression", "WEIGHT/((HEIGHT/100)*(HEIGHT/100))"}});
        Protocol->AddItem(std::move(bmi));
        auto next = MakeOwned<TCRFItem>(nullptr, 13, QStringLiteral("NEXTCHECK"), T::itDATE, &ALog);
        LoadItemDefinition(next.get(), {{"ItemText", "Neste kontroll"}});
        Protocol->AddItem(std::move(next));
    }

    bool Ask(const QString& AName, const QString& AParams, QString& AValue)
    {
        const TParamList params(AParams);
        return Items->TryGetString(AName, &params, AValue);
    }
};
} // namespace

class TestFormSummary : public QObject
{
    Q_OBJECT
    TRecordingLog FLog;

private Q_SLOTS:
    void init()
    {
        FLog.Clear();
        SetClock([] { return Today; });
    }
    void cleanup() { ResetClock(); }

    // Which stored form a request narrates. Forms are given as
    // "name@days ago=value" (no value: an empty form; "#comment" after it);
    // the selected form, when any, is the first one marked "*".
    void findsTheRelevantForm_data()
    {
        QTest::addColumn<QStringList>("forms");
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("text");

        QTest::newRow("today's form within the default day")
            << QStringList{"Vekt@0.1=72"} << "Vekt" << true << "Vekt tittel\r\nVekt 72 kg.\r\n";
        QTest::newRow("two days before the selected form with MaxAge=3")
            << QStringList{"*Blodtrykk@0", "Vekt@2=72"} << "Vekt MaxAge=3" << true
            << "Vekt tittel, 13.05.2026\r\nVekt 72 kg.\r\n";
        QTest::newRow("two days before the selected form without MaxAge")
            << QStringList{"*Blodtrykk@0", "Vekt@2=72"} << "Vekt" << false << "";
        QTest::newRow("a newer empty form gives way to an older one")
            << QStringList{"Vekt@0.1", "Vekt@1=70"} << "Vekt MaxAge=3" << true
            << "Vekt tittel, 14.05.2026\r\nVekt 70 kg.\r\n";
        QTest::newRow("a newer form with only a comment is narrated")
            << QStringList{"Vekt@0.1#Ikke veid i dag", "Vekt@1=70"} << "Vekt MaxAge=3" << true
            << "Vekt tittel\r\nIkke veid i dag\r\n";
        QTest::newRow("a form after the selected form's day is too recent")
            << QStringList{"Vekt@2=99", "*Blodtrykk@5", "Vekt@5.1=70"} << "Vekt" << true
            << "Vekt tittel, 10.05.2026\r\nVekt 70 kg.\r\n";
        QTest::newRow("the pattern matches a longer name in any letter case")
            << QStringList{"Vektkontroll@0.1=72"} << "vekt" << true
            << "Vektkontroll tittel\r\nVekt 72 kg.\r\n";
        QTest::newRow("only empty forms") << QStringList{"Vekt@0.1", "Vekt@0.2"} << "Vekt" << false << "";
        QTest::newRow("no form of the name") << QStringList{"Blodtrykk@0.1"} << "Vekt" << false << "";
        QTest::newRow("a form beyond the limit stops the search")
            << QStringList{"Blodtrykk@0.1", "Vekt@40=70"} << "Vekt MaxAge=30" << false << "";
    }
    void findsTheRelevantForm()
    {
        QFETCH(QStringList, forms);
        QFETCH(QString, request);
        QFETCH(bool, found);
        QFETCH(QString, text);
        TSummaryFixture f(FLog);
        for (QString entry : forms) {
            const bool selected = entry.startsWith(QLatin1Char('*'));
            entry.remove(0, selected ? 1 : 0);
            const QString comment = entry.section(QLatin1Char('#'), 1);
            entry = entry.section(QLatin1Char('#'), 0, 0);
            const QString name = entry.section(QLatin1Char('@'), 0, 0);
            const double days = entry.section(QLatin1Char('@'), 1).section(QLatin1Char('='), 0, 0).toDouble();
            const QString value = entry.section(QLatin1Char('='), 1);
            TFakeClinForm* form =
                name == QLatin1String("Blodtrykk")
                    ? f.Forms.Add(name, 3, days)
                    : f.Weight(name, days, value.isEmpty() ? QVariant() : QVariant(value.toDouble()),
                               comment);
            if (selected)
                f.Forms.Selected = form;
        }
        QString value;
        QCOMPARE(f.Ask(request + QStringLiteral(" TextFormat=TEXT"), value), found);
        QCOMPARE(value, text);
    }

    // A form's comment never runs on from the body's last sentence: each
    // format parts them (plain text and simple HTML with a line break).
    void commentPartedFromTheBody_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "TEXT"
                               << "Vekt tittel\r\nVekt 72 kg.\r\nVeid hjemme\r\n";
        QTest::newRow("simple HTML") << "SIMPLE"
                                     << "<u><b>Vekt tittel</b></u>\r\nVekt 72 kg.\r\n<b>Kommentar:</b> "
                                        "Veid hjemme\r\n";
        QTest::newRow("HTML") << "HTML"
                              << "<div class=\"formHeader\">Vekt tittel</div>Vekt 72 kg.<div "
                                 "class=\"formComment\">Veid hjemme</div><br>";
        QTest::newRow("RTF") << "RTF"
                             << "{{\\ul\\b Vekt tittel\\par}\\pard}Vekt 72 kg.{\\par\\b "
                                "Kommentar:\\b0\\par}{Veid hjemme}{\\line}";
    }
    void commentPartedFromTheBody()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        TSummaryFixture f(FLog);
        f.Weight(QStringLiteral("Vekt"), 0.1, 72, QStringLiteral("Veid hjemme"));
        QString value;
        QVERIFY(f.Ask(QStringLiteral("Vekt TextFormat=") + format, value));
        QCOMPARE(value, text);
    }

    // The log tells why each form was passed over or taken.
    void logsWhyFormsAreSkipped()
    {
        TSummaryFixture f(FLog);
        f.Forms.Selected = f.Forms.Add(QStringLiteral("Blodtrykk"), 3, 5);
        f.Weight(QStringLiteral("Vekt"), 2, 99);
        f.Weight(QStringLiteral("Vekt"), 5.1, 70);
        f.Weight(QStringLiteral("Vekt"), 9, 71);
        QString value;
        QVERIFY(f.Ask(QStringLiteral("Vekt MaxAge=3"), value));
        QVERIFY2(FLog.Contains(
                     QStringLiteral("TCRFFormSummary.FindForm(Vekt): Form 0 is too recent, "
                                    "IgnoreDataAfter=10.05.2026 23:59:59, EventTime=13.05.2026 12:00:00, "
                                    "MaxAge=3, FormAge=-2,50")),
                 qPrintable(FLog.Lines().join('\n')));
        QVERIFY(FLog.Contains(QStringLiteral("TCRFFormSummary.FindForm(Vekt): Relevant form, [1] \"Vekt\"")));
        // The loaded form holds a value, so the older one is never looked at.
        QCOMPARE(f.Loader.Loads, QList<int>{1});
        QVERIFY(!FLog.Contains(QStringLiteral("Stop at form")));

        FLog.Clear();
        f.Forms.Selected = nullptr;
        QVERIFY(!f.Ask(QStringLiteral("Vekt"), value));
        QVERIFY(FLog.Contains(QStringLiteral("TCRFFormSummary.Set_MaxAge(1)")));
        QVERIFY(FLog.Contains(QStringLiteral("TCRFFormSummary.FindForm(Vekt): Stop at form 0")));
    }

    // "*" sets options for the macros that follow: the header stays off
    // until a request shows it, while every other option is read anew.
    void headerSettingOutlivesARequest()
    {
        TSummaryFixture f(FLog);
        f.Weight(QStringLiteral("Vekt"), 1, 72);
        QString value;
        QVERIFY(f.Ask(QStringLiteral("* SkipHeader MaxAge=5"), value));
        QCOMPARE(value, QString());
        QVERIFY(!f.Summary->IncludeHeader());
        QCOMPARE(f.Summary->MaxAge(), 5.0);
        QVERIFY(f.Loader.Loads.isEmpty());

        const QList<std::pair<QString, QString>> requests = {
            {"Vekt MaxAge=3 TextFormat=TEXT ClearSkiplist", "Vekt 72 kg.\r\n"},
            {"Vekt MaxAge=3 TextFormat=TEXT ClearSkiplist ShowHeader",
             "Vekt tittel, 14.05.2026\r\nVekt 72 kg.\r\n"},
            {"Vekt MaxAge=3 TextFormat=TEXT ClearSkiplist", "Vekt tittel, 14.05.2026\r\nVekt 72 kg.\r\n"}};
        for (const auto& [request, text] : requests) {
            QVERIFY2(f.Ask(request, value), qPrintable(request));
            QCOMPARE(value, text);
        }
        // MaxAge is back to a day when a request does not give it.
        QVERIFY(!f.Ask(QStringLiteral("Vekt TextFormat=TEXT ClearSkiplist"), value));
    }

    // Items narrated once are not repeated until the list is emptied: by
    // the next person opened, by the note engine's reset, or by a request.
    void skipListLastsUntilEmptied()
    {
        TSummaryFixture f(FLog);
        f.Weight(QStringLiteral("Vekt"), 0.1, 72);
        const std::vector<std::pair<QString, std::function<void(TCRFFormSummary*)>>> emptiers = {
            {"next person", [](TCRFFormSummary* S) { S->AfterPersonOpen(nullptr); }},
            {"reset", [](TCRFFormSummary* S) { S->Reset(); }},
            {"clear", [](TCRFFormSummary* S) { S->ClearSkiplist(); }}};
        for (const auto& [name, empty] : emptiers) {
            QString value;
            QVERIFY(f.Ask(QStringLiteral("Vekt TextFormat=TEXT"), value));
            QVERIFY2(value.contains(QStringLiteral("72 kg")), qPrintable(name));
            // The form still holds its value, so the answer is true, but empty.
            QVERIFY(f.Ask(QStringLiteral("Vekt TextFormat=TEXT"), value));
            QCOMPARE(value, QString());
            empty(f.Summary.get());
        }
        QString value;
        QVERIFY(f.Ask(QStringLiteral("Vekt TextFormat=TEXT SkipList=BPSYS,WEIGHT"), value));
        QCOMPARE(value, QString());
    }

    // The note engine's reset brings RTF back after a request that asked
    // for another format.
    void resetGoesBackToRtf()
    {
        TSummaryFixture f(FLog);
        f.Weight(QStringLiteral("Vekt"), 0.1, 72);
        QString value;
        QVERIFY(f.Ask(QStringLiteral("Vekt TextFormat=SIMPLE"), value));
        QCOMPARE(f.Summary->Narrator()->GetTextFormat(), TNarratorTextFormat::nfSimpleHtml);
        f.Summary->Reset();
        QCOMPARE(f.Summary->Narrator()->GetTextFormat(), TNarratorTextFormat::nfRTF);
        QVERIFY(f.Ask(QStringLiteral("Vekt"), value));
        QVERIFY2(value.startsWith(QStringLiteral("{{\\ul\\b Vekt tittel\\par}\\pard}")), qPrintable(value));
    }

    // A pattern that does not compile never reaches the caller as an
    // exception: its message is the text and the answer false.
    void badPatternIsAnsweredAsText()
    {
        TSummaryFixture f(FLog);
        f.Weight(QStringLiteral("Vekt"), 0.1, 72);
        QString value;
        QVERIFY(!f.Ask(QStringLiteral("Vekt("), value));
        QVERIFY2(value.contains(QStringLiteral("Error in regular expression")), qPrintable(value));
        QVERIFY(FLog.Contains(QStringLiteral("TCRFFormSummary.TryGetString: Error in regular expression"),
                              QStringLiteral("SilentError")));
    }

    // Without stored values a form is still found, loaded and bound to its
    // stored instance; its comment is what it holds.
    void withoutClinicalData()
    {
        TFakeClinForms forms;
        TFakeFormLoader loader(&FLog);
        auto summary = MakeOwned<TCRFFormSummary>(nullptr, &forms, &loader, &FLog);
        forms.Add(QStringLiteral("Vekt"), 1, 0.1, QStringLiteral("Veid hjemme"));
        const TParamList params(QStringLiteral("TextFormat=TEXT"));
        QString value;
        QVERIFY(summary->TryGetString(QStringLiteral("Vekt"), &params, value));
        QCOMPARE(value, QStringLiteral("Vekt tittel\r\nVeid hjemme\r\n"));
        QCOMPARE(loader.Form->EventNum(), 1);
    }

    // The item's narrated latest value, emptied when older than MaxAge
    // days; true for every study item.
    void narratesTheLatestValue_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("daysAgo");
        QTest::addColumn<QString>("params");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("text");
        QTest::newRow("40 days old, no limit") << "WEIGHT" << 40.0 << "" << true << "Vekt 72 kg.";
        QTest::newRow("40 days old, MaxAge=30") << "WEIGHT" << 40.0 << "MaxAge=30" << true << "";
        QTest::newRow("40 days old, MaxAge=45") << "WEIGHT" << 40.0 << "MaxAge=45" << true << "Vekt 72 kg.";
        QTest::newRow("a value dated ahead counts its distance")
            << "WEIGHT" << -40.0 << "MaxAge=30" << true << "";
        QTest::newRow("MaxAge=0 is no limit") << "WEIGHT" << 40.0 << "MaxAge=0" << true << "Vekt 72 kg.";
        QTest::newRow("Clean strips the full stop") << "WEIGHT" << 1.0 << "Clean" << true << "Vekt 72 kg";
        QTest::newRow("the variable in lower case") << "weight" << 1.0 << "" << true << "Vekt 72 kg.";
        QTest::newRow("a study item without stored value") << "PULSE" << 1.0 << "MaxAge=30" << true << "";
        QTest::newRow("no study item") << "HEIGHT" << 1.0 << "" << false << "";
        QTest::newRow("a calculated item's stored value")
            << "BMI" << 1.0 << "" << true << "Kroppsmasseindeks 22,2 kg/m².";
        QTest::newRow("a date") << "NEXTCHECK" << 1.0 << "" << true << "Neste kontroll 14.03.2027.";
    }
    void narratesTheLatestValue()
    {
        QFETCH(QString, name);
        QFETCH(double, daysAgo);
        QFETCH(QString, params);
        QFETCH(bool, answered);
        QFETCH(QString, text);
        TItemFixture f(FLog);
        f.Data.SetNewest(QStringLiteral("WEIGHT"), 72, daysAgo);
        f.Data.SetNewest(QStringLiteral("HEIGHT"), 180, daysAgo);
        f.Data.SetNewest(QStringLiteral("BMI"), 22.2, daysAgo);
        f.Data.SetNewest(QStringLiteral("NEXTCHECK"), QDateTime(QDate(2027, 3, 14), QTime()), daysAgo);
        QString value = QStringLiteral("stale");
        QCOMPARE(f.Ask(name, params, value), answered);
        QCOMPARE(value, text);
        QVERIFY(!FormLoadInProgress()); // calculated items are closed to writes again
    }

    // The catalogue item is shared: each lookup empties it and loads the
    // newest point, so a value that is gone does not linger.
    void reloadsTheSharedItem()
    {
        TItemFixture f(FLog);
        f.Data.SetNewest(QStringLiteral("WEIGHT"), 72, 1);
        QObject* object = nullptr;
        QVERIFY(f.Items->TryGetObject(QStringLiteral("WEIGHT"), object));
        auto* item = qobject_cast<TCRFItem*>(object);
        QVERIFY(item);
        QCOMPARE(item->AsDouble(), 72.0);
        QCOMPARE(item->RowId(), 77);
        QCOMPARE(item->SetByEventNo(), 7);

        f.Data.SetNewest(QStringLiteral("WEIGHT"), 75, 0);
        QVERIFY(f.Items->TryGetObject(QStringLiteral("WEIGHT"), object));
        QCOMPARE(item->AsDouble(), 75.0);

        f.Data.Newest.clear();
        QVERIFY(f.Items->TryGetObject(QStringLiteral("WEIGHT"), object));
        QCOMPARE(object, item);
        QVERIFY(item->AsString().isEmpty());
        QCOMPARE(item->RowId(), 0);
    }

    // A point found for one name never dates another: after the stored
    // values were read anew (the old points freed), an item without a
    // value is simply empty.
    void earlierPointDoesNotDateALaterName()
    {
        TItemFixture f(FLog);
        f.Data.SetNewest(QStringLiteral("WEIGHT"), 72, 1);
        QString value;
        QVERIFY(f.Ask(QStringLiteral("WEIGHT"), QString(), value));
        f.Data.Newest.clear();
        QVERIFY(f.Ask(QStringLiteral("PULSE"), QStringLiteral("MaxAge=30"), value));
        QCOMPARE(value, QString());
    }

    void namesAreTheClinicalDataNames()
    {
        TItemFixture f(FLog);
        f.Data.SetNewest(QStringLiteral("WEIGHT"), 72, 1);
        f.Data.SetNewest(QStringLiteral("BMI"), 24, 1);
        QStringList names{QStringLiteral("X")};
        f.Items->GetObjectNames(names);
        QCOMPARE(names, (QStringList{"X", "BMI", "WEIGHT"}));
    }

    // Each missing collaborator stops the construction with an assertion
    // naming this unit.
    void refusesMissingCollaborators_data()
    {
        QTest::addColumn<int>("missing");
        QTest::addColumn<QString>("message");
        QTest::newRow("protocol") << 0 << "Protocol must be assigned";
        QTest::newRow("clinical data") << 1 << "ClinData must be assigned";
        QTest::newRow("narrator") << 2 << "Narrator must be assigned";
        QTest::newRow("clinical data without a tree") << 3 << "ClinData must support IObjectTree";
    }
    void refusesMissingCollaborators()
    {
        QFETCH(int, missing);
        QFETCH(QString, message);
        TItemFixture f(FLog);
        TFakeClinDataBase withoutTree;
        IClinData* data = missing == 1   ? nullptr
                          : missing == 3 ? static_cast<IClinData*>(&withoutTree)
                                         : &f.Data;
        try {
            auto made = MakeOwned<TCRFReportItemData>(missing == 0 ? nullptr : f.Protocol.get(),
                                                      missing == 2 ? nullptr : f.Narrator.get(), data, &FLog);
            QFAIL("no assertion");
        } catch (const EAssertionFailed& e) {
            const QString text = ExceptionMessage(e);
            QVERIFY2(text.startsWith(message) && text.contains(QStringLiteral("CRF.Output.ItemData")),
                     qPrintable(text));
        }
    }

    // Both objects as templates reach them: registered in an object tree
    // and asked through the macro mediator.
    void answeredThroughTheMediator()
    {
        TSummaryFixture summary(FLog);
        summary.Weight(QStringLiteral("Vektkontroll"), 2, 72);
        TItemFixture items(FLog);
        items.Data.SetNewest(QStringLiteral("WEIGHT"), 72, 40);
        auto tree = MakeOwned<TObjectTree>(&FLog);
        tree->RegisterObject(QStringLiteral("Summary"), summary.Summary.get());
        tree->RegisterObject(QStringLiteral("ITEM"), items.Items.get());
        TMacroMediator mediator(tree.get(), nullptr, &FLog);

        QString value;
        QVERIFY(mediator.TryGetString(QStringLiteral("Summary.vekt MaxAge=3 TextFormat=TEXT"), value));
        QCOMPARE(mediator.GetFindStatus(), TMacroFindStatus::mfsViaMacroInterface);
        QCOMPARE(value, QStringLiteral("Vektkontroll tittel, 13.05.2026\r\nVekt 72 kg.\r\n"));
        QVERIFY(!mediator.TryGetString(QStringLiteral("Summary.Blodtrykk"), value));
        QCOMPARE(mediator.GetString(QStringLiteral("Summary.Blodtrykk Unassigned=ingen")),
                 QStringLiteral("ingen"));

        QVERIFY(!mediator.TryGetString(QStringLiteral("ITEM.HEIGHT"), value));
        QCOMPARE(mediator.GetFindStatus(), TMacroFindStatus::mfsFoundObject);
    }

    // A study item is a child of ITEM in the object tree, yet a request
    // for it is answered by ITEM itself, so that "MaxAge" and "Clean"
    // count; a property of the item is still read from the item.
    void itemOptionsCountThroughTheMediator_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        const int viaMacro = int(TMacroFindStatus::mfsViaMacroInterface);
        QTest::newRow("the narrated value") << "ITEM.WEIGHT" << true << viaMacro << "Vekt 72 kg.";
        QTest::newRow("any letter case") << "item.weight" << true << viaMacro << "Vekt 72 kg.";
        QTest::newRow("40 days old with MaxAge=30") << "ITEM.WEIGHT MaxAge=30" << true << viaMacro << "";
        QTest::newRow("40 days old with MaxAge=1000")
            << "ITEM.WEIGHT MaxAge=1000" << true << viaMacro << "Vekt 72 kg.";
        QTest::newRow("Clean") << "ITEM.WEIGHT Clean" << true << viaMacro << "Vekt 72 kg";
        QTest::newRow("the mediator's own options still apply")
            << "ITEM.WEIGHT MaxAge=30 Unassigned=gammel" << true << viaMacro << "gammel";
        QTest::newRow("a property of the item")
            << "ITEM.WEIGHT.AsDouble" << true << int(TMacroFindStatus::mfsViaVariantInterface) << "72";
        QTest::newRow("a study item without value") << "ITEM.PULSE MaxAge=30" << true << viaMacro << "";
        QTest::newRow("no study item")
            << "ITEM.HEIGHT" << false << int(TMacroFindStatus::mfsFoundObject) << "";
    }
    void itemOptionsCountThroughTheMediator()
    {
        QFETCH(QString, request);
        QFETCH(bool, answered);
        QFETCH(int, status);
        QFETCH(QString, text);
        TItemFixture items(FLog);
        items.Data.SetNewest(QStringLiteral("WEIGHT"), 72, 40);
        auto tree = MakeOwned<TObjectTree>(&FLog);
        tree->RegisterObject(QStringLiteral("ITEM"), items.Items.get());
        TMacroMediator mediator(tree.get(), nullptr, &FLog);
        QVariant value;
        QCOMPARE(mediator.TryGetValue(request, value), answered);
        QCOMPARE(int(mediator.GetFindStatus()), status);
        QCOMPARE(mediator.GetString(request), text);
    }
};

QTEST_GUILESS_MAIN(TestFormSummary)

#include "tst_form_summary.moc"
