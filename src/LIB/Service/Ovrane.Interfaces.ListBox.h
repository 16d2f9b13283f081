#pragma once
// How any object presents itself to a list without the list knowing its
// class. Lists ask an object for these interfaces with dynamic_cast.
//
// AsListbox gives the item text of the painted lists: up to six TAB-separated
// fields, code, header, extra information, status (or value), then the
// blue and green fields; ASimple asks for the one-line form without the extra
// information.

#include "LIB/Service/Ovrane.Graphics.Color.h"

#include <QString>
#include <type_traits>

class ICodedString
{
public:
    virtual ~ICodedString() = default;
    virtual QString GetCode() = 0;
    virtual QString GetText() = 0;
};

class ICodedValue : public ICodedString
{
public:
    virtual QString GetValue() = 0;
};

class IMatch
{
public:
    virtual ~IMatch() = default;
    // True when the object matches the filter text.
    virtual bool Match(const QString& AFilter) = 0;
};

class ISpotLightText
{
public:
    virtual ~ISpotLightText() = default;
    virtual QString AsListbox(bool ASimple) = 0;
};

class IListBoxBase : public ISpotLightText
{
public:
    // False hides the item unless the list shows all items.
    virtual bool IsCurrent() = 0;
};

// IListBoxBase is a virtual base: an object that is already a list item of
// its base class (IListBoxBase) may add the richer line and item roles and
// still be one IListBoxBase to every dynamic_cast.
class IListBoxLine : public virtual IListBoxBase
{
public:
    virtual QString GetCode() = 0;
    virtual QString GetHeader() = 0;
};

class IListBoxItem : public IListBoxLine
{
public:
    virtual QString GetStatus() = 0;
    virtual QString GetDescription() = 0;
    virtual bool Match(const QString& AFilter) = 0;
};

class IListBoxStatusColor
{
public:
    virtual ~IListBoxStatusColor() = default;
    // clNone for no colour.
    virtual TColor GetStatusColor() = 0;
};

class IListBoxItemBackgroundColor
{
public:
    virtual ~IListBoxItemBackgroundColor() = default;
    // clNone for no colour.
    virtual TColor GetBackgroundColor() = 0;
};

class IListBoxDetails
{
public:
    virtual ~IListBoxDetails() = default;
    virtual QString GetDetailLine1() = 0;
    virtual QString GetDetailLine2() = 0;
};

class IListBoxStrikeout
{
public:
    virtual ~IListBoxStrikeout() = default;
    virtual bool GetStrikeout() = 0;
};

// Whether a list shows the object: an object that answers IListBoxBase with
// IsCurrent false is hidden unless the list shows all objects; any other
// object is shown.
template <typename T> bool IsListItemShown(T* AObject, bool AShowAll)
{
    if (!AObject)
        return false;
    if (AShowAll)
        return true;
    if constexpr (std::is_polymorphic_v<T>) {
        if (auto* item = dynamic_cast<IListBoxBase*>(AObject))
            return item->IsCurrent();
    }
    return true;
}
