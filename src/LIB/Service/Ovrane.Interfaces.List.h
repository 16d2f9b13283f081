#pragma once
// A plain list of domain objects (users, record entries, filled-in forms),
// read by list views and narrators.

class QObject;

class IObjectList
{
public:
    virtual ~IObjectList() = default;
    virtual int GetCount() = 0;
    // The object at that position (not owned by the caller).
    virtual QObject* GetItem(int AIndex) = 0;
};
