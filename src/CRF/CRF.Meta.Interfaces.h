#pragma once
// The interfaces of a form definition: its identity, its header, its pages,
// the observers of its identity, and the flag-byte conversion of stored
// procedure parameters.

#include "CRF/CRF.Meta.Item.Interfaces.h"

#include <QString>
#include <QtGlobal>

class TDataSet;

// How the form's comment box is shown.
enum class THideComment
{
    hcAlwaysShown,
    hcStartHidden,
    hcAlwaysHidden
};

class ICRFFormId
{
public:
    virtual ~ICRFFormId() = default;
    virtual int FormId() const = 0;
    virtual QString Name() const = 0;
};

// Told when a form definition took another identity.
class ICRFFormIdObserver
{
public:
    virtual ~ICRFFormIdObserver() = default;
    virtual void AfterFormChange(ICRFFormId* AForm) = 0;
};

class ICRFMetaForm : public virtual ICRFFormId
{
public:
    virtual THideComment HideComment() const = 0;
    virtual QString Instructions() const = 0;
    // SurveyStatus is "Closed" (letters a to z in any case).
    virtual bool Obsolete() const = 0;
    virtual int ParentId() const = 0;
    virtual bool Repeatable() const = 0;
    virtual QString SurveyStatus() const = 0;
    virtual QString Title() const = 0;
    virtual int ThreadTypeId() const = 0;
    virtual void SetRepeatable(bool AValue) = 0;
    // Reads the header from the current row of a form query.
    virtual void Load(TDataSet* ADataSet) = 0;
};

class ICRFMetaPage : public virtual ICRFClickable
{
public:
    virtual bool Expanded() const = 0;
    virtual QString PageTitle() const = 0;
    virtual QString PageIntroduction() const = 0;
    virtual int PageNumber() const = 0;
    // False when the title is empty or ends with "*": such a page continues
    // the nearest shown page before it.
    virtual bool Shown() const = 0;
    virtual void SetExpanded(bool AValue) = 0;
    // Title and introduction are trimmed.
    virtual void SetPageTitle(const QString& AValue) = 0;
    virtual void SetPageIntroduction(const QString& AValue) = 0;
    virtual void SetPageNumber(int AValue) = 0;
    virtual void Load(TDataSet* ADataSet) = 0;
};

// A stored-procedure flag: 0 for 0, 1 for any other byte.
inline int FlagToInt(quint8 AFlag)
{
    return AFlag != 0 ? 1 : 0;
}
