#pragma once
// An editing panel that loads one data object for editing.

class QObject;

class IDataDetails
{
public:
    virtual ~IDataDetails() = default;
    virtual bool CanEdit(QObject* ADataObject) = 0;
    virtual bool Modified() = 0;
    virtual bool Valid() = 0;
    // Loads the object into the panel.
    virtual void PrepareData(QObject* ADataObject) = 0;
    // Empties the panel for a new object.
    virtual void ClearData() = 0;
};
