#include "EPR/Lab/GUI/EPR.Lab.GUI.Util.DragDrop.h"

#include "EPR/Lab/EPR.Lab.Matrix.Row.h"
#include "LIB/Service/Ovrane.Format.h"

#include <QDataStream>
#include <QFontMetrics>
#include <QIODevice>
#include <QPainter>
#include <QPixmap>

const QString rsConfirmCopy = QStringLiteral("Du har bedt om å kopiere \"%s\" til gruppen \"%s\".\\n");
const QString rsConfirmMove =
    QStringLiteral("Du har bedt om å flytte \"%s\" til gruppen \"%s\".\\nPrøven kan evt. flyttes "
                   "tilbake senere på samme måte.\\n");
const QString rsConfirmMerge = QStringLiteral(
    "Du har bedt om å slå sammen \"%0:s\" med \"%1:s\".\\nBegge prøvene vil heretter vises som \"%1:s\".\\n");
const QString rsAreYouSure = QStringLiteral("\\nEr du sikker på at du vil gjøre dette?");

const QString LabTestMimeType = QStringLiteral("application/x-quenlar-labtest");

// --- TMoveData ------------------------------------------------------------------

void TMoveData::LoadFromRow(int AIndex, const TMatrixRow* ARow)
{
    LoadFrom(AIndex, ARow->Caption(), ARow->LabCodeId(), ARow->GroupId());
}

void TMoveData::LoadFrom(int AIndex, const QString& ACaption, int ALabCodeId, int AGroupId)
{
    FVisualIndex = AIndex;
    FCaption = ACaption;
    FLabCodeId = ALabCodeId;
    FSourceGroupId = AGroupId;
    FTargetGroupId = -1;
}

void TMoveData::SetTarget(int AGroupId, const QString& ACaption)
{
    FTargetGroupId = AGroupId;
    FTargetCaption = ACaption;
}

QString TMoveData::ConfirmationText() const
{
    const QString& question = IsCopy() ? rsConfirmCopy : rsConfirmMove;
    return Format(question + rsAreYouSure, {FCaption, FTargetCaption});
}

QString TMergeData::ConfirmationText() const
{
    return Format(rsConfirmMerge + rsAreYouSure, {DeprecatedName, NewName});
}

// --- TDragTest -------------------------------------------------------------------

namespace {

QByteArray Encode(const TMoveData& AData)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(AData.FLabCodeId) << AData.FCaption << qint32(AData.FSourceGroupId)
        << qint32(AData.FTargetGroupId) << AData.FTargetCaption << qint32(AData.FVisualIndex);
    return bytes;
}

bool Decode(const QByteArray& ABytes, TMoveData& AData)
{
    QDataStream in(ABytes);
    qint32 labCodeId = 0;
    qint32 sourceGroupId = 0;
    qint32 targetGroupId = 0;
    qint32 visualIndex = 0;
    TMoveData data;
    in >> labCodeId >> data.FCaption >> sourceGroupId >> targetGroupId >> data.FTargetCaption >> visualIndex;
    if (in.status() != QDataStream::Ok)
        return false;
    data.FLabCodeId = labCodeId;
    data.FSourceGroupId = sourceGroupId;
    data.FTargetGroupId = targetGroupId;
    data.FVisualIndex = visualIndex;
    AData = data;
    return true;
}

} // namespace

TDragTest::TDragTest(QObject* ADragSource) : QDrag(ADragSource)
{
}

TDragTest::~TDragTest() = default;

void TDragTest::PrepareCanvas(const QFont& ASourceFont, const QRect& ARect, int ADragX, int ADragY)
{
    FSourceFont = ASourceFont;
    FSourceRect = ARect;
    FHotX = ADragX - ARect.left();
    FHotY = ADragY - ARect.top();
}

void TDragTest::SetDragData(const TMoveData& AData)
{
    FDragData = AData;
    setMimeData(MakeMimeData(AData));
}

void TDragTest::GetDragImages()
{
    FSourceRect.setLeft(FSourceRect.left() - 1);
    FSourceRect.setTop(FSourceRect.top() - 1);
    const QSize size(std::max(1, FSourceRect.width() + 1), std::max(1, FSourceRect.height() + 1));
    QPixmap label(size);
    label.fill(Qt::black);
    QPainter painter(&label);
    painter.setFont(FSourceFont);
    painter.setPen(Qt::white);
    const QRect text = QRect(QPoint(0, 0), FSourceRect.size()).adjusted(4, 2, -4, -2);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FDragData.FCaption);
    painter.end();
    setPixmap(label);
    setHotSpot(QPoint(FHotX, FHotY));
}

bool TDragTest::IsDragTest(const QMimeData* AData)
{
    return AData && AData->hasFormat(LabTestMimeType);
}

bool TDragTest::TryGetDragData(const QMimeData* AData, TMoveData& AMoveData)
{
    if (!IsDragTest(AData))
        return false;
    return Decode(AData->data(LabTestMimeType), AMoveData);
}

QMimeData* TDragTest::MakeMimeData(const TMoveData& AData)
{
    auto* mime = new QMimeData;
    mime->setData(LabTestMimeType, Encode(AData));
    mime->setText(AData.FCaption);
    return mime;
}
