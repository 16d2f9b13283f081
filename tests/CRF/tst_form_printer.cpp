// The generic form printer over a report that records what it is told: which
// rows a form gives (page headings, data, heading and message rows, the
// comment), hidden items with and without showing them, the colours and
// sizes of a data row, the flag symbols as Unicode, the report variables,
// the template found without regard to letter case and loaded anew on
// every print, missing parts and a missing template, and the sample rows.
// Last, the shipped template printed to PDF through the real report engine.

#include "CRF/CRF.ClinForm.Interfaces.h"
#include "CRF/CRF.Input.Form.h"
#include "CRF/CRF.Input.Item.h"
#include "CRF/CRF.Meta.Enum.h"
#include "CRF/CRF.Meta.Page.h"
#include "CRF/CRF.Output.FastReports.h"
#include "CRF/CRF.Output.Report.Interfaces.h"
#include "EPR/Reports/EPR.Reports.Document.h"

#include "LIB/Service/Ovrane.Classes.Interfaces.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Variants.h"
#include "common/FormFixtures.h"
#include "common/RecordingLog.h"

#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <map>
#include <memory>

namespace {
using T = TCRFItemType;

const TDateTime Today = EncodeDateTime(2026, 5, 15, 10, 30, 0);

// What a memo holds; unset values are as the template has them.
struct TMemoState
{
    QString Text;
    QString FontName;
    int FontSize = 0;
    TColor FontColor = clNone;
    int Bold = -1;
    TColor Background = clNone;
    int Alignment = -1;
};

// A report that keeps every band shown with its memos at that moment, and
// every space and load, in the order told.
class TRecordingReport : public IReportObject
{
public:
    class TMemo : public IReportMemo
    {
    public:
        explicit TMemo(const QString& AName) : FName(AName) {}
        QString Name() const override { return FName; }
        QString Text() const override { return State.Text; }
        void SetText(const QString& AText) override { State.Text = AText; }
        void SetFontName(const QString& AName) override { State.FontName = AName; }
        int FontSize() const override { return State.FontSize > 0 ? State.FontSize : 10; }
        void SetFontSize(int APoints) override { State.FontSize = APoints; }
        void SetFontColor(TColor AColor) override { State.FontColor = AColor; }
        void SetBold(bool AValue) override { State.Bold = AValue ? 1 : 0; }
        void SetBackgroundColor(TColor AColor) override { State.Background = AColor; }
        void SetAlignment(TReportAlignment AValue) override { State.Alignment = int(AValue); }
        TMemoState State;

    private:
        QString FName;
    };

    class TBand : public IReportBand
    {
    public:
        TBand(TRecordingReport* AOwner, const QString& AName) : FOwner(AOwner), FName(AName) {}
        QString Name() const override { return FName; }
        void Show() override { FOwner->Record(FName); }

    private:
        TRecordingReport* FOwner;
        QString FName;
    };

    // One band shown: its name and every memo as it was.
    struct TShown
    {
        QString Band;
        std::map<QString, TMemoState> Memos;
        const TMemoState& Memo(const QString& AName) const { return Memos.at(AName); }
    };

    static inline const QStringList AllBands = {"DataBand", "HeaderBand", "CommentBand", "MessageBand"};
    static inline const QStringList AllMemos = {"ItemId", "Question", "NumData", "TextData", "Symbols",
                                                "Header", "Comment",  "Message", "Icon"};

    explicit TRecordingReport(const QStringList& AParts = AllBands + AllMemos) : FParts(AParts) {}

