#include "CRF/CRF.Meta.Page.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.StrUtils.h"

TCRFMetaPage::TCRFMetaPage(int APageNumber) : FPageNumber(APageNumber) {}

bool TCRFMetaPage::Shown() const
{
    return !FPageTitle.isEmpty() && !FPageTitle.endsWith(QLatin1Char('*'));
}

void TCRFMetaPage::SetPageTitle(const QString& AValue)
{
    FPageTitle = TrimBlanks(AValue);
}

void TCRFMetaPage::SetPageIntroduction(const QString& AValue)
{
    FPageIntroduction = TrimBlanks(AValue);
}

void TCRFMetaPage::Load(TDataSet* ADataSet)
{
    const int pageId = ADataSet->FieldByName(QStringLiteral("PageId")).AsInteger();
    const int pageNumber = ADataSet->FieldByName(QStringLiteral("PageNumber")).AsInteger();
    const QString title = ADataSet->FieldByName(QStringLiteral("PageTitle")).AsString();
    const QString introduction = ADataSet->FieldByName(QStringLiteral("PageIntroduction")).AsString();
    FPageId = pageId;
    FPageNumber = pageNumber;
    SetPageTitle(title);
    SetPageIntroduction(introduction);
}

TMetaPageList::TMetaPageList() = default;

TMetaPageList::~TMetaPageList() = default;

TCRFMetaPage* TMetaPageList::Get(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {AIndex}));
    return FPages[size_t(AIndex)].get();
}

void TMetaPageList::AddUpTo(int APageNumber)
{
    for (int number = Count() + 1; number <= APageNumber; ++number)
        FPages.push_back(MakeOwned<TCRFMetaPage>(number));
}

TCRFMetaPage* TMetaPageList::Find(int APageNumber) const
{
    // Pages are made in number order; a loaded row may renumber one, so
    // the position is tried first and the list searched after.
    if (APageNumber >= 1 && APageNumber <= Count() &&
        FPages[size_t(APageNumber - 1)]->PageNumber() == APageNumber)
        return FPages[size_t(APageNumber - 1)].get();
    for (const auto& page : FPages)
        if (page->PageNumber() == APageNumber)
            return page.get();
    return nullptr;
}

int TMetaPageList::IndexOf(const ICRFMetaPage* APage) const
{
    for (size_t i = 0; i < FPages.size(); ++i)
        if (static_cast<const ICRFMetaPage*>(FPages[i].get()) == APage)
            return int(i);
    return -1;
}

void TMetaPageList::Clear()
{
    FPages.clear();
}
