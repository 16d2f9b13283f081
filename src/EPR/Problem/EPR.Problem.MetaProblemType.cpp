#include "EPR/Problem/EPR.Problem.MetaProblemType.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Exceptions.h"

TMetaProblemType::TMetaProblemType(QChar AProbType, bool AProbActive, const QString& AProbDesc)
    : FProbType(AProbType), FProbActive(AProbActive), FProbDesc(AProbDesc)
{
}

void TMetaProblemType::Load(TDataSet* ADataset)
{
    const QString type = ADataset->FieldByName(QStringLiteral("ProbType")).AsString();
    FProbType = type.isEmpty() ? QChar(0) : type.at(0);
    FProbActive = ADataset->FieldByName(QStringLiteral("ProbActive")).AsInteger() == 1;
    FProbDesc = ADataset->FieldByName(QStringLiteral("ProbDesc")).AsString();
}

QString TMetaProblemType::AsString() const
{
    return QString(FProbType) + QStringLiteral(" - ") + FProbDesc;
}

QString TMetaProblemType::GetValue()
{
    switch (FProbType.unicode()) {
    case '?':
        return QStringLiteral("?");
    case 'A':
    case 'C':
    case 'R':
        return QStringLiteral("Aktuelt");
    case 'P':
    case 'X':
        return QStringLiteral("Tidligere");
    default:
        return QString();
    }
}

void TMetaProblemTypeList::Load(TDataSet* ADataset)
{
    TCloseOnExit closer(ADataset);
    FTypes.clear();
    for (; !ADataset->Eof(); ADataset->Next()) {
        auto type = std::make_unique<TMetaProblemType>();
        type->Load(ADataset);
        if (FTypes.count(type->ProbType()))
            throw EListError(QStringLiteral("Duplicates not allowed"));
        const QChar key = type->ProbType();
        FTypes.emplace(key, std::move(type));
    }
}

TMetaProblemType* TMetaProblemTypeList::Find(QChar AProbType) const
{
    const auto it = FTypes.find(AProbType);
    return it == FTypes.end() ? nullptr : it->second.get();
}

bool TMetaProblemTypeList::TryGetValue(QChar AProbType, TMetaProblemType*& AType) const
{
    AType = Find(AProbType);
    return AType != nullptr;
}

void TMetaProblemTypeList::PopulateStrings(TObjectStrings& AItems) const
{
    AItems.clear();
    for (const auto& [key, type] : FTypes)
        AItems.append({type->AsString(), type.get()});
}
