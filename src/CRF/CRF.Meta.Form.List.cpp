#include "CRF/CRF.Meta.Form.List.h"

#include "CRF/CRF.Meta.Form.h"
#include "CRF/CRF.Meta.Item.Interfaces.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Format.h"

#include <algorithm>

namespace {
const QString kGetMetaForms = QStringLiteral("EXEC dbo.GetMetaForms :StudyId");
} // namespace

int TMetaFormTitleComparer::Compare(const TCRFMetaForm* ALeft, const TCRFMetaForm* ARight) const
{
    return UpperCaseAZ(ALeft->Title()).compare(UpperCaseAZ(ARight->Title()));
}

TMetaFormList::TMetaFormList(ISQL* ASQL, ILog* ALog) : TBusiness(ALog), FSQL(ASQL) {}

TMetaFormList::~TMetaFormList() = default;

void TMetaFormList::BeforeDestruction()
{
    FForms.clear();
    TBusiness::BeforeDestruction();
}

TCRFMetaForm* TMetaFormList::Get_MetaForm(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(Format(QStringLiteral("%s.Get_MetaForm: List index out of bounds (%d)"),
                                {ClassName(this), AIndex}));
    return FForms[size_t(AIndex)].get();
}

TCRFMetaForm* TMetaFormList::AddMetaForm(TOwned<TCRFMetaForm> AMetaForm)
{
    TCRFMetaForm* form = AMetaForm.get();
    if (form)
        FForms.push_back(std::move(AMetaForm));
    return form;
}

TCRFMetaForm* TMetaFormList::Find(int AFormId) const
{
    for (const TOwned<TCRFMetaForm>& form : FForms)
        if (form->FormId() == AFormId)
            return form.get();
    return nullptr;
}

QString TMetaFormList::FormTitle(int AFormId) const
{
    const TCRFMetaForm* form = Find(AFormId);
    return form ? form->Title() : QString();
}

QString TMetaFormList::FormName(int AFormId) const
{
    const TCRFMetaForm* form = Find(AFormId);
    return form ? form->Name() : QString();
}

void TMetaFormList::SortByTitle()
{
    std::stable_sort(FForms.begin(), FForms.end(),
                     [this](const TOwned<TCRFMetaForm>& A, const TOwned<TCRFMetaForm>& B) {
                         return FComparer.Compare(A.get(), B.get()) < 0;
                     });
}

void TMetaFormList::Load(int AStudyId)
{
    OVRANE_ASSERT(FSQL != nullptr,
                  Format(QStringLiteral("%s.Load(%d): SQL is nil"), {ClassName(this), AStudyId}));
    TDataSet* data = FSQL->FastQuery(kGetMetaForms, {AStudyId});
    TCloseOnExit closer(data);
    LoadRows(data);
    if (FForms.empty())
        Log()->SilentWarningFmt(QStringLiteral("%s.Load(%d): The study has no forms"),
                                {ClassName(this), AStudyId});
}

void TMetaFormList::LoadRows(TDataSet* AData)
{
    while (AData && !AData->Eof()) {
        // A form joins the list only once its row was read, so a bad row
        // leaves no half-read form behind.
        TOwned<TCRFMetaForm> form = MakeOwned<TCRFMetaForm>(Log());
        form->Load(AData);
        FForms.push_back(std::move(form));
        AData->Next();
    }
}

void TMetaFormList::Clear()
{
    FForms.clear();
}

ICRFMetaForm* TMetaFormList::Add(int AMetaFormId)
{
    TOwned<TCRFMetaForm> form = MakeOwned<TCRFMetaForm>(Log());
    form->ChangeIdentity(AMetaFormId, QString());
    return AddMetaForm(std::move(form));
}

int TMetaFormList::FormId(const QString& AFormName) const
{
    for (const TOwned<TCRFMetaForm>& form : FForms)
        if (!form->Obsolete() && SameTextAZ(form->Name(), AFormName))
            return form->FormId();
    return -1;
}

bool TMetaFormList::IsRepeatable(int AFormId) const
{
    const TCRFMetaForm* form = Find(AFormId);
    if (!form)
        throw EInvalidOperation(
            Format(QStringLiteral("%s.IsRepeatable(%d): Unknown FormId"), {ClassName(this), AFormId}));
    return form->Repeatable();
}

bool TMetaFormList::IsObsolete(int AFormId) const
{
    const TCRFMetaForm* form = Find(AFormId);
    if (!form)
        throw EInvalidOperation(Format(QStringLiteral("%s.IsObsolete(%d): Form not found (n=%d)"),
                                       {ClassName(this), AFormId, Count()}));
    return form->Obsolete();
}

bool TMetaFormList::TryGetForm(int AFormId, ICRFMetaForm*& AMetaForm) const
{
    AMetaForm = Find(AFormId);
    return AMetaForm != nullptr;
}

QString TMetaFormList::GetNamePath() const
{
    return objectName().isEmpty() ? ClassName(this) : objectName();
}

void TMetaFormList::AfterStudyChange(IStudyId* Sender)
{
    Load(Sender->StudyId());
}

bool TMetaFormList::TryGetObject(const QString& AName, QObject*& AObject)
{
    AObject = nullptr;
    bool isNumber = false;
    const int id = AName.trimmed().toInt(&isNumber);
    if (isNumber)
        AObject = Find(id);
    return AObject != nullptr;
}

void TMetaFormList::GetObjectNames(QStringList& AStrings)
{
    for (const TOwned<TCRFMetaForm>& form : FForms)
        AStrings.append(QString::number(form->FormId()));
}
