#pragma once
// Small business objects for the object tree and macro tests: a patient
// with plain, enumerated, date, secret and masked properties, a form whose
// items are children, a narrator, value and text dictionaries.

#include "LIB/Service/Ovrane.Classes.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.MacroHandler.h"
#include "LIB/Service/Ovrane.Classes.ObjectTree.h"
#include "LIB/Service/Ovrane.Exceptions.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <functional>

class TMacrosPatient : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(QString Comment MEMBER Comment)
    Q_PROPERTY(int Age MEMBER Age)
    Q_PROPERTY(double Weight MEMBER Weight)
    Q_PROPERTY(QDate Born MEMBER Born)
    Q_PROPERTY(TSex Sex MEMBER Sex)
    Q_PROPERTY(bool Alive MEMBER Alive)
    Q_PROPERTY(QString Password MEMBER Password)
    Q_PROPERTY(QString ConnectionString MEMBER ConnectionString)
    Q_PROPERTY(QObject* Parent READ parent)
public:
    enum TSex
    {
        sxUnknown,
        sxFemale,
        sxMale
    };
    Q_ENUM(TSex)

    QString Name = QStringLiteral("Kari Nordmann");
    QString Comment = QStringLiteral("<i>[DATE]</i> & <%=Patient.Name%>");
    int Age = 42;
    double Weight = 72.5;
    QDate Born = QDate(1984, 5, 17);
    TSex Sex = sxFemale;
    bool Alive = true;
    QString Password = QStringLiteral("hemmelig");
    QString ConnectionString = QStringLiteral("Provider=x;User ID=kari;Password=hemmelig;Data Source=db");
};

// A form item: its value when a request names no property.
class TMacrosItem : public QObject, public IDefaultProperty
{
    Q_OBJECT
    Q_PROPERTY(QVariant Value MEMBER Value)
    Q_PROPERTY(QString VarName MEMBER VarName)
public:
    QVariant Value;
    QString VarName;
    QVariant DefaultProperty() override { return Value; }
};

// A container whose children are its items, by variable name.
class TMacrosForm : public QObject, public IObjectTree
{
    Q_OBJECT
    Q_PROPERTY(QString FormName MEMBER FormName)
public:
    QString FormName = QStringLiteral("Kontroll");
    QHash<QString, QObject*> Items;
    bool TryGetObject(const QString& AName, QObject*& AObject) override
    {
        AObject = Items.value(AName.toUpper(), nullptr);
        return AObject != nullptr;
    }
    void GetObjectNames(QStringList& AStrings) override { AStrings << Items.keys(); }
};

// Answers macro requests itself, in HTML on purpose.
class TMacrosNarrator : public QObject, public IMacroRequestFulfiller
{
    Q_OBJECT
public:
    std::function<bool(const QString&, const IParameters*, QString&)> Answer;
    bool TryGetString(const QString& AVarName, const IParameters* AParams, QString& AValue) override
    {
        return Answer(AVarName, AParams, AValue);
    }
};

class TMacrosValues : public QObject, public IVariantDictionary
{
    Q_OBJECT
public:
    QHash<QString, QVariant> Values;
    bool TryGetValue(const QString& AName, QVariant& AValue) override
    {
        const auto it = Values.constFind(AName.toUpper());
        if (it == Values.constEnd())
            return false;
        AValue = *it;
        return true;
    }
};

class TMacrosStrings : public QObject, public IStringDictionary
{
    Q_OBJECT
public:
    std::function<QString(const QString&)> Answer;
    bool TryGetString(const QString& AName, QString& AValue) override
    {
        AValue = Answer(AName);
        return true;
    }
    QString GetString(const QString& AName) override { return Answer(AName); }
};

// A property whose reading fails.
class TMacrosBroken : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Value READ Value)
public:
    QString Value() const { throw EInvalidOperation(QStringLiteral("boom")); }
};
