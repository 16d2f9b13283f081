#pragma once
// TCRFFormLoader: turns the stored definition of one form into a form
// object: header, pages, items with their properties, the answer lists of
// ordinal items (shared with the study protocol) and the master/detail
// rules. The form is inside one update batch for the whole load, so its
// observers hear of the new definition once, at the end.

#include "LIB/Service/Ovrane.Classes.Business.h"

class ICRFForm;
class ICRFProtocolLoader;
class ISQL;
class TCRFForm;
class TDataSet;

// Where a caller wants a definition from. The loader always reads the
// database; the location is only written to the log.
enum class TCRFFormLocation
{
    flUndefined,
    flAny,
    flLocal,
    flInternet,
    flDatabase
};

class ICRFFormLoader
{
public:
    virtual ~ICRFFormLoader() = default;
    // The form the loader fills; nullptr before one is bound.
    virtual ICRFForm* GetForm() const = 0;
    // Loads the definition into the bound form; true, or an exception.
    virtual bool Load(int AMetaFormId, TCRFFormLocation AFormLocation) = 0;
};

class TCRFFormLoader : public TBusiness, public ICRFFormLoader
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Loader.Form")

public:
    TCRFFormLoader(TCRFForm* ACRF, ICRFProtocolLoader* AProtocolLoader, ISQL* ASQL, ILog* ALog);
    // A loader without a form: callers use the Load that takes one.
    TCRFFormLoader(ICRFProtocolLoader* AProtocolLoader, ISQL* ASQL, ILog* ALog);

    ICRFForm* GetForm() const override;
    // Clears the form's definition and loads the one of that id. Failures
    // of the header, pages, items and answer lists raise after the form's
    // update batch ended (the form keeps what was loaded up to the
    // failure); a failing rule is logged and skipped. An id the database
    // does not know, or a form of another study, leaves an empty form with
    // the id 0.
    bool Load(int AMetaFormId, TCRFFormLocation AFormLocation) override;
    // Binds the form and loads the definition whose id it has.
    bool Load(TCRFForm* ACRFForm, TCRFFormLocation AFormLocation);

protected:
    // The protocol loader and the database, under the names
    // "ProtocolLoader" and "SQL".
    void CheckDependencies() override;

private:
    // False when the study has no form of that id.
    bool LoadForm(int AMetaFormId);
    void LoadPages(int AMetaFormId);
    void LoadItems(int AMetaFormId);
    void LoadFormItemProperties(TDataSet* ADataSet);
    void LoadEnums();
    void LoadActions(int AMetaFormId);
    void AddItemAction(int AMasterId, int ADetailId, int AEnumVal, int AActivation);

    TCRFForm* FCRF;
    ICRFProtocolLoader* FProtocolLoader;
    ISQL* FSQL;
};
