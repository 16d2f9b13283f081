#pragma once
// TNoteSpec: one note offered by a ".note" file, read from a <TextExport>
// element: its title, the file it came from, the forms it suits (a regular
// expression over the form name, "MatchForm", empty for every form) and
// whether it is the default note ("Default").

#include "LIB/Service/Ovrane.Xml.Document.h"

#include <QString>

class INoteSpec
{
public:
    virtual ~INoteSpec() = default;
    virtual int NoteId() const = 0;
    virtual QString Title() const = 0;
    virtual QString FileName() const = 0;
    // Suits the current form.
    virtual bool Visible() const = 0;
    virtual bool MatchesForm(const QString& AFormName) const = 0;
    virtual bool IsDefault() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

class TNoteSpec : public INoteSpec
{
public:
    // "Title", "MatchForm" and "Default" of the element.
    explicit TNoteSpec(const TXMLNodePtr& ANode);
    // Not default.
    TNoteSpec(const QString& ATitle, const QString& AFormMatch);

    int NoteId() const override { return fNoteId; }
    QString Title() const override { return fTitle; }
    QString FileName() const override { return fTemplateFile; }
    bool Visible() const override { return fVisible; }
    // True for an empty pattern; false for an empty form name; otherwise a
    // search of the pattern anywhere in the name, ignoring case. A pattern
    // that does not compile matches nothing.
    bool MatchesForm(const QString& AFormName) const override;
    bool IsDefault() const override { return fDefault; }
    void Show() override { fVisible = true; }
    void Hide() override { fVisible = false; }

    void SetNoteId(int AValue) { fNoteId = AValue; }
    void SetFileName(const QString& AValue) { fTemplateFile = AValue; }
    void SetMatchString(const QString& AFormMatch) { fFormMatch = AFormMatch; }
    QString FormMatch() const { return fFormMatch; }

    // "true", "yes" (any case) and numbers other than 0 are true.
    static bool BoolText(const QString& AText);

private:
    int fNoteId = 0;
    QString fTemplateFile;
    QString fTitle;
    QString fFormMatch;
    bool fVisible = false;
    bool fDefault = false;
};
