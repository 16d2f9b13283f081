#pragma once
// A patient of which only the person id counts; the test sets it.

#include "VMR/VMR.Patient.Interfaces.h"

class TFakePatient : public IPatient
{
public:
    int Id = 0;
    int PersonId() const override { return Id; }
    TSex Sex() const override { return TSex::sexUnknown; }
    QString NationalId() const override { return QString(); }
    TDateTime DOB() const override { return TDateTime(); }
    QString FirstName() const override { return QString(); }
    QString FullName() const override { return QString(); }
    int GenderId() const override { return 0; }
    QString LastName() const override { return QString(); }
    QString VisualId() const override { return QString(); }
    QString ShortId() const override { return QString(); }
    bool Valid() const override { return Id > 0; }
    IPersonReadOnly* Person() override { return this; }
    void Refresh() override {}
    bool GetPropertyValue(const QString&, QVariant&) override { return false; }
};
