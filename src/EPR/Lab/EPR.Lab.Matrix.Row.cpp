#include "EPR/Lab/EPR.Lab.Matrix.Row.h"

#include "EPR/Lab/EPR.Lab.Matrix.Group.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"

bool FocusOnPathology = false;

TMatrixRow::TMatrixRow(TMatrixGroup* ALabGroup, TMatrixTest* ALabTest) : FTest(ALabTest), FGroup(ALabGroup)
{
    OVRANE_ASSERT(FGroup != nullptr, QStringLiteral("LabGroup must be assigned"));
    if (FTest)
        OVRANE_ASSERT(FTest->LabCodeId() != 0,
                      Format(QStringLiteral("LabTest %s has Id = %d"), {FTest->LabName(), FTest->LabCodeId()}));
}

TMatrixRow::TMatrixRow(TMatrixGroup* ALabGroup) : TMatrixRow(ALabGroup, nullptr)
{
}

TMatrixRow::~TMatrixRow() = default;

void TMatrixRow::SetGroup(TMatrixGroup* AGroup)
{
    OVRANE_ASSERT(AGroup != nullptr, QStringLiteral("LabGroup can not be nil"));
    FGroup = AGroup;
}

bool TMatrixRow::IsValid() const
{
    return FGroup && (!FTest || FTest->LabCodeId() != 0);
}

QString TMatrixRow::Caption() const
{
    if (FTest)
        return FTest->LabName();
    if (FGroup)
        return FGroup->GroupName();
    OvraneAssertFailed(__FILE__, __LINE__, QStringLiteral("TMatrixRow.Get_Caption: NoGroup, NoTest"));
}

int TMatrixRow::GroupId() const
{
    return FGroup ? FGroup->GroupId() : -1;
}

int TMatrixRow::LabCodeId() const
{
    return FTest ? FTest->LabCodeId() : -2;
}

int TMatrixRow::SortOrder() const
{
    return FGroup->SortOrder();
}

int TMatrixRow::LabCount() const
{
    if (FTest)
        return FocusOnPathology ? FTest->DevCount() : FTest->LabCount();
    return FGroup->GroupLabCount();
}

bool TMatrixRow::Visible() const
{
    return Visible(Date());
}

bool TMatrixRow::Visible(TDateTime AToday) const
{
    switch (FVisible) {
    case TRowVisibility::rvVisible:
        return true;
    case TRowVisibility::rvInvisible:
        return false;
    case TRowVisibility::rvBasedOnContent:
        break;
    }
    if (!FTest)
        return LabCount() > 0;
    return LabCount() > 0 || FTest->IsNew(AToday);
}

bool TMatrixRow::CanDelete() const
{
    return FTest ? FTest->LabCodeId() > 0 : GroupId() > 0;
}

bool TMatrixRow::CanMove() const
{
    return CanDelete();
}

void TMatrixRow::ResetCount()
{
    FGroup->ResetCount();
    if (FTest)
        FTest->ResetCount();
}

QString TMatrixRow::V() const
{
    return FTest ? QString::number(FTest->LabCodeId()) : QStringLiteral("G") + QString::number(GroupId());
}

QString TMatrixRow::DN() const
{
    return FTest ? FTest->DN() : FGroup->DN();
}

bool TMatrixRow::IsCurrent()
{
    return LabCount() > 0;
}

QString TMatrixRow::AsListbox(bool)
{
    return V() + QLatin1Char('\t') + DN();
}

TColor TMatrixRow::GetBackgroundColor()
{
    return FTest ? clWhite : GuiStyle()->GetLightColor();
}
