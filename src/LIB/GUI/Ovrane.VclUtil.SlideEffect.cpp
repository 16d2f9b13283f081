#include "LIB/GUI/Ovrane.VclUtil.SlideEffect.h"

#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Interfaces.PrepareData.h"

#include <QAbstractButton>
#include <QThread>
#include <QWidget>

const int TSlider::SlideSteps[18] = {0, 1, 2, 4, 9, 16, 25, 36, 49, 51, 64, 75, 84, 91, 96, 98, 99, 100};

namespace {

TAlign AlignOf(QWidget* AControl)
{
    if (QWidget* parent = AControl->parentWidget())
        if (auto* layout = qobject_cast<TAlignLayout*>(parent->layout()))
            return layout->AlignOf(AControl);
    return TAlign::alNone;
}

void SetAlign(QWidget* AControl, TAlign AAlign)
{
    if (QWidget* parent = AControl->parentWidget())
        if (auto* layout = qobject_cast<TAlignLayout*>(parent->layout())) {
            layout->SetAlign(AControl, AAlign);
            layout->activate();
        }
}

} // namespace

TSlider::TSlider(QObject* AOwner) : QObject(AOwner), Pause([](int AMs) { QThread::msleep(AMs); }) {}

TSlider::~TSlider() = default;

void TSlider::RegisterDetailView(QWidget* AListView, QWidget* ADetail, TSliderNotifyEvent AOnSave,
                                 TSliderNotifyEvent AOnCancel)
{
    auto client = std::make_unique<TSliderClient>();
    client->FOnSave = std::move(AOnSave);
    client->FOnCancel = std::move(AOnCancel);
    client->FDetail = ADetail;
    client->FListView = AListView;
    TSliderClient* c = client.get();
    FDetailList[AListView] = std::move(client);

    QWidget* buttons = ADetail->findChild<QWidget*>(QStringLiteral("panButtons"));
    if (!buttons)
        throw Exception(QStringLiteral("Detail control must have a panButtons:TWinControl "));
    auto* save = buttons->findChild<QAbstractButton*>(QStringLiteral("btnSave"));
    if (!save)
        throw Exception(QStringLiteral("Detail control must have a btnSave:TCustomButton "));
    auto* cancel = buttons->findChild<QAbstractButton*>(QStringLiteral("btnCancel"));
    if (!cancel)
        throw Exception(QStringLiteral("Detail control must have a btnCancel:TCustomButton "));
    disconnect(save, &QAbstractButton::clicked, nullptr, nullptr);
    disconnect(cancel, &QAbstractButton::clicked, nullptr, nullptr);
    connect(save, &QAbstractButton::clicked, this, [this, save]() { ButtonClicked(save, true); });
    connect(cancel, &QAbstractButton::clicked, this, [this, cancel]() { ButtonClicked(cancel, false); });
    FButtons[save] = c;
    FButtons[cancel] = c;
}

bool TSlider::Registered(QWidget* ADetail) const
{
    for (const auto& [view, client] : FDetailList)
        if (client->FDetail == ADetail)
            return true;
    return false;
}

bool TSlider::CopyDataToDetail(QWidget* AListView, QObject* ADataObject)
{
    auto it = FDetailList.find(AListView);
    if (it == FDetailList.end() || !it->second->FDetail)
        return false;
    auto* details = dynamic_cast<IDataDetails*>(it->second->FDetail.data());
    if (!details || !details->CanEdit(ADataObject))
        return false;
    if (ADataObject)
        details->PrepareData(ADataObject);
    else if (FAllowNilObject)
        details->ClearData();
    else
        throw EArgumentNilException(QStringLiteral("DataObject can not be unassigned"));
    return true;
}

void TSlider::ShowDetail(QWidget* AListView)
{
    auto it = FDetailList.find(AListView);
    if (it == FDetailList.end())
        return;
    TSliderClient* client = it->second.get();
    QWidget* panel = client->FDetail;
    if (!panel)
        return;
    AListView->setEnabled(false);
    client->FListAlign = AlignOf(AListView);
    panel->hide();
    if (panel->parentWidget() != AListView->parentWidget())
        panel->setParent(AListView->parentWidget());
    const QRect list = AListView->geometry();
    panel->setGeometry(list.left(), list.top(), list.width(), list.height());
    panel->show();
    panel->raise();
    for (int i = 17; i >= 0; --i) {
        const int left = list.left() + RoundHalfEvenDiv((long long)SlideSteps[i] * panel->width(), 100);
        panel->move(left, list.top());
        panel->repaint();
        if (OnStep)
            OnStep(left);
    }
    SetAlign(AListView, TAlign::alNone);
    if (QWidget* parent = AListView->parentWidget(); parent && qobject_cast<TAlignLayout*>(parent->layout()))
        SetParentAligned(panel, parent, TAlign::alClient);
    panel->repaint();
}

void TSlider::ButtonClicked(QAbstractButton* AButton, bool ASave)
{
    auto it = FButtons.find(AButton);
    if (it == FButtons.end())
        return;
    TSliderClient* client = it->second;
    const TSliderNotifyEvent& handler = ASave ? client->FOnSave : client->FOnCancel;
    if (handler)
        handler(client->FDetail.data());
    SlideOut(client);
}

void TSlider::SlideOut(TSliderClient* AClient)
{
    QWidget* panel = AClient->FDetail;
    QWidget* list = AClient->FListView;
    if (!panel || !list)
        return;
    SetAlign(panel, TAlign::alNone);
    SetAlign(list, AClient->FListAlign);
    list->repaint();
    const int start = panel->x();
    for (int step : SlideSteps) {
        const int left = start + RoundHalfEvenDiv((long long)step * panel->width(), 100);
        panel->move(left, panel->y());
        panel->repaint();
        if (OnStep)
            OnStep(left);
        if (Pause)
            Pause(6);
    }
    panel->hide();
    list->setEnabled(true);
}
