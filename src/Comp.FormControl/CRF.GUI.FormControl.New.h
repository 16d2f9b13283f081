#pragma once
// The form input control as the form input frame uses it: the grid bound
// to a form, to the stored history of the open person and to the
// application style. The history cells read "historic items": one item per
// item id, made without a form from the form item's type, answers,
// decimals and unit, and loaded again from the stored datapoint of each
// event it is asked for.

#include "Comp.FormControl/CRF.GUI.FormControl.Interfaces.h"
#include "Comp.FormControl/CRF.GUI.InputControl.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"

#include <QImage>
#include <QList>
#include <map>
#include <memory>

class IClinDataHistory;
class ILog;
class TCRFForm;
class TCRFItem;

// Historic items by item id, owning them.
using TCRFItemCache = std::map<int, std::unique_ptr<TCRFItem>>;

// The item-type icons (16 x 16) in icon index order: number, answer list,
// date, free text. The frame hands the list to the control.
QList<QImage> ItemTypeImages();

class TCRFInputControl : public TCRFInputControl2, public ICRFInputControl, public IGuiStyleObserver
{
    Q_OBJECT

public:
    TCRFInputControl(QWidget* AOwner, IClinDataHistory* ADataset, ILog* ALog);
    ~TCRFInputControl() override;

    // --- ICRFInputControl
    bool GetShowHistory() const override { return HistoryMode(); }
    void SetShowHistory(bool AValue) override;
    bool GetShowHiddenItems() const override { return ShowHiddenItems(); }
    void SetShowHiddenItems(bool AValue) override { TCRFInputControl2::SetShowHiddenItems(AValue); }
    void AddEventColumn(int AEventNo, TDateTime AEventTime) override { AddEvent(AEventNo, AEventTime); }
    void ClearEventColumns() override { ClearEvents(); }
    // Placed in the parent by alignment, with its fonts and columns.
    void Prepare(QWidget* AParent, TAlign ALayout) override;
    // Column 1 fits "10000" in the id font; the history header holds two
    // lines of the page header font; rows are at least one text line high.
    void RealignColumns(QObject* ASender) override;
    void SetForm(QObject* AValue) override;
    void SetQuestionWidth(int APixels) override { Get_Columns(2)->SetWidth(APixels); }
    void ToggleHiddenItems() override { SetShowHiddenItems(!ShowHiddenItems()); }
    // The style's font and colours, then the derived fonts and columns.
    void UpdateStyle(IGuiStyle* ASender) override;

    // Writes the editor's text into the selected item.
    void ApplyEditing(bool AEndEditing) { CommitEdit(AEndEditing); }
    const QList<QImage>* IconsItemType() const { return Images(); }
    void SetIconsItemType(const QList<QImage>* AValue) { SetImages(AValue); }
    TCRFForm* Form() const { return FCRF; }
    const TCRFItemCache& CachedHistoricItems() const { return fCachedHistoricItems; }

    // The item of the bound form with that id as stored at the event;
    // nullptr without such an item or datapoint.
    void GetHistoricItem(QObject* ASender, int AItemId, int AEventNo, ICRFItem*& AItem);

protected:
    void ApplyFonts();
    void ApplyStyleColors(IGuiStyle* AStyle);
    void HandleEventError(const char* AWhere, const std::exception* AError) override;

private:
    TCRFItemCache fCachedHistoricItems;
    TCRFForm* FCRF = nullptr;
    IClinDataHistory* FDataset; // not owned
    ILog* FLog;                 // not owned
};
