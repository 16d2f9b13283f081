#pragma once
// Objects that read themselves from the current row of a query result.

class TDataSet;

class ILoad
{
public:
    virtual ~ILoad() = default;
    // Reads the object from the current row of ADataSet.
    virtual void Load(TDataSet* ADataSet) = 0;
};

// The counterpart of ILoad; no class writes itself this way.
class ISave
{
public:
    virtual ~ISave() = default;
};