    // IReportObject
    void LoadFromFile(const QString& AFileName) override
    {
        Loads << AFileName;
        FFileName = AFileName;
        // A load brings new parts: nothing the printer set survives it.
        FMemos.clear();
        FBands.clear();
        for (const QString& name : FParts)
            if (AllBands.contains(name))
                FBands[name.toLower()] = std::make_unique<TBand>(this, name);
            else
                FMemos[name.toLower()] = std::make_unique<TMemo>(name);
    }
    QString FileName() const override { return FFileName; }
    IReportMemo* FindMemo(const QString& AName) override
    {
        const auto it = FMemos.find(AName.toLower());
        return it == FMemos.end() ? nullptr : it->second.get();
    }
    IReportBand* FindBand(const QString& AName) override
    {
        const auto it = FBands.find(AName.toLower());
        return it == FBands.end() ? nullptr : it->second.get();
    }
    QStringList MemoNames() const override
    {
        QStringList names;
        for (const auto& [key, memo] : FMemos)
            names << memo->Name();
        return names;
    }
    void AddSpace(int APoints) override { Lines << QStringLiteral("+%1").arg(APoints); }
    void SetOnGetValue(const TReportGetValueEvent& AEvent) override { OnGetValue = AEvent; }
    void SetOnManualBuild(const TReportBuildEvent& AEvent) override { OnManualBuild = AEvent; }
    bool ShowReport() override
    {
        ++Showings;
        Shown.clear();
        Lines.clear();
        if (OnManualBuild)
            OnManualBuild(this);
        return true;
    }

    // The rows as text: "H: <header>", "D: <id> | <question> | <number> |
    // <text> | <symbols>", "M: <message>", "C: <comment>", "+<space>".
    void Record(const QString& ABand)
    {
        TShown shown{ABand, {}};
        for (const auto& [key, memo] : FMemos)
            shown.Memos[memo->Name()] = memo->State;
        Shown.push_back(shown);
        const auto text = [&](const char* AMemo) {
            const auto it = shown.Memos.find(QString::fromLatin1(AMemo));
            return it == shown.Memos.end() ? QString() : it->second.Text;
        };
        if (ABand == QLatin1String("HeaderBand"))
            Lines << QStringLiteral("H: ") + text("Header");
        else if (ABand == QLatin1String("DataBand"))
            Lines << QStringList{text("ItemId"), text("Question"), text("NumData"), text("TextData"),
                                 text("Symbols")}
                         .join(QLatin1String(" | "))
                         .prepend(QStringLiteral("D: "));
        else if (ABand == QLatin1String("MessageBand"))
            Lines << QStringLiteral("M: ") + text("Message");
        else if (ABand == QLatin1String("CommentBand"))
            Lines << QStringLiteral("C: ") + text("Comment");
    }
    // The data rows shown, by question.
    const TShown* DataRow(const QString& AQuestion) const
    {
        for (const TShown& shown : Shown)
            if (shown.Band == QLatin1String("DataBand") && shown.Memo("Question").Text == AQuestion)
                return &shown;
        return nullptr;
    }
    TMemo* Memo(const QString& AName) { return static_cast<TMemo*>(FindMemo(AName)); }

    TReportGetValueEvent OnGetValue;
    TReportBuildEvent OnManualBuild;
    QStringList Loads;
    QStringList Lines;
    std::vector<TShown> Shown;
    int Showings = 0;

private:
    QStringList FParts;
    QString FFileName;
    std::map<QString, std::unique_ptr<TMemo>> FMemos;
    std::map<QString, std::unique_ptr<TBand>> FBands;
};

// The macro mediator as the printer sees it: known names only.
class TLookup : public IVariantDictionary
{
public:
    QVariantMap Values;
    QStringList Asked;
    bool TryGetValue(const QString& AName, QVariant& AValue) override
    {
        Asked << AName;
        if (!Values.contains(AName))
            return false;
        AValue = Values.value(AName);
        return true;
    }
};

// A form with items on numbered pages; every item is visible unless its
// definition says otherwise.
struct TPrintedForm
{
    TOwned<TCRFForm> Form;
    std::vector<std::unique_ptr<TCRFEnum>> Answers;

