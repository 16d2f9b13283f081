#pragma once
// The study's form catalogue as its users see it: the header of every form
// of the current study. The protocol loader empties and refills it after
// each study change; the event list and the add-form filter read it.

#include <QString>

class ICRFMetaForm;

class ICRFMetaFormList
{
public:
    virtual ~ICRFMetaFormList() = default;

    // Frees every form.
    virtual void Clear() = 0;
    // Appends a new form definition with that id and an empty name; the
    // catalogue owns it.
    virtual ICRFMetaForm* Add(int AMetaFormId) = 0;
    // The id of the first current (not obsolete) form of that name, letters
    // a to z compared without regard to case; -1 when there is none.
    virtual int FormId(const QString& AFormName) const = 0;
    virtual bool IsRepeatable(int AFormId) const = 0;
    virtual bool IsObsolete(int AFormId) const = 0;
    // The first form with that id.
    virtual bool TryGetForm(int AFormId, ICRFMetaForm*& AMetaForm) const = 0;
};
