#include "EPR/Notes/EPR.Notes.Generator.h"

#include "EPR/Notes/EPR.Notes.NoteOffer.h"
#include "LIB/Service/Ovrane.Classes.MacroHandler.h"
#include "LIB/Service/Ovrane.Classes.TextExport.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.RTF.Interfaces.h"
#include "LIB/Service/Ovrane.RTF.WriterClass.h"
#include "LIB/Service/Ovrane.Rest.DataFinder.h"
#include "LIB/Service/Ovrane.StrUtils.h"

namespace {
const QString SimpleDataTemplate = QStringLiteral("{\\cf4 %s\\cf1}");
const QString SimpleHeaderTemplate = QStringLiteral("{\\cf3\\ul\\b %s\\b0\\ul0\\par}");
const QString SimpleColorTable =
    QStringLiteral("{\\colortbl;\\red192\\green32\\blue32;\\red192\\green64\\blue64;\\red32\\green32\\blue64;"
                   "\\red16\\green16\\blue96;\\red255\\green0\\blue0;}");
} // namespace

TNoteGenerator::TNoteGenerator(ISaveForm* ASaveForm, INoteWriter* AWriter, IMacroMediator* AMacroMediator,
                               ICalculator* ACalculator, ILog* ALog)
    : TBusiness(ALog), fSaveForm(ASaveForm), fWriter(AWriter), fMacroMediator(AMacroMediator),
      fTextExport(std::make_unique<TTextExport>(this, ACalculator, ALog))
{
}

TNoteGenerator::~TNoteGenerator() = default;

void TNoteGenerator::AfterConstruction()
{
    TBusiness::AfterConstruction();
    OVRANE_ASSERT(fWriter, QStringLiteral("Writer must be assigned"));
    fDefaultNoteSpec = std::make_unique<TNoteSpec>(QString(), QString());
    fSegmentExpander = MakeOwned<TTextExpand>(Log());
    fSegmentExpander->OnMacro = [this](const QString& AMacroText) { return HandleMacro(AMacroText); };
    fRegEx.setPattern(QStringLiteral("\\s+"));
}

void TNoteGenerator::BeforeDestruction()
{
    fSegmentExpander.reset();
    TBusiness::BeforeDestruction();
}

QString TNoteGenerator::DefaultFile() const
{
    return fDefaultNoteSpec ? fDefaultNoteSpec->FileName() : QString();
}

bool TNoteGenerator::TryPrepareNote(QObject* Sender)
{
    TMethodTrace trace(Log(), ClassName(this), QStringLiteral("PrepareNote"));
    if (!fWriter)
        return false;
    try {
        fWriter->Clear();
        Refresh(Sender);
        return true;
    } catch (const std::exception& e) {
        Log()->SilentErrorFmt(QStringLiteral("%s.%s: %s"),
                              {ClassName(this), QStringLiteral("PrepareNote"), ExceptionMessage(e)});
        return false;
    }
}

void TNoteGenerator::Refresh(QObject*)
{
    // The form's pending edits reach the database before its values are read.
    if (fSaveForm)
        fSaveForm->ApplyUpdates();
    fTextExport->Prepare(fRawOutput);
    fWriter->Write(fRawOutput.join(QLatin1Char('\n')));
}

void TNoteGenerator::PrepareCustomTemplate(INoteSpec* ANoteSpec)
{
    OVRANE_ASSERT(ANoteSpec, QStringLiteral("NoteSpec must be assigned"));
    TXMLDocument doc;
    doc.LoadFromFile(ANoteSpec->FileName());
    fTextExport->Parse(doc.DocumentElement(), ANoteSpec->Title());
}

void TNoteGenerator::PrepareSimpleTemplate(const QString& AHeader, const QString& AContent)
{
    fTextExport->Clear();
    fTextExport->SetDataTemplate(SimpleDataTemplate);
    fTextExport->SetHeaderTemplate(SimpleHeaderTemplate);
    fTextExport->AddSegment(QString(), QString(), SimpleColorTable);
    fTextExport->AddSegment(QString(), AHeader, AContent);
}

void TNoteGenerator::SetDefaultFile(const QString& AFileName)
{
    if (AFileName == fDefaultNoteSpec->FileName())
        return;
    fTextExport->Clear();
    fDefaultNoteSpec->SetFileName(AFileName);
}