    explicit TPrintedForm(TRecordingLog& ALog) : Form(MakeOwned<TCRFForm>(&ALog))
    {
        LoadFormHeader(Form.get(), 12, QStringLiteral("KONTROLL"),
                       {{"FormTitle", "Årskontroll"}, {"HideComment", 0}});
    }
    TCRFItem* Add(const QString& AName, T AType, const QVariantMap& ADefinition = {}, int APage = 1)
    {
        TCRFItem* item = Form->Add(Form->Count() + 1, AName, AType);
        QVariantMap definition = ADefinition;
        definition.insert(QStringLiteral("PageNumber"), APage);
        LoadItemDefinition(item, definition);
        item->Normalize();
        Form->AddItemToPage(APage, item);
        return item;
    }
    TCRFItem* AddAnswers(const QString& AName, const QVariantMap& ADefinition = {}, int APage = 1)
    {
        TCRFItem* item = Add(AName, T::lsORD, ADefinition, APage);
        Answers.push_back(std::make_unique<TCRFEnum>(item->ItemId()));
        Answers.back()->Add(0, QStringLiteral("Nei"), QString())->SetScore(0);
        Answers.back()->Add(1, QStringLiteral("Ja"), QString())->SetScore(1);
        item->SetEnum(Answers.back().get());
        return item;
    }
    void Page(int APage, const QString& ATitle, const QString& AIntroduction = QString())
    {
        ICRFMetaPage* page = Form->AddPage(APage);
        page->SetPageTitle(ATitle);
        page->SetPageIntroduction(AIntroduction);
    }
};

// The program's folder with the template in it, spelt as given.
struct TProgramFolder
{
    QTemporaryDir Dir;
    explicit TProgramFolder(const QString& ATemplate = QStringLiteral("Reports/FormTemplate.qrt"))
    {
        if (ATemplate.isEmpty())
            return;
        QDir(Dir.path()).mkpath(QFileInfo(Dir.filePath(ATemplate)).path());
        QFile file(Dir.filePath(ATemplate));
        if (file.open(QIODevice::WriteOnly))
            file.write("<html/>");
    }
    QString Path() const { return Dir.path() + QLatin1Char('/'); }
};

struct TPrinterFixture
{
    TRecordingLog& Log;
    TProgramFolder Folder;
    TRecordingReport Report;
    TLookup Lookup;
    TOwned<TCRFFormPrinter> Printer;
    explicit TPrinterFixture(TRecordingLog& ALog, const QStringList& AParts = TRecordingReport::AllBands +
                                                                              TRecordingReport::AllMemos)
        : Log(ALog), Report(AParts),
          Printer(MakeOwned<TCRFFormPrinter>(Folder.Path(), &Lookup, &Report, nullptr, &ALog))
    {
    }
};

// The stored instance of the printed form.
TFakeClinForm* StoredForm(TCRFForm* AForm, TDateTime ASignedAt)
{
    static TFakeClinForm stored;
    stored = TFakeClinForm();
    stored.FClinFormId = 501;
    stored.FEventNum = 7;
    stored.FEventId = 107;
    stored.FFormId = 12;
    stored.FName = QStringLiteral("KONTROLL");
    stored.FEventTime = Today;
    stored.FSignedAt = ASignedAt;
    AForm->Identify(&stored);
    return &stored;
}
} // namespace

