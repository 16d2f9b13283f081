#pragma once
// The pages of a form definition. Page numbers run from 1 without gaps:
// asking for a page number creates every missing page up to it.

#include "CRF/CRF.Meta.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Subject.h"

#include <vector>

class TCRFMetaPage : public TExposed, public virtual ICRFMetaPage
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Meta.Page")
    Q_PROPERTY(int PageNumber READ PageNumber)
    Q_PROPERTY(QString PageTitle READ PageTitle)
    Q_PROPERTY(QString PageIntroduction READ PageIntroduction)

public:
    explicit TCRFMetaPage(int APageNumber);

    bool Expanded() const override { return FExpanded; }
    QString PageTitle() const override { return FPageTitle; }
    QString PageIntroduction() const override { return FPageIntroduction; }
    int PageNumber() const override { return FPageNumber; }
    bool Shown() const override;
    void SetExpanded(bool AValue) override { FExpanded = AValue; }
    void SetPageTitle(const QString& AValue) override;
    void SetPageIntroduction(const QString& AValue) override;
    void SetPageNumber(int AValue) override { FPageNumber = AValue; }
    // PageId, PageNumber, PageTitle and PageIntroduction; a row that fails
    // changes nothing.
    void Load(TDataSet* ADataSet) override;

    int PageId() const { return FPageId; }

private:
    int FPageId = 0;
    int FPageNumber;
    QString FPageTitle;
    QString FPageIntroduction;
    bool FExpanded = true;
};

class TMetaPageList
{
public:
    TMetaPageList();
    ~TMetaPageList();
    TMetaPageList(const TMetaPageList&) = delete;
    TMetaPageList& operator=(const TMetaPageList&) = delete;

    int Count() const { return int(FPages.size()); }
    // EListError out of range.
    TCRFMetaPage* Get(int AIndex) const;
    // Makes the pages from Count()+1 to APageNumber.
    void AddUpTo(int APageNumber);
    // The page of that number; nullptr when there is none.
    TCRFMetaPage* Find(int APageNumber) const;
    int IndexOf(const ICRFMetaPage* APage) const;
    void Clear();

private:
    std::vector<TOwned<TCRFMetaPage>> FPages;
};
