// Note generation over a ".note" template of 40 macros: patient fields, the
// summary of a 40-item form, ten item values, problem and drug narration,
// format texts and letter case. The real macro mediator answers them from
// an object tree of in-memory objects; the form is "saved" by a stand-in
// and the note goes through the RTF writer.
//
// Timed: TNoteGenerator::TryPrepareNote until the document is written.
// Baseline, same run: the 40 lookups alone (TMacroMediator::TryGetValue).
// Target: median under 100 ms. The last line is
//   RESULT note_median_ms=<n> lookups_median_ms=<l> ratio=<n/l>
//
//   bench_notes [rounds]   (default 200)

#include "BenchRounds.h"

#include "EPR/Notes/EPR.Notes.Engine.h"
#include "EPR/Notes/EPR.Notes.Generator.h"
#include "EPR/Notes/EPR.Notes.NoteOffer.h"
#include "LIB/Service/Ovrane.Classes.MacroHandler.h"
#include "LIB/Service/Ovrane.Classes.ObjectTree.h"
#include "LIB/Service/Ovrane.Classes.TextExport.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.PlainText.h"
#include "LIB/Service/Ovrane.RTF.WriterClass.h"
#include "LIB/Service/Ovrane.Utils.Params.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

class TBenchPatient : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString FullName MEMBER FullName)
    Q_PROPERTY(QString NationalId MEMBER NationalId)
    Q_PROPERTY(double Age MEMBER Age)
    Q_PROPERTY(QString City MEMBER City)
    Q_PROPERTY(QString SexStr MEMBER SexStr)
public:
    QString FullName = QStringLiteral("Kari Nordmann");
    QString NationalId = QStringLiteral("14035120085");
    double Age = 74.8;
    QString City = QStringLiteral("Tromsø");
    QString SexStr = QStringLiteral("Kvinne");
};

// One answer of a form: its value when the request names no property.
class TBenchItem : public QObject, public IDefaultProperty
{
public:
    TBenchItem(const QString& AName, const QVariant& AValue) : FValue(AValue) { setObjectName(AName); }
    QVariant DefaultProperty() override { return FValue; }
    QVariant FValue;
};

// "ITEM" and "Summary" over a form of 40 answers: ITEM.<name> narrates one,
// Summary.<form> the whole form as RTF lines.
class TBenchForm : public QObject, public IObjectTree, public IMacroRequestFulfiller
{
public:
    explicit TBenchForm(bool ASummary) : FSummary(ASummary)
    {
        for (int i = 1; i <= 40; ++i) {
            const QString name = Format(QStringLiteral("V%.2d"), {i});
            auto* item = new TBenchItem(name, i % 3 ? QVariant(60.0 + i / 4.0) : QVariant(i));
            item->setParent(this);
            FItems.insert(name, item);
            FOrder << item;
        }
    }
    bool TryGetObject(const QString& AName, QObject*& AObject) override
    {
        AObject = FItems.value(AName.toUpper());
        return AObject != nullptr;
    }
    void GetObjectNames(QStringList& AStrings) override { AStrings << FItems.keys(); }
    bool TryGetString(const QString& AVarName, const IParameters* AParams, QString& AValue) override
    {
        if (FSummary) {
            QStringList lines;
            for (TBenchItem* item : FOrder)
                lines << Format(QStringLiteral("{\\b %s:\\b0} %s mmol/l{\\par}"),
                                {item->objectName(), item->FValue.toString()});
            AValue = lines.join(QLatin1Char(' '));
            return true;
        }
        TBenchItem* item = FItems.value(AVarName.toUpper());
        if (!item)
            return false;
        AValue = Format(QStringLiteral("%s er %s."), {item->objectName(), item->FValue.toString()});
        if (AParams && AParams->Flag(QStringLiteral("Clean")))
            AValue.chop(1);
        return true;
    }

private:
    bool FSummary;
    QHash<QString, TBenchItem*> FItems;
    QList<TBenchItem*> FOrder;
};

// "Problems" and "DrugList": a list narrated in plain text.
class TBenchListNarrator : public QObject, public IMacroRequestFulfiller
{
public:
    explicit TBenchListNarrator(const QStringList& ALines) : FLines(ALines) {}
    bool TryGetString(const QString&, const IParameters*, QString& AValue) override
    {
        AValue = FLines.join(QStringLiteral("; "));
        return true;
    }
    QStringList FLines;
};

class TBenchSaveForm : public ISaveForm
{
public:
    int Saves = 0;
    void ApplyUpdates() override { ++Saves; }
};

// The 40 macros of the template.
QStringList Macros()
{
    QStringList macros = {
        QStringLiteral("Patient.FullName Case=Upper"),
        QStringLiteral("Patient.NationalId"),
        QStringLiteral("Patient.Age Format=\"%.0f år\""),
        QStringLiteral("Patient.City Case=Lower"),
        QStringLiteral("Patient.SexStr Format=\"Kjønn: %s.\""),
        QStringLiteral("Summary.KONTROLL Output=RTF"),
        QStringLiteral("Problems"),
        QStringLiteral("DrugList Case=Upper"),
    };
    for (int i = 1; i <= 10; ++i)
        macros << Format(QStringLiteral("ITEM.V%.2d Format=\"Verdi %d: %%s.\""), {i, i});
    for (int i = 11; i <= 32; ++i)
        macros << (i % 2 ? Format(QStringLiteral("ITEM.V%.2d Clean"), {i})
                         : Format(QStringLiteral("ITEM.V%.2d Unassigned=\"ukjent\" Case=Upper"), {i}));
    return macros;
}