class TestFormPrinter : public QObject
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

    // One form printed: a heading for each shown page, a row per data
    // item, heading and message rows, nothing for a nominal item, the
    // comment last; a page without title continues the one before.
    void rowsOfAForm()
    {
        TPrinterFixture f(FLog);
        TPrintedForm form(FLog);
        form.Page(1, QStringLiteral(" Målinger "), QStringLiteral(" Målt hos fastlegen "));
        form.Page(2, QString());
        form.Page(3, QStringLiteral("Livsstil"));
        form.Add("VEKT", T::lsQN, {{"ItemText", "Vekt"}, {"UnitStr", "kg"}})->SetAsDouble(72);
        form.Add("KJONN", T::lsNOM, {{"ItemText", "Kjønn"}});
        form.Add("NOTAT", T::lsNAR, {{"ItemText", "Notat"}}, 2)->SetAsString(QStringLiteral("verdi < 5"));
        form.Add("H", T::itH1, {{"ItemHeader", " Røyk "}, {"ItemText", " Spørsmål om røyk "}}, 3);
        form.AddAnswers("ROYK", {{"ItemText", "Røyker du?"}}, 3)->SetAsInteger(1);
        form.Add("INFO", T::itMSG, {{"ItemHeader", "Husk"}, {"ItemText", "Spør om snus"}}, 3);
        form.Add("DATO", T::itDATE, {{"ItemText", "Neste kontroll"}, {"Optional", true}}, 3);
        form.Form->SetComment(QStringLiteral("Kommer igjen om ett år"));
        f.Printer->ShowForm(form.Form.get(), false);
        QCOMPARE(f.Report.Showings, 1);
        const QStringList expected = {
            "H: <b>Målinger</b>\r\nMålt hos fastlegen",
            "+0",
            "D: 1 | Vekt | 72 | kg | ",
            "D: 3 | Notat | 9 | verdi < 5 | ",
            "H: <b>Livsstil</b>",
            "+0",
            "H: <b>Røyk</b>\r\nSpørsmål om røyk",
            "+0",
            "D: 5 | Røyker du? | 1 | Ja | ",
            "M: <b>Husk</b>\r\nSpør om snus",
            "D: 7 | Neste kontroll |  | 01.01.1926 - 30.06.2028 ( 0 = Uspesifisert dato) | ",
            "H: <b>Kommentar/fritekst</b>",
            "+0",
            "C: Kommer igjen om ett år"};
        QCOMPARE(f.Report.Lines, expected);
    }

    // Hidden items print only when asked for, then with a light yellow
    // background and black text; a form without comment ends without
    // comment rows.
    void hiddenItems_data()
    {
        QTest::addColumn<bool>("showInvisible");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("left out") << false << QStringList{"D: 1 | Vekt | 72 | kg | "};
        QTest::newRow("shown") << true
                               << QStringList{"D: 1 | Vekt | 72 | kg | ", "D: 2 | Puls | 60 | /min | "};
    }
    void hiddenItems()
    {
        QFETCH(bool, showInvisible);
        QFETCH(QStringList, lines);
        TPrinterFixture f(FLog);
        TPrintedForm form(FLog);
        form.Add("VEKT", T::lsQN, {{"ItemText", "Vekt"}, {"UnitStr", "kg"}})->SetAsDouble(72);
        form.Add("PULS", T::lsQN, {{"ItemText", "Puls"}, {"UnitStr", "/min"}, {"Visibility", 0}})
            ->SetAsDouble(60);
        f.Printer->ShowForm(form.Form.get(), showInvisible);
        QCOMPARE(f.Report.Lines, lines);
        if (!showInvisible)
            return;
        const auto* hidden = f.Report.DataRow(QStringLiteral("Puls"));
        QVERIFY(hidden);
        for (const char* memo : {"Question", "NumData", "TextData"}) {
            QCOMPARE(hidden->Memo(memo).Background, RGB(255, 255, 224));
            QCOMPARE(hidden->Memo(memo).FontColor, clBlack);
        }
        QCOMPARE(hidden->Memo("ItemId").FontColor, clBlack);
        QCOMPARE(f.Report.DataRow(QStringLiteral("Vekt"))->Memo("ItemId").FontColor, clGray);
    }

    // The looks of one data row by item type and state.
    void dataRowLooks_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariantMap>("definition");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<TColor>("questionColor");
        QTest::addColumn<TColor>("numberBackground");
        QTest::addColumn<int>("numberBold");
        QTest::addColumn<TColor>("numberColor");
        QTest::addColumn<TColor>("textColor");
        QTest::addColumn<int>("textSize");
        QTest::addColumn<int>("textBold");
        QTest::addColumn<QString>("text");
        const TColor steelBlue = RGB(70, 130, 180);
        const TColor lightRed = RGB(255, 228, 225);
        const QVariantMap kg = {{"ItemText", "Vekt"}, {"UnitStr", "kg"}};
        QTest::newRow("valid number") << int(T::lsQN) << kg << QVariant(72.0) << clBlack << clWhite << 1
                                      << clBlack << clBlack << 9 << 0 << "kg";
        QTest::newRow("invalid required number: light red, unit in grey")
            << int(T::lsQN) << kg << QVariant() << clBlack << lightRed << 1 << clBlack << clGray << 8 << 0
            << "kg";
        QVariantMap optional = kg;
        optional.insert("Optional", true);
        QTest::newRow("invalid optional number: no red")
            << int(T::lsQN) << optional << QVariant() << clBlack << clWhite << 1 << clBlack << clGray << 8
            << 0 << "kg";
        QVariantMap readOnly = kg;
        readOnly.insert("ReadOnly", true);
        QTest::newRow("read-only number: steel blue")
            << int(T::lsQN) << readOnly << QVariant(72.0) << steelBlue << clWhite << 1 << steelBlue
            << steelBlue << 9 << 0 << "kg";
        QTest::newRow("valid answer: blue")
            << int(T::lsORD) << QVariantMap{{"ItemText", "Røyker du?"}} << QVariant(1) << clBlack << clWhite
            << 1 << clBlack << clBlue << 9 << 0 << "Ja";
        QTest::newRow("invalid answer: the answers in grey")
            << int(T::lsORD) << QVariantMap{{"ItemText", "Røyker du?"}} << QVariant() << clBlack << lightRed
            << 1 << clBlack << clGray << 8 << 0 << "Nei / Ja";
        QTest::newRow("free text: bold, its length in silver")
            << int(T::lsNAR) << QVariantMap{{"ItemText", "Notat"}} << QVariant("Uten plager") << clBlack
            << clWhite << 0 << clSilver << clBlack << 9 << 1 << "Uten plager";
    }
    void dataRowLooks()
    {
        QFETCH(int, type);
        QFETCH(QVariantMap, definition);
        QFETCH(QVariant, value);
        QFETCH(TColor, questionColor);
        QFETCH(TColor, numberBackground);
        QFETCH(int, numberBold);
        QFETCH(TColor, numberColor);
        QFETCH(TColor, textColor);
        QFETCH(int, textSize);
        QFETCH(int, textBold);
        QFETCH(QString, text);
        TPrinterFixture f(FLog);
        TPrintedForm form(FLog);
        // A free text before the row: nothing of its looks carries over.
        form.Add("FORAN", T::lsNAR, {{"ItemText", "Foran"}})->SetAsString(QStringLiteral("tekst"));
        TCRFItem* item =
            T(type) == T::lsORD ? form.AddAnswers("X", definition) : form.Add("X", T(type), definition);
        if (value.isValid()) {
            if (T(type) == T::lsNAR)
                item->SetAsString(value.toString());
            else if (T(type) == T::lsORD)
                item->SetAsInteger(value.toInt());
            else
                item->SetAsDouble(value.toDouble());
        }
        f.Printer->ShowForm(form.Form.get(), false);
        const auto* row = f.Report.DataRow(item->ItemText());
        QVERIFY2(row, qPrintable(f.Report.Lines.join('\n')));
        QCOMPARE(row->Memo("Question").FontColor, questionColor);
        QCOMPARE(row->Memo("Question").Background, clWhite);
        QCOMPARE(row->Memo("NumData").Background, numberBackground);
        QCOMPARE(row->Memo("NumData").Bold, numberBold);
        QCOMPARE(row->Memo("NumData").FontColor, numberColor);
        QCOMPARE(row->Memo("TextData").Background, clWhite);
        QCOMPARE(row->Memo("TextData").FontColor, textColor);
        QCOMPARE(row->Memo("TextData").FontSize, textSize);
        QCOMPARE(row->Memo("TextData").Bold, textBold);
        QCOMPARE(row->Memo("TextData").Text, text);
    }

    // Fonts and alignment of the parts; the flag symbols print as Unicode
    // in the memo's own font.
    void fontsAndSymbols()
    {
        TPrinterFixture f(FLog);
        TPrintedForm form(FLog);
        form.Add("BMI", T::lsQN,
                 {{"ItemText", "BMI"},
                  {"Expression", "VEKT/2"},
                  {"ReadOnly", true},
                  {"ExcludeFromText", true},
                  {"CarryForward", 1}});
        f.Printer->ShowForm(form.Form.get(), false);
        QCOMPARE(f.Report.Lines.value(0).section(QLatin1String(" | "), 4), QStringLiteral("∉ƒω→"));
        const auto& row = f.Report.Shown.at(0);
        for (const auto& [name, memo] : row.Memos)
            QCOMPARE(memo.FontName, QStringLiteral("Segoe UI"));
        const std::map<QString, int> sizes = {{"Header", 9},  {"Question", 9}, {"Comment", 9},
                                              {"NumData", 9}, {"Message", 9},  {"ItemId", 8}};
        for (const auto& [name, size] : sizes)
            QCOMPARE(row.Memo(name).FontSize, size);
        QCOMPARE(row.Memo("ItemId").Alignment, int(TReportAlignment::raRight));
    }

    // Message rows take the printer's message colours.
    void messageColours()
    {
        TPrinterFixture f(FLog);
        TPrintedForm form(FLog);
        form.Add("INFO", T::itMSG, {{"ItemHeader", "Obs"}, {"ItemText", ""}});
        f.Printer->SetMessageFontColor(clRed);
        f.Printer->SetMessageBackgroundColor(clYellow);
        f.Printer->ShowForm(form.Form.get(), false);
        QCOMPARE(f.Report.Lines, QStringList{"M: <b>Obs</b>"});
        QCOMPARE(f.Report.Shown[0].Memo("Message").FontColor, clRed);
        QCOMPARE(f.Report.Shown[0].Memo("Message").Background, clYellow);
        QCOMPARE(f.Report.Shown[0].Memo("Icon").Background, clYellow);
    }

    // A template without some parts prints what it can, silently.
    void missingParts_data()
    {
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("no header band")
            << QStringList{"DataBand", "CommentBand", "Question", "Comment", "Header"}
            << QStringList{"D:  | Vekt |  |  | ", "C: Merknad"};
        QTest::newRow("no data band")
            << QStringList{"HeaderBand", "Header", "Question", "Comment"}
            << QStringList{"H: <b>Side</b>", "+0", "H: <b>Kommentar/fritekst</b>", "+0"};
        QTest::newRow("nothing") << QStringList{} << QStringList{};
    }
    void missingParts()
    {
        QFETCH(QStringList, parts);
        QFETCH(QStringList, lines);
        TPrinterFixture f(FLog, parts);
        TPrintedForm form(FLog);
        form.Page(1, QStringLiteral("Side"));
        form.Add("VEKT", T::lsQN, {{"ItemText", "Vekt"}});
        form.Form->SetComment(QStringLiteral("Merknad"));
        f.Printer->ShowForm(form.Form.get(), false);
        QCOMPARE(f.Report.Lines, lines);
    }

    // The report variables: the form's times and signature, the rest from
    // the data source under the upper-case name (parameters as written),
    // Null when nobody knows it.
    void reportVariables_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<double>("signedAt");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QStringList>("asked");
        const QVariant null = NullVariant();
        QTest::newRow("event time") << true << 0.0 << "eventtime" << QVariant("15.05.2026 10:30:00")
                                    << QStringList{};
        QTest::newRow("form title") << false << 0.0 << "FormTitle" << QVariant("Årskontroll")
                                    << QStringList{};
        QTest::newRow("unsigned") << true << 0.0 << "SignedAt" << QVariant("(usignert)") << QStringList{};
        QTest::newRow("signed") << true << EncodeDateTime(2026, 5, 16, 8, 0, 0).Value << "SignedAt"
                                << QVariant("16.05.2026 08:00:00") << QStringList{};
        QTest::newRow("signature unknown: asked, null")
            << true << 0.0 << "SignedBySign" << null << QStringList{"SIGNEDBYSIGN"};
        QTest::newRow("no stored form: asked")
            << false << 0.0 << "SignedAt" << QVariant("fra kilden") << QStringList{"SIGNEDAT"};
        QTest::newRow("a macro in upper case")
            << false << 0.0 << "Patient.FullName" << QVariant("Kari Nordmann")
            << QStringList{"PATIENT.FULLNAME"};
        QTest::newRow("parameters as written")
            << false << 0.0 << "Patient.DOBStr Format=\"født %s\"" << QVariant("født 01.02.1970")
            << QStringList{"PATIENT.DOBSTR Format=\"født %s\""};
        QTest::newRow("unknown to everyone") << false << 0.0 << "Ukjent" << null << QStringList{"UKJENT"};
    }
    void reportVariables()
    {
        QFETCH(bool, stored);
        QFETCH(double, signedAt);
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        QFETCH(QStringList, asked);
        TPrinterFixture f(FLog);
        f.Lookup.Values = {{"SIGNEDAT", "fra kilden"},
                           {"PATIENT.FULLNAME", "Kari Nordmann"},
                           {"PATIENT.DOBSTR Format=\"født %s\"", "født 01.02.1970"},
                           {"SIGNEDBYSIGN", ""}};
        TPrintedForm form(FLog);
        form.Add("VEKT", T::lsQN);
        if (stored)
            StoredForm(form.Form.get(), TDateTime(signedAt));
        f.Printer->ShowForm(form.Form.get(), false);
        QVERIFY(f.Report.OnGetValue);
        QVariant got = QStringLiteral("stale");
        QVERIFY(f.Report.OnGetValue(name, got));
        QCOMPARE(got, value);
        if (VarIsClear(value))
            QVERIFY(got.isNull());
        QCOMPARE(f.Lookup.Asked, asked);
    }

    // The template is "Reports/FormTemplate.qrt" in the program's folder in
    // any letter case, loaded anew for every form; none raises, naming it.
    void findsAndReloadsTheTemplate_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("as named") << "Reports/FormTemplate.qrt";
        QTest::newRow("another letter case") << "reports/FORMTEMPLATE.QRT";
    }
    void findsAndReloadsTheTemplate()
    {
        QFETCH(QString, file);
        TProgramFolder folder(file);
        TRecordingReport report;
        TLookup lookup;
        auto printer = MakeOwned<TCRFFormPrinter>(folder.Path(), &lookup, &report, nullptr, &FLog);
        TPrintedForm form(FLog);
        printer->ShowForm(form.Form.get(), false);
        printer->ShowForm(form.Form.get(), true);
        QCOMPARE(report.Loads, QStringList(2, folder.Dir.filePath(file)));
    }
    void missingTemplateRaises()
    {
        TProgramFolder folder{QString()};
        TRecordingReport report;
        TLookup lookup;
        auto printer = MakeOwned<TCRFFormPrinter>(folder.Path(), &lookup, &report, nullptr, &FLog);
        TPrintedForm form(FLog);
        try {
            printer->ShowForm(form.Form.get(), false);
            QFAIL("no exception");
        } catch (const EInOutError& e) {
            QVERIFY2(ExceptionMessage(e).contains(folder.Dir.filePath("Reports/FormTemplate.qrt")),
                     qPrintable(ExceptionMessage(e)));
        }
        QCOMPARE(report.Showings, 0);
        // Another template that does not exist is no error either.
        printer->LoadFromFile(folder.Dir.filePath(QStringLiteral("Finnes/Ikke.qrt")));
        QVERIFY(report.Loads.isEmpty());
    }

    // The report is required; the printer leaves it without handlers when
    // it goes.
    void reportIsRequired()
    {
        TLookup lookup;
        QVERIFY_THROWS_EXCEPTION(EArgumentNilException,
                                 MakeOwned<TCRFFormPrinter>(QString(), &lookup, nullptr, nullptr, &FLog));
        TRecordingReport report;
        auto printer = MakeOwned<TCRFFormPrinter>(QString(), &lookup, &report, nullptr, &FLog);
        QVERIFY(report.OnGetValue && report.OnManualBuild);
        printer.reset();
        QVERIFY(!report.OnGetValue && !report.OnManualBuild);
    }

    // Before any form the report shows ten sample rows; after a form, the
    // form again.
    void sampleRowsUntilTheFirstForm()
    {
        TPrinterFixture f(FLog);
        f.Report.LoadFromFile(QStringLiteral("x.qrt"));
        f.Printer->ShowReport();
        QStringList expected;
        for (int i = 1; i <= 10; ++i) {
            if (i % 5 == 1)
                expected << "H: <b>Overskrift</b>\r\nInstruksjoner kommer her"
                         << "+1";
            expected << QStringLiteral("D: %1 | %2Dette er et spørsmål | %3 |  | ")
                            .arg(i)
                            .arg(i % 5 == 2 ? QStringLiteral("<b>Overskrift</b>\r\n") : QString())
                            .arg(QDate(2026, 5, 15).addDays(-i).toString(QStringLiteral("dd.MM.yyyy")));
        }
        expected << "H: <b>Kommentar/fritekst</b>"
                 << "+1"
                 << "C: ";
        QCOMPARE(f.Report.Lines, expected);
        QCOMPARE(f.Report.Shown[1].Memo("NumData").Bold, 1);

        TPrintedForm form(FLog);
        form.Add("VEKT", T::lsQN, {{"ItemText", "Vekt"}});
        f.Printer->ShowForm(form.Form.get(), false);
        f.Printer->ShowReport();
        QCOMPARE(f.Report.Lines, QStringList{"D: 1 | Vekt |  |  | "});
    }

    // The shipped template through the real report engine, printed to PDF
    // and read back as text.
    void shippedTemplateToPdf()
    {
        QTemporaryDir folder;
        QDir(folder.path()).mkpath(QStringLiteral("Reports"));
        QVERIFY(QFile::copy(QStringLiteral(QUENLAR_SOURCE_DIR "/src/EPR/Resources/Reports/FormTemplate.qrt"),
                            folder.filePath(QStringLiteral("Reports/FormTemplate.qrt"))));
        TReportDocument report;
        TLookup lookup;
        lookup.Values = {{"PATIENT.FULLNAME", "Kari Nordmann"}, {"PATIENT.NATIONALID", "01017012345"}};
        auto printer = MakeOwned<TCRFFormPrinter>(folder.path(), &lookup, &report, nullptr, &FLog);
        TPrintedForm form(FLog);
        form.Page(1, QStringLiteral("Målinger"));
        form.Add("VEKT", T::lsQN, {{"ItemText", "Kroppsvekt"}, {"UnitStr", "kg"}})->SetAsDouble(72);
        form.Add("NOTAT", T::lsNAR, {{"ItemText", "Notat"}})
            ->SetAsString(QStringLiteral("verdi < 5 & stabil"));
        form.Add("INFO", T::itMSG, {{"ItemHeader", "Husk blodprøver"}});
        form.Form->SetComment(QStringLiteral("Kommer igjen om ett år"));
        StoredForm(form.Form.get(), TDateTime());
        printer->ShowForm(form.Form.get(), false);
        QVERIFY(report.Prepared());
        const QString pdf = folder.filePath(QStringLiteral("skjema.pdf"));
        {
            QPdfWriter writer(pdf);
            QVERIFY(report.Paint(&writer));
        }
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY2(text.waitForFinished(60000), "pdftotext did not finish");
        QCOMPARE(text.exitCode(), 0);
        const QString all = QString::fromUtf8(text.readAllStandardOutput());
        for (const char* expected :
             {"Årskontroll", "Kari Nordmann", "01017012345", "15.05.2026 10:30:00", "(usignert)",
              "Side 1 av 1", "Målinger", "Kroppsvekt", "72", "kg", "verdi < 5 & stabil", "Husk blodprøver",
              "Kommentar/fritekst", "Kommer igjen om ett år"})
            QVERIFY2(all.contains(QString::fromUtf8(expected)),
                     qPrintable(QString::fromUtf8(expected) + "\n" + all));
        // The template's own placeholder texts are gone.
        for (const char* placeholder : {"Spørsmål", "Melding", "Overskrift"})
            QVERIFY2(!all.contains(QString::fromUtf8(placeholder)), qPrintable(all));
    }
};

QTEST_MAIN(TestFormPrinter)
#include "tst_form_printer.moc"
