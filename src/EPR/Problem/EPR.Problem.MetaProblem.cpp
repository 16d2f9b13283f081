#include "EPR/Problem/EPR.Problem.MetaProblem.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"

TMetaProblem::TMetaProblem(TDxSystem ADxSystem) : FDxSystem(ADxSystem) {}

TMetaProblem::TMetaProblem(TDxSystem ADxSystem, const QString& AProbCode, const QString& AProbName)
    : FProbCode(AProbCode), FDxSystem(ADxSystem), FProbName(AProbName)
{
    RebuildListBoxText();
}

void TMetaProblem::SetInfoText(const QString& AValue)
{
    FInfoText = AValue;
    RebuildListBoxText();
}

void TMetaProblem::Load(TDataSet* ADataset)
{
    FProbCode = ADataset->FieldByName(QStringLiteral("ItemCode")).AsString();
    FProbName = ADataset->FieldByName(QStringLiteral("ItemName")).AsString();
    RebuildListBoxText();
}

void TMetaProblem::Clear()
{
    FDxSystem = TDxSystem::dxcNone;
    FProbCode.clear();
    FProbName.clear();
    FListBoxText.clear();
    FSelectable = true;
}

void TMetaProblem::Assign(const TMetaProblem* ASource)
{
    if (!ASource)
        return;
    FProbCode = ASource->FProbCode;
    FProbName = ASource->FProbName;
    FDxSystem = ASource->FDxSystem;
    FListBoxText = ASource->FListBoxText;
    FSelectable = ASource->FSelectable;
}

QString TMetaProblem::GetStatus()
{
    return DxSystemName(FDxSystem);
}

bool TMetaProblem::Match(const QString& AFilter)
{
    return FListBoxText.toUpper().contains(AFilter.toUpper());
}

void TMetaProblem::RebuildListBoxText()
{
    FListBoxText = CodeWithDot(FProbCode) + QLatin1Char('\t') + FProbName + QLatin1Char('\t') + FInfoText +
                   QLatin1Char('\t') + GetStatus();
}
