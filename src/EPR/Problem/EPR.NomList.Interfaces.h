#pragma once
// Searching a diagnosis code list: the hits of a text search, the user's
// most used codes, and the sister codes of a hit.

#include "LIB/Service/Ovrane.Classes.Auditing.h"

#include <QString>
#include <vector>

class QObject;
class TMetaProblem;

// An owned list of code-list items (hits, favourites, group headers).
using TMetaProblemList = std::vector<TOwned<TMetaProblem>>;

class INomListFinder
{
public:
    virtual ~INomListFinder() = default;
    // Appends the codes that share the first three characters of the
    // problem's code and are not in the list yet; APrefix is the prefix
    // used ("" when AProblem is no coded problem).
    virtual void FindSimilar(QObject* AProblem, TMetaProblemList& AList, QString& APrefix) = 0;
    // Fills AMatchList with the hits of a search of the code list.
    virtual void FindMatches(int AListId, const QString& ASearchPattern, TMetaProblemList& AMatchList) = 0;
    // Fills the list with the user's most used codes of the code list.
    virtual void FindPopularItems(int AListId, TMetaProblemList& AFrequentProblemsList) = 0;
};
