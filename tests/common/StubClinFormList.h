#pragma once
// A patient's filled-in forms that answer only FormExists (from the set of
// definition ids the test gives) and do nothing else; tests override what
// they need.

#include "CRF/CRF.ClinForm.Interfaces.h"

#include <QSet>

class TStubClinFormList : public ICRFClinFormList
{
public:
    // Definitions the patient has a form of.
    QSet<int> ExistingForms;

    int GetCount() override { return Count(); }
    QObject* GetItem(int) override { return nullptr; }
    int Count() override { return 0; }
    TClinForm* Get_Item(int) override { return nullptr; }
    int EventsPerDay() override { return 1; }
    bool IncludeArchived() const override { return false; }
    int PersonId() const override { return 1; }
    ICRFClinForm* SelectedClinForm() const override { return nullptr; }
    void SetIncludeArchived(bool) override {}
    bool AnythingSelected() override { return false; }
    int AddClinForm(int, TDateTime) override { return -1; }
    bool CanSignForm(int, QString&) override { return false; }
    bool CanUnSignForm(int, QString&) override { return false; }
    bool DeleteClinForm(int) override { return false; }
    bool FormExists(int AMetaFormId) override { return ExistingForms.contains(AMetaFormId); }
    bool Get_ClinForm(int, ICRFClinForm*& AClinForm) override
    {
        AClinForm = nullptr;
        return false;
    }
    bool MoveForm(int, TDateTime) override { return false; }
    bool SaveLockedForm(ICRFClinForm*) override { return false; }
    bool TryGetForm(int, ICRFClinForm*&) override { return false; }
    bool TryGetFormAtEvent(int, int, ICRFClinForm*&) override { return false; }
    int UndeleteForm() override { return 0; }
    bool UnsignForm(int) override { return false; }
    bool UpdateArchiveStatus(ICRFClinForm*) override { return false; }
    void RefreshForm(ICRFClinForm*) override {}
    void UpdateClinForm(ICRFClinForm*, const QString&) override {}
    void SetSelectedClinForm(ICRFClinForm*) override {}
    void UpdateFormText(int, int, const QString&) override {}
    void UpdateStatus(int, TCRFFormStatus, int) override {}
};
