#include "VMR/VMR.Lab.Classifier.Expressions.h"

#include "LIB/Service/Ovrane.Download.WinInet.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Xml.Document.h"

#include <QCoreApplication>
#include <algorithm>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

TRegExLabClassifier::TRegExLabClassifier(ILog* ALog) : TBusiness(ALog), FUnclassified(std::make_shared<TLabClass>())
{
    FUnclassified->SetVarName(QStringLiteral("UNCLASSIFIED"));
}

TRegExLabClassifier::~TRegExLabClassifier() = default;

QString TRegExLabClassifier::GetNamePath() const
{
    return ClassName(this);
}

void TRegExLabClassifier::ClearClasses()
{
    fCache.clear();
    fMatchers.clear();
    FLabDictionary.Clear();
    fMaxClassId = 0;
}

void TRegExLabClassifier::PrepareMatchers(const QString& AMethodName)
{
    fMatchers.clear();
    QStringList unusable;
    for (const auto& [id, labClass] : FLabDictionary) {
        TClassMatcher matcher;
        matcher.Include.setPattern(labClass->RgxInclude());
        matcher.Exclude.setPattern(labClass->RgxExclude());
        // An empty include pattern would take every name.
        matcher.Usable = !labClass->RgxInclude().isEmpty() && matcher.Include.isValid() && matcher.Exclude.isValid();
        if (matcher.Usable) {
            matcher.Include.optimize();
            if (!labClass->RgxExclude().isEmpty())
                matcher.Exclude.optimize();
        } else
            unusable.append(QString::number(id));
        fMatchers.emplace(id, std::move(matcher));
    }
    if (!unusable.isEmpty())
        Log()->SilentWarningFmt(
            QStringLiteral("%s.%s: %d classes take no lab name (empty or invalid expression): LabClassId %s"),
            {ClassName(this), AMethodName, unusable.size(), unusable.join(QStringLiteral(", "))});
}

void TRegExLabClassifier::LoadedClasses(const QString& AMethodName)
{
    PrepareMatchers(AMethodName);
    fLoaded = true;
    Log()->SilentSuccessFmt(QStringLiteral("%s.%s: Loaded %d instances of TLabClass"),
                            {ClassName(this), AMethodName, FLabDictionary.Count()});
}

void TRegExLabClassifier::Load(ISQL* ASQL)
{
    CheckAssigned(ASQL, QStringLiteral("ISQL"));
    ClearClasses();
    try {
        FLabDictionary.LoadClasses(ASQL, Log(), fMaxClassId);
    } catch (...) {
        PrepareMatchers(QStringLiteral("Load")); // the classes read so far stay usable
        throw;
    }
    LoadedClasses(QStringLiteral("Load"));
}

void TRegExLabClassifier::Load(const TLabClassDictionary& AClasses)
{
    ClearClasses();
    for (const auto& [id, labClass] : AClasses) {
        FLabDictionary.Add(labClass);
        fMaxClassId = std::max(fMaxClassId, id);
    }
    LoadedClasses(QStringLiteral("Load"));
}

void TRegExLabClassifier::Load(const QString& ALocation)
{
    ClearClasses();
    TXMLDocument doc;
    const QUrl url(ALocation);
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("LabClass.xml"));
        TFileDownloader downloader(Log());
        downloader.DownloadFile(ALocation, path); // raises when the download fails
        doc.LoadFromFile(path);
    } else
        doc.LoadFromFile(ALocation);
    FLabDictionary.ParseClasses(doc.DocumentElement(), Log(), fMaxClassId);
    LoadedClasses(QStringLiteral("Load"));
    if (!fFileName.isEmpty())
        doc.SaveToFile(fFileName);
}

QString TRegExLabClassifier::DiskLocation()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Lookup/LabClass.xml"));
}

bool TRegExLabClassifier::CheckMatch(const QString& ALabName, int ALabClassId)
{
    const auto it = fMatchers.find(ALabClassId);
    if (it == fMatchers.end() || !it->second.Usable)
        return false;
    const QString name = ALabName.toUpper();
    if (!it->second.Include.match(name).hasMatch())
        return false;
    return it->second.Exclude.pattern().isEmpty() || !it->second.Exclude.match(name).hasMatch();
}

std::shared_ptr<ILabClass> TRegExLabClassifier::MapToClass(const QString& ALabName)
{
    const auto cached = fCache.constFind(ALabName);
    if (cached != fCache.constEnd())
        return cached.value();
    for (const auto& [id, labClass] : FLabDictionary) {
        if (id < 1)
            continue;
        if (CheckMatch(ALabName, id)) {
            fCache.insert(ALabName, labClass);
            return labClass;
        }
    }
    return FUnclassified;
}

TLabGroup TRegExLabClassifier::MapToGroup(TLabTest ALabTest)
{
    const int t = int(ALabTest);
    auto in = [t](int ALow, int AHigh) { return t >= ALow && t <= AHigh; };
    if (in(3, 7))
        return TLabGroup::lgUrine;
    if (in(13, 15))
        return TLabGroup::lgBP;
    if (in(145, 146))
        return TLabGroup::lgInterviews;
    if (in(141, 144))
        return TLabGroup::lgSmoking;
    if (in(8, 16))
        return TLabGroup::lgVitals;
    if (in(22, 33))
        return TLabGroup::lgHematology;
    if (in(34, 40))
        return TLabGroup::lgLipids;
    if (in(41, 48) || in(58, 60))
        return TLabGroup::lgGlucose;
    if (in(134, 138))
        return TLabGroup::lgSpiro;
    return TLabGroup::lgNone;
}

QString TRegExLabClassifier::Get_LabName(TLabTest ALabTest)
{
    const TLabClass* labClass = FLabDictionary.Find(int(ALabTest));
    return labClass ? labClass->FriendlyName() : QString();
}

QString TRegExLabClassifier::Get_VarName(TLabTest ALabTest)
{
    if (const TLabClass* labClass = FLabDictionary.Find(int(ALabTest)))
        return labClass->GetVarName();
    return ALabTest == TLabTest::ltUnclassified ? QStringLiteral("UNCLASSIFIED") : QString();
}

void TRegExLabClassifier::AfterLogin(IDatabaseConnection* Sender)
{
    try {
        if (auto* sql = dynamic_cast<ISQL*>(Sender))
            Load(sql);
    } catch (const std::exception& E) {
        Log()->SilentErrorFmt(QStringLiteral("%s.%s: %s"),
                              {ClassName(this), QStringLiteral("AfterLogin"), ExceptionMessage(E)});
    }
}
