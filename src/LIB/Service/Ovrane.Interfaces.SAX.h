#pragma once
// The event walk over an XML document: its three event types, the list of
// attributes handed to them, and the walker's interface (Ovrane.Xml.Sax has
// the walker).

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <functional>

// The attributes of one element as name=value lines, in document order.
// Names are looked up without regard to letter case. Filled through
// SetValue, so an attribute with an empty value is never in the list.
class TAttrList
{
public:
    int Count() const { return int(FLines.size()); }
    void Clear() { FLines.clear(); }
    // Line AIndex as "name=value".
    QString Strings(int AIndex) const;
    // The name and the value part of line AIndex.
    QString Name(int AIndex) const { return FLines.at(AIndex).first; }
    QString Value(int AIndex) const { return FLines.at(AIndex).second; }
    // The value of the attribute named AKey; "" when absent.
    QString Value(const QString& AKey) const;
    // The line of AKey, or -1.
    int IndexOfName(const QString& AKey) const;
    // Sets the value of AKey, appending a line for a new name; an empty
    // value removes the line.
    void SetValue(const QString& AKey, const QString& AValue);
    // The value as a decimal (or "$"/"0x" hexadecimal) integer; ADefault
    // when absent or not an integer.
    int GetInt(const QString& AKey, int ADefault) const;
    // The same, raising EConvertError when absent or not an integer.
    int GetInt(const QString& AKey) const;

private:
    QList<QPair<QString, QString>> FLines;
};

using TStartTagEvent = std::function<void(QObject* Sender, const QString& TagName, TAttrList* Attributes)>;
using TEndTagEvent = std::function<void(QObject* Sender, const QString& TagName)>;
using TContentEvent = std::function<void(QObject* Sender, const QString& Content)>;

class ISaxParser
{
public:
    virtual ~ISaxParser() = default;

    virtual TContentEvent GetOnContent() const = 0;
    virtual TEndTagEvent GetOnEndTag() const = 0;
    virtual TStartTagEvent GetOnStartTag() const = 0;
    virtual TStartTagEvent GetOnEmptyTag() const = 0;
    virtual void SetOnContent(const TContentEvent& AValue) = 0;
    virtual void SetOnEndTag(const TEndTagEvent& AValue) = 0;
    virtual void SetOnStartTag(const TStartTagEvent& AValue) = 0;
    virtual void SetOnEmptyTag(const TStartTagEvent& AValue) = 0;
    // Walks the document and reports its elements; never raises (false
    // when the walk failed, with the reason logged).
    virtual bool Parse() = 0;
    // Drops the document's content.
    virtual void Clear() = 0;
    virtual void LoadFromFile(const QString& AFileName) = 0;
    virtual void SaveToFile(const QString& AFileName) = 0;
};
