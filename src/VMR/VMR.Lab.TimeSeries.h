#pragma once
// TLabTimeSeries: the entries of one lab test in the lab data container,
// newest first once sorted. The series does not own its entries (the
// container does) and gives every entry the series' lab class.

#include "VMR/VMR.Lab.Interfaces.h"

#include <QString>
#include <memory>
#include <vector>

class TVmrLabDataFragment;

// Orders entries newest first: Compare is the sign of right minus left time stamp.
class TLabDateComparer
{
public:
    int Compare(const TVmrLabDataFragment* ALeft, const TVmrLabDataFragment* ARight) const;
    bool operator()(const TVmrLabDataFragment* ALeft, const TVmrLabDataFragment* ARight) const
    {
        return Compare(ALeft, ARight) < 0;
    }
};

class TLabTimeSeries
{
public:
    // ALabCodeId 0 gathers entries of several tests.
    explicit TLabTimeSeries(int ALabCodeId);
    ~TLabTimeSeries();
    TLabTimeSeries(const TLabTimeSeries&) = delete;
    TLabTimeSeries& operator=(const TLabTimeSeries&) = delete;

    // Appends the entry (not owned). A series of a test (LabCodeId above 0)
    // takes only entries of that test: any other raises EAssertionFailed.
    void Add(TVmrLabDataFragment* ALabEntry);
    // Newest first (equal time stamps in no defined order); remembered until
    // the next Add.
    void SortByDate();
    bool SortedByDate() const { return FSortedByDate; }
    int Count() const { return int(FList.size()); }
    TVmrLabDataFragment* Item(int AIndex) const { return FList.at(size_t(AIndex)); }
    int LabCodeId() const { return FLabCodeId; }
    const std::shared_ptr<ILabClass>& LabClass() const { return fLabClass; }
    // Stores the class and classifies every entry of the series with it.
    void SetLabClass(std::shared_ptr<ILabClass> ALabClass);
    // The class's VarName ("UNCLASSIFIED" for a class without one); "" without class.
    QString VarName() const;

private:
    TLabDateComparer FDateComparer;
    std::vector<TVmrLabDataFragment*> FList;
    std::shared_ptr<ILabClass> fLabClass;
    int FLabCodeId;
    bool FSortedByDate = false;
};
