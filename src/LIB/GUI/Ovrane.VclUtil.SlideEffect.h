#pragma once
// Slides an editing panel in over a list view and back out. The panel must
// hold a child "panButtons" with the buttons "btnSave" and "btnCancel"; the
// slider takes over their clicks, calls the save or cancel handler with the
// panel and slides the panel out again.

#include "LIB/GUI/Ovrane.VclUtil.Align.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>

class QAbstractButton;
class QWidget;

using TSliderNotifyEvent = std::function<void(QObject* ASender)>;

class TSliderClient
{
public:
    TSliderNotifyEvent FOnSave;
    TSliderNotifyEvent FOnCancel;
    QPointer<QWidget> FDetail;
    QPointer<QWidget> FListView;
    TAlign FListAlign = TAlign::alNone;
};

class TSlider : public QObject
{
    Q_OBJECT
public:
    // The percentages of the panel width of each step.
    static const int SlideSteps[18];

    explicit TSlider(QObject* AOwner = nullptr);
    ~TSlider() override;

    void RegisterDetailView(QWidget* AListView, QWidget* ADetail, TSliderNotifyEvent AOnSave,
                            TSliderNotifyEvent AOnCancel);
    // Some client has this panel.
    bool Registered(QWidget* ADetail) const;
    // Loads the object into the panel through its IDataDetails; false when
    // the list view has no panel, the panel cannot edit or refuses the
    // object. A nil object raises EArgumentNilException "DataObject can not
    // be unassigned" unless AllowNilObject, which empties the panel.
    bool CopyDataToDetail(QWidget* AListView, QObject* ADataObject);
    // Slides the panel in over the list view.
    void ShowDetail(QWidget* AListView);

    bool AllowNilObject() const { return FAllowNilObject; }
    void SetAllowNilObject(bool AValue) { FAllowNilObject = AValue; }

    // The pause between the steps of sliding out (6 ms); tests replace it.
    std::function<void(int AMilliseconds)> Pause;
    // Told after each step with the panel's left edge.
    std::function<void(int ALeft)> OnStep;

private:
    void ButtonClicked(QAbstractButton* AButton, bool ASave);
    void SlideOut(TSliderClient* AClient);

    std::map<QWidget*, std::unique_ptr<TSliderClient>> FDetailList;
    std::map<QAbstractButton*, TSliderClient*> FButtons;
    bool FAllowNilObject = false;
};
