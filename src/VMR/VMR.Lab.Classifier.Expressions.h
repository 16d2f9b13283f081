#pragma once
// TRegExLabClassifier ("Labklassifikator"): the lab class of a laboratory's
// test name by the classes' regular expressions, plus the fixed group and
// names of a TLabTest. A login observer: the class table is reloaded after
// every login; between the login and the end of the load every name is
// unclassified.
//
//   TOwned<TRegExLabClassifier> classifier = MakeOwned<TRegExLabClassifier>(log);
//   classifier->Load(sql);
//   classifier->MapToClass("S-Kreatinin")->GetVarName();   // "CREAT"
//
// A name matches a class when its upper-cased text contains a match of the
// include expression and none of the exclude expression (when one is set).
// A class whose include expression is empty, or whose expressions do not
// compile, takes no name; the log says so once per load.

#include "LIB/Service/Ovrane.Classes.Business.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "VMR/VMR.Lab.LabClass.h"

#include <QHash>
#include <QRegularExpression>
#include <memory>
#include <unordered_map>

class TRegExLabClassifier : public TBusiness, public ILabClassifier, public ILoginObserver
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "VMR.Lab.Classifier.Expressions")
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(int MaxClassId READ MaxClassId)
    Q_PROPERTY(bool Loaded READ Loaded)

public:
    explicit TRegExLabClassifier(ILog* ALog);
    ~TRegExLabClassifier() override;

    int Count() const { return FLabDictionary.Count(); }
    // Where a class list read from XML is saved; "" for nowhere.
    QString FileName() const { return fFileName; }
    void SetFileName(const QString& AValue) { fFileName = AValue; }
    int MaxClassId() const { return fMaxClassId; }
    bool Loaded() const { return fLoaded; }
    // Lab names answered from the cache (names that matched a class).
    int CacheCount() const { return int(fCache.size()); }

    // Empties the classes and the cache, then reads the class table.
    void Load(ISQL* ASQL);
    // Empties the classes and the cache, then takes the classes another
    // reader of the class table loaded (shared with it, not copied).
    void Load(const TLabClassDictionary& AClasses);
    // Empties the classes and the cache, then reads the class list document
    // at ALocation (a file path or an http(s) address); saves it to FileName
    // when set. A document that cannot be read or is not well-formed raises.
    void Load(const QString& ALocation);
    // True when the class of that id is loaded and its expressions take the name.
    bool CheckMatch(const QString& ALabName, int ALabClassId);
    // Lookup/LabClass.xml in the program's folder.
    static QString DiskLocation();
    // The address of the lab-class list page (LabClass.asp) on the class
    // list server; a setting, "" until set (no host is built in).
    QString WebLocation() const { return fWebLocation; }
    void SetWebLocation(const QString& AValue) { fWebLocation = AValue; }

    // ILabClassifier
    QString Get_LabName(TLabTest ALabTest) override;
    bool GetLoaded() const override { return fLoaded; }
    QString Get_VarName(TLabTest ALabTest) override;
    TLabGroup MapToGroup(TLabTest ALabTest) override;
    std::shared_ptr<ILabClass> MapToClass(const QString& ALabName) override;

    // ILoginObserver: Load through the connection's ISQL; errors are logged
    // as a silent error and the lists keep what was loaded.
    void AfterLogin(IDatabaseConnection* Sender) override;
    QString GetNamePath() const override;
    QString GetDisplayName() const override { return QStringLiteral("Labklassifikator"); }

private:
    struct TClassMatcher
    {
        QRegularExpression Include;
        QRegularExpression Exclude; // pattern "" for none
        bool Usable = false;
    };

    void ClearClasses();
    // Compiles the classes' expressions and logs the unusable ones.
    void PrepareMatchers(const QString& AMethodName);
    void LoadedClasses(const QString& AMethodName);

    QString fFileName;
    QString fWebLocation;
    TLabClassDictionary FLabDictionary;
    int fMaxClassId = 0;
    std::shared_ptr<TLabClass> FUnclassified;
    bool fLoaded = false;
    QHash<QString, std::shared_ptr<ILabClass>> fCache;
    std::unordered_map<int, TClassMatcher> fMatchers;
};