QString TNoteGenerator::ProcessText(const QString& AText)
{
    QString text = fSegmentExpander->ExpandText(AText);
    return text.replace(fRegEx, QStringLiteral(" "));
}

QString TNoteGenerator::ChangeTextCase(const QString& ARtf, bool AUpper)
{
    QString result;
    result.reserve(ARtf.size());
    QString run; // letters of the text, changed together
    auto flush = [&] {
        result += AUpper ? run.toUpper() : run.toLower();
        run.clear();
    };
    const qsizetype n = ARtf.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = ARtf.at(i);
        if (c != QLatin1Char('\\')) {
            run += c;
            continue;
        }
        flush();
        qsizetype end = i + 1;
        if (end < n && ARtf.at(end).unicode() < 0x80 && ARtf.at(end).isLetter()) {
            while (end < n && ARtf.at(end).unicode() < 0x80 && ARtf.at(end).isLetter())
                ++end;
            if (end < n && ARtf.at(end) == QLatin1Char('-'))
                ++end;
            while (end < n && ARtf.at(end).isDigit())
                ++end;
            if (end < n && ARtf.at(end) == QLatin1Char(' '))
                ++end;
        } else if (end < n && ARtf.at(end) == QLatin1Char('\'')) {
            end = qMin(n, end + 3);
        } else {
            end = qMin(n, end + 1);
        }
        result += ARtf.mid(i, end - i);
        i = end - 1;
    }
    flush();
    return result;
}

QString TNoteGenerator::EscapedValue(const QString& AText) const
{
    const TMacroFindStatus status = fMacroMediator->GetFindStatus();
    if (IsRtfMacroAnswer(status, FParams))
        return AText; // its words change case with the whole result
    // The letters change before escaping, so "\uN?" escapes get their case too.
    const QString text = fCase == TCase::cUpper ? AText.toUpper() : fCase == TCase::cLower ? AText.toLower() : AText;
    return RtfMacroValue(text, status, FParams);
}

QString TNoteGenerator::FormattedValue(const QVariant& AValue, const QString& AFormat,
                                       const QString& ADataTemplate)
{
    QString text;
    switch (AValue.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        text = Format(AFormat, {AValue.toInt()});
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        text = Format(AFormat, {AValue.toDouble()});
        break;
    default: {
        QString value = MacroValueToText(AValue);
        if (!value.isEmpty() && !AFormat.isEmpty() && QStringLiteral("!,.?").contains(AFormat.back()))
            value = TrimTrailingPunctuation(value);
        text = Format(AFormat, {EscapedValue(value)});
    }
    }
    return ADataTemplate.isEmpty() ? text : Format(ADataTemplate, {text});
}

QString TNoteGenerator::HandleMacro(const QString& AMacroText)
{
    if (!fMacroMediator)
        return AMacroText;
    QString result;
    try {
        FParams.Parse(AMacroText);
        const QString letterCase = FParams.ReadString(QStringLiteral("Case"), QString());
        fCase = letterCase.compare(QLatin1String("Upper"), Qt::CaseInsensitive) == 0   ? TCase::cUpper
                : letterCase.compare(QLatin1String("Lower"), Qt::CaseInsensitive) == 0 ? TCase::cLower
                                                                                        : TCase::cNone;
        QVariant value;
        if (fMacroMediator->TryGetValue(AMacroText, value)) {
            const QString text = MacroValueToText(value);
            if (!text.trimmed().isEmpty()) {
                const QString format = fMacroMediator->GetFormatText();
                if (!format.isEmpty())
                    result = FormattedValue(value, format, fTextExport->DataTemplate());
                else {
                    const QString escaped = EscapedValue(text);
                    result = fTextExport->DataTemplate().isEmpty()
                                 ? escaped
                                 : Format(fTextExport->DataTemplate(), {escaped});
                }
            } else if (!fMacroMediator->GetEmptyText().isEmpty())
                result = Format(fTextExport->EmptyTemplate(), {fMacroMediator->GetEmptyText()});
        } else
            result = Format(fTextExport->ErrorTemplate(), {TRtfWriterClass::EscapeText(AMacroText)});
        if (fCase != TCase::cNone)
            result = ChangeTextCase(result, fCase == TCase::cUpper);
    } catch (const std::exception& e) {
        result = TRtfWriterClass::EscapeText(ExceptionMessage(e));
    }
    return result;
}
