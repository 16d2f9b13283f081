#pragma once
// TLabClass: the system's own notion of one kind of lab test (id, names,
// unit, outside codes, validity range, and the expressions that recognise
// it from a laboratory's test name). TLabClassDictionary holds the loaded
// classes by id; the lab mapper and classifier fill one from the class
// table ("SELECT * FROM dbo.LabClass") or from an XML class list.
//
// Classes are shared (std::shared_ptr): entries keep their class alive after
// a reload replaced the dictionary's.

#include "VMR/VMR.Lab.Interfaces.h"

#include <QString>
#include <map>
#include <memory>

class ILog;
class ISQL;
class TDataSet;
class TXMLNode;

class TLabClass : public ILabClass
{
public:
    // Id 0, empty texts, both limits 0.
    TLabClass();
    ~TLabClass() override;

    // The fields from the current row of the class table: FriendlyName,
    // LabClassId, IncludeRegEx, Loinc, VarName, UnitStr, ExcludeRegEx,
    // FurstId, MinValid, MaxValid (required, EDatabaseError when absent) and
    // NLK (optional). Nulls read as empty texts and 0.
    void Load(TDataSet* ADataset);
    // The fields from the attributes of one LabClass element. LabClassId is
    // required (EConvertError when absent or not an integer); FurstId is 0
    // when not a number; MinValid and MaxValid are read only when both are
    // present, as decimal numbers with a point (EConvertError otherwise).
    void Parse(const std::shared_ptr<TXMLNode>& ANode);
    // Id := the test's ordinal, and the two names.
    void Identify(TLabTest ALabTest, const QString& AFriendlyName, const QString& AVarName);

    int LabClassId() const { return FLabClassId; }
    QString Loinc() const { return FLoinc; }
    int FurstId() const { return FFurstId; }
    double MinValid() const { return FMinValid; }
    double MaxValid() const { return FMaxValid; }
    QString NLK() const { return FNLK; }
    QString UnitStr() const { return FUnitStr; }
    QString RgxInclude() const { return FIncludeRegEx; }
    QString RgxExclude() const { return FExcludeRegEx; }
    QString FriendlyName() const { return FFriendlyName; }
    void SetFriendlyName(const QString& AValue) { FFriendlyName = AValue; }
    // The stored variable name ("" when none; GetVarName says "UNCLASSIFIED").
    QString VarName() const { return FVarName; }
    void SetVarName(const QString& AValue) { FVarName = AValue; }

    // ILabClass
    QString GetFriendlyName() const override { return FFriendlyName; }
    int GetFurstId() const override { return FFurstId; }
    TLabTest GetLabTest() const override;
    int GetLabClassId() const override { return FLabClassId; }
    QString GetLoinc() const override { return FLoinc; }
    QString GetNLK() const override { return FNLK; }
    QString GetUnitStr() const override { return FUnitStr; }
    QString GetVarName() const override;
    // False for NaN; true for every number when the limits are equal within
    // 0.0001; else MinValid <= AValue <= MaxValid.
    bool IsValidResult(double AValue) const override;

private:
    int FLabClassId = 0;
    QString FNLK;
    QString FIncludeRegEx;
    QString FExcludeRegEx;
    QString FLoinc;
    int FFurstId = 0;
    QString FFriendlyName;
    QString FUnitStr;
    QString FVarName;
    double FMinValid = 0;
    double FMaxValid = 0;
};

// The loaded classes by LabClassId, in ascending id order.
class TLabClassDictionary
{
public:
    using TMap = std::map<int, std::shared_ptr<TLabClass>>;

    // Adds the class under its id; an id already present raises EListError
    // and the dictionary is unchanged.
    void Add(std::shared_ptr<TLabClass> ALabClass);
    bool TryGetValue(int ALabClassId, std::shared_ptr<TLabClass>& ALabClass) const;
    TLabClass* Find(int ALabClassId) const;
    bool ContainsKey(int ALabClassId) const { return FItems.count(ALabClassId) > 0; }
    int Count() const { return int(FItems.size()); }
    void Clear() { FItems.clear(); }
    TMap::const_iterator begin() const { return FItems.begin(); }
    TMap::const_iterator end() const { return FItems.end(); }

    // Adds a class for every row of "SELECT * FROM dbo.LabClass". A row that
    // cannot be read or added (a duplicate id) is dropped and its error
    // logged at info level. AMaxClassId grows to the highest id added.
    // Answers the number of classes added. A failing statement raises.
    int LoadClasses(ISQL* ASQL, ILog* ALog, int& AMaxClassId);
    // Adds a class for every LabClass element below ARoot (depth first),
    // failures dropped and logged as in LoadClasses.
    int ParseClasses(const std::shared_ptr<TXMLNode>& ARoot, ILog* ALog, int& AMaxClassId);

private:
    bool TryAddLogged(std::shared_ptr<TLabClass> ALabClass, ILog* ALog, int& AMaxClassId);

    TMap FItems;
};
