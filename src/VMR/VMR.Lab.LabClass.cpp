#include "VMR/VMR.Lab.LabClass.h"

#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Xml.Document.h"
#include "LIB/Service/Ovrane.Xml.NodeList.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// An XML Schema decimal: optional sign, digits with an optional point.
double XmlDecimal(const QString& AText, const QString& AName)
{
    static const QRegularExpression decimal(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"));
    if (!decimal.match(AText).hasMatch())
        throw EConvertError(Format(QStringLiteral("'%s' is not a valid decimal value for %s"), {AText, AName}));
    return AText.trimmed().toDouble();
}

} // namespace

TLabClass::TLabClass() = default;

TLabClass::~TLabClass() = default;

void TLabClass::Load(TDataSet* ADataset)
{
    FFriendlyName = ADataset->FieldByName(QStringLiteral("FriendlyName")).AsString();
    FLabClassId = ADataset->FieldByName(QStringLiteral("LabClassId")).AsInteger();
    FIncludeRegEx = ADataset->FieldByName(QStringLiteral("IncludeRegEx")).AsString();
    FLoinc = ADataset->FieldByName(QStringLiteral("Loinc")).AsString();
    FVarName = ADataset->FieldByName(QStringLiteral("VarName")).AsString();
    FUnitStr = ADataset->FieldByName(QStringLiteral("UnitStr")).AsString();
    FExcludeRegEx = ADataset->FieldByName(QStringLiteral("ExcludeRegEx")).AsString();
    FFurstId = ADataset->FieldByName(QStringLiteral("FurstId")).AsInteger();
    FMinValid = ADataset->FieldByName(QStringLiteral("MinValid")).AsFloat();
    FMaxValid = ADataset->FieldByName(QStringLiteral("MaxValid")).AsFloat();
    const TField* nlk = ADataset->FindField(QStringLiteral("NLK"));
    FNLK = nlk ? nlk->AsString() : QString();
}

void TLabClass::Parse(const std::shared_ptr<TXMLNode>& ANode)
{
    bool ok = false;
    const int id = ANode->Attribute(QStringLiteral("LabClassId")).trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(Format(QStringLiteral("'%s' is not a valid integer value for LabClassId"),
                                   {ANode->Attribute(QStringLiteral("LabClassId"))}));
    FLabClassId = id;
    FFriendlyName = ANode->Attribute(QStringLiteral("FriendlyName"));
    FIncludeRegEx = ANode->Attribute(QStringLiteral("IncludeRegEx"));
    FLoinc = ANode->Attribute(QStringLiteral("Loinc"));
    FVarName = ANode->Attribute(QStringLiteral("VarName"));
    FNLK = ANode->Attribute(QStringLiteral("NLK"));
    FUnitStr = ANode->Attribute(QStringLiteral("UnitStr"));
    FExcludeRegEx = ANode->Attribute(QStringLiteral("ExcludeRegEx"));
    if (ANode->HasAttribute(QStringLiteral("FurstId"))) {
        const int furst = ANode->Attribute(QStringLiteral("FurstId")).trimmed().toInt(&ok);
        FFurstId = ok ? furst : 0;
    }
    if (ANode->HasAttribute(QStringLiteral("MinValid")) && ANode->HasAttribute(QStringLiteral("MaxValid"))) {
        const double minValid = XmlDecimal(ANode->Attribute(QStringLiteral("MinValid")), QStringLiteral("MinValid"));
        FMaxValid = XmlDecimal(ANode->Attribute(QStringLiteral("MaxValid")), QStringLiteral("MaxValid"));
        FMinValid = minValid;
    }
}

void TLabClass::Identify(TLabTest ALabTest, const QString& AFriendlyName, const QString& AVarName)
{
    FLabClassId = int(ALabTest);
    FFriendlyName = AFriendlyName;
    FVarName = AVarName;
}

TLabTest TLabClass::GetLabTest() const
{
    return FLabClassId >= 1 && FLabClassId <= int(TLabTest::ltLast) ? TLabTest(FLabClassId)
                                                                     : TLabTest::ltUnclassified;
}

QString TLabClass::GetVarName() const
{
    return FVarName.isEmpty() ? QStringLiteral("UNCLASSIFIED") : FVarName;
}

bool TLabClass::IsValidResult(double AValue) const
{
    if (std::isnan(AValue))
        return false;
    if (std::fabs(FMaxValid - FMinValid) < 0.0001)
        return true;
    return FMinValid <= AValue && AValue <= FMaxValid;
}

void TLabClassDictionary::Add(std::shared_ptr<TLabClass> ALabClass)
{
    OVRANE_ASSERT(ALabClass, QStringLiteral("LabClass must be assigned"));
    const int id = ALabClass->LabClassId();
    if (!FItems.emplace(id, std::move(ALabClass)).second)
        throw EListError(Format(QStringLiteral("Duplicate LabClassId %d"), {id}));
}

bool TLabClassDictionary::TryGetValue(int ALabClassId, std::shared_ptr<TLabClass>& ALabClass) const
{
    const auto it = FItems.find(ALabClassId);
    ALabClass = it == FItems.end() ? nullptr : it->second;
    return ALabClass != nullptr;
}

TLabClass* TLabClassDictionary::Find(int ALabClassId) const
{
    const auto it = FItems.find(ALabClassId);
    return it == FItems.end() ? nullptr : it->second.get();
}

bool TLabClassDictionary::TryAddLogged(std::shared_ptr<TLabClass> ALabClass, ILog* ALog, int& AMaxClassId)
{
    const int id = ALabClass->LabClassId();
    try {
        Add(std::move(ALabClass));
    } catch (const Exception& E) {
        ALog->Add(E.Message(), TLogLevel::ltInfo);
        return false;
    }
    AMaxClassId = std::max(AMaxClassId, id);
    return true;
}

int TLabClassDictionary::LoadClasses(ISQL* ASQL, ILog* ALog, int& AMaxClassId)
{
    int added = 0;
    TDataSet* ds = ASQL->FastQuery(QStringLiteral("SELECT * FROM dbo.LabClass"));
    TCloseOnExit closer(ds);
    // A missing column fails every row alike: raise once instead.
    for (const char* name : {"FriendlyName", "LabClassId", "IncludeRegEx", "Loinc", "VarName", "UnitStr",
                             "ExcludeRegEx", "FurstId", "MinValid", "MaxValid"})
        ds->FieldByName(QString::fromLatin1(name));
    for (; !ds->Eof(); ds->Next()) {
        auto labClass = std::make_shared<TLabClass>();
        try {
            labClass->Load(ds);
        } catch (const Exception& E) {
            ALog->Add(E.Message(), TLogLevel::ltInfo);
            continue;
        }
        if (TryAddLogged(std::move(labClass), ALog, AMaxClassId))
            ++added;
    }
    return added;
}

int TLabClassDictionary::ParseClasses(const std::shared_ptr<TXMLNode>& ARoot, ILog* ALog, int& AMaxClassId)
{
    int added = 0;
    if (!ARoot)
        return 0;
    TNodeList nodes(ARoot, QStringLiteral("LabClass"));
    if (ARoot->NodeName() == QLatin1String("LabClass"))
        nodes.prepend(ARoot);
    for (const auto& node : nodes) {
        auto labClass = std::make_shared<TLabClass>();
        try {
            labClass->Parse(node);
        } catch (const Exception& E) {
            ALog->Add(E.Message(), TLogLevel::ltInfo);
            continue;
        }
        if (TryAddLogged(std::move(labClass), ALog, AMaxClassId))
            ++added;
    }
    return added;
}
