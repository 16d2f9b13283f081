#pragma once
// TNoteGenerator: turns one note template (a <TextExport> recipe) into the
// text of a note. It has the form being edited saved, runs the text export
// over the recipe's segments with itself as text processor, expands every
// macro through the macro mediator, formats its value and writes the lines
// to the note writer.
//
// The note is RTF: a macro value is RTF-escaped before it enters the
// recipe's templates (RtfMacroValue, the rule of the mediator's
// GetRtfString), so patient text holding "}" or "\par" stays text. Format
// texts go through Format only; one that does not fit its value gives the
// conversion error's message as the macro's text. "Case=Upper" / "Lower"
// change the letters of the text, never the control words around them.

#include "EPR/Notes/EPR.Notes.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Business.h"
#include "LIB/Service/Ovrane.Classes.TextExpand.h"
#include "LIB/Service/Ovrane.Utils.Params.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVariant>
#include <memory>

class ICalculator;
class IMacroMediator;
class INoteSpec;
class INoteWriter;
class TNoteSpec;
class TTextExport;

class INoteGenerator
{
public:
    virtual ~INoteGenerator() = default;
    // Clears the writer and writes the current template's note; false (the
    // failure logged) when it could not.
    virtual bool TryPrepareNote(QObject* Sender) = 0;
};

class TNoteGenerator : public TBusiness, public INoteGenerator, public ITextProcessor
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Notes.Generator")

public:
    // Only the writer is required ("Writer must be assigned").
    TNoteGenerator(ISaveForm* ASaveForm, INoteWriter* AWriter, IMacroMediator* AMacroMediator,
                   ICalculator* ACalculator, ILog* ALog);
    ~TNoteGenerator() override;

    void AfterConstruction() override;
    void BeforeDestruction() override;

    bool TryPrepareNote(QObject* Sender) override;
    // Saves the form, prepares the lines and writes them; raises.
    void Refresh(QObject* Sender);
    // The recipe of the offer's title from the offer's file; raises on a
    // malformed file.
    void PrepareCustomTemplate(INoteSpec* ANoteSpec);
    // A recipe of the colour table and one segment.
    void PrepareSimpleTemplate(const QString& AHeader, const QString& AContent);
    // Forgets the recipe when the form's note file is another.
    void SetDefaultFile(const QString& AFileName);
    QString DefaultFile() const;

    // ITextProcessor: macros expanded, runs of white space made one blank.
    QString ProcessText(const QString& AText) override;

    // The value for one macro text (the segment expander's OnMacro).
    QString HandleMacro(const QString& AMacroText);
    // The letters of an RTF fragment in upper or lower case; control words,
    // "\'hh" and escaped characters are kept.
    static QString ChangeTextCase(const QString& ARtf, bool AUpper);

    TTextExport* TextExport() const { return fTextExport.get(); }
    const QStringList& RawData() const { return fRawOutput; }

private:
    // The value's text for the note: its case changed as asked, then
    // escaped unless an object answered with RTF.
    QString EscapedValue(const QString& AText) const;
    QString FormattedValue(const QVariant& AValue, const QString& AFormat, const QString& ADataTemplate);

    ISaveForm* fSaveForm;
    INoteWriter* fWriter;
    IMacroMediator* fMacroMediator;
    std::unique_ptr<TTextExport> fTextExport;
    QStringList fRawOutput;
    TOwned<TTextExpand> fSegmentExpander;
    QRegularExpression fRegEx;
    TParamList FParams;
    enum class TCase
    {
        cNone,
        cUpper,
        cLower
    } fCase = TCase::cNone;
    std::unique_ptr<TNoteSpec> fDefaultNoteSpec;
};
