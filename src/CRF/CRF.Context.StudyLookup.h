#pragma once
// What the groups and the case states of a study have in common: an id with
// its text, shown as "id<TAB>text", and an owning list of them filled from
// one procedure of the study.

#include "LIB/Service/Ovrane.Interfaces.ListBox.h"

#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <vector>

class ISQL;

class TStudyLookupItem : public ISpotLightText
{
public:
    TStudyLookupItem(int AId, const QString& AText) : FId(AId), FText(AText) {}

    // "%d\t%s" with id and text, also when ASimple.
    QString AsListbox(bool ASimple) override;

protected:
    int FId;
    QString FText;
};

// The rows of "<ASQL>" run with the study id, each as the integer column
// AIdField and the text column ATextField, in row order. Both columns must
// be present; database errors pass on.
QList<QPair<int, QString>> LoadStudyLookup(ISQL* ASQL, const QString& AStatement, int AStudyId,
                                           const QString& AIdField, const QString& ATextField);

template <typename TItem> class TStudyLookupList
{
public:
    int Count() const { return int(FItems.size()); }
    TItem* Items(int AIndex) const { return FItems.at(size_t(AIndex)).get(); }
    void Clear() { FItems.clear(); }

protected:
    // Empties the list, then appends one item per row.
    void LoadItems(ISQL* ASQL, const QString& AStatement, int AStudyId, const QString& AIdField,
                   const QString& ATextField)
    {
        Clear();
        for (const auto& row : LoadStudyLookup(ASQL, AStatement, AStudyId, AIdField, ATextField))
            FItems.push_back(std::make_unique<TItem>(row.first, row.second));
    }

private:
    std::vector<std::unique_ptr<TItem>> FItems;
};