QString NoteFile(const QString& AFolder, const QStringList& AMacros)
{
    QString segments;
    for (int i = 0; i < AMacros.size(); i += 4) {
        QString text;
        for (int j = i; j < qMin(i + 4, int(AMacros.size())); ++j)
            text += QLatin1Char('[') + AMacros.at(j).toHtmlEscaped() + QStringLiteral("] ");
        segments += QStringLiteral("<TextSegment Name=\"S%1\" Header=\"Del %1\">%2\\par</TextSegment>\n")
                        .arg(i / 4 + 1)
                        .arg(text);
    }
    const QString xml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Notes><TextExport Title=\"Benk\">"
                       "<Templates HeaderTemplate=\"{\\cf3\\ul\\b %s\\b0\\ul0\\par}\" DataTemplate=\"{\\cf4 %s\\cf1}\" "
                       "EmptyTemplate=\"{\\i %s\\i0}\" ErrorTemplate=\"{\\cf1 (ingen data: %s)}\"/>"
                       "<TextSegment Name=\"Farger\">{\\colortbl;\\red192\\green32\\blue32;\\red192\\green64\\blue64;"
                       "\\red32\\green32\\blue64;\\red16\\green16\\blue96;\\red255\\green0\\blue0;}</TextSegment>\n") +
        segments + QStringLiteral("</TextExport></Notes>\n");
    const QString name = AFolder + QStringLiteral("/Benk.note");
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    file.write(xml.toUtf8());
    return name;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    QTemporaryDir dir;
    TPlainTextLog log(dir.filePath(QStringLiteral("bench")), QStringLiteral("u"));
    log.SetThreshold(TLogLevel::ltWarning);

    TBenchPatient patient;
    TBenchForm items(false), summary(true);
    TBenchListNarrator problems({QStringLiteral("Diabetes mellitus type 2 (E11)"),
                                 QStringLiteral("Hypertensjon (I10)"), QStringLiteral("Hyperlipidemi (E78.5)")});
    TBenchListNarrator drugs({QStringLiteral("Metformin 500 mg 1 x 2"), QStringLiteral("Ramipril 5 mg 1 x 1"),
                              QStringLiteral("Atorvastatin 20 mg 1 x 1 kveld"), QStringLiteral("Acetylsalisylsyre 75 mg 1 x 1")});
    auto tree = MakeOwned<TObjectTree>(&log);
    tree->RegisterObject(QStringLiteral("Patient"), &patient);
    tree->RegisterObject(QStringLiteral("ITEM"), &items);
    tree->RegisterObject(QStringLiteral("Summary"), &summary);
    tree->RegisterObject(QStringLiteral("Problems"), &problems);
    tree->RegisterObject(QStringLiteral("DrugList"), &drugs);
    TMacroMediator mediator(tree.get(), nullptr, &log);

    const QStringList macros = Macros();
    const QString file = NoteFile(dir.path(), macros);
    TRtfWriterClass writer;
    TBenchSaveForm saveForm;
    auto generator = MakeOwned<TNoteGenerator>(&saveForm, &writer, &mediator, nullptr, &log);
    TNoteSpec offer(QStringLiteral("Benk"), QString());
    offer.SetFileName(file);
    generator->PrepareCustomTemplate(&offer);

    bool ok = true;
    int found = 0;
    const TBenchPairTimes times = RunAlternatingRounds(
        rounds, [&] { ok = generator->TryPrepareNote(nullptr) && ok; },
        [&] {
            found = 0;
            QVariant value;
            for (const QString& macro : macros)
                found += mediator.TryGetValue(macro, value) ? 1 : 0;
        });
    const QString plain = TRtfWriterClass::PlainText(writer.OutputText());
    if (!ok || found != macros.size() || plain.contains(QLatin1String("ingen data"))) {
        std::fprintf(stderr, "bench_notes: the note was not written as expected (found %d of %d)\n%s\n", found,
                     int(macros.size()), qPrintable(plain));
        return 1;
    }
    const double noteMs = Median(times.A) / 1e6;
    const double lookupsMs = Median(times.B) / 1e6;
    std::printf("bench_notes: %d macros, %d rounds, document %d bytes, %d saves\n", int(macros.size()), rounds,
                int(writer.OutputText().size()), saveForm.Saves);
    std::printf("RESULT note_median_ms=%.3f lookups_median_ms=%.3f ratio=%.2f\n", noteMs, lookupsMs,
                lookupsMs > 0 ? noteMs / lookupsMs : 0.0);
    return 0;
}

#include "bench_notes.moc"
