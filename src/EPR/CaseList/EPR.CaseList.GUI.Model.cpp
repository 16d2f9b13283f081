#include "EPR/CaseList/EPR.CaseList.GUI.Model.h"

#include "CRF/CRF.Patient.List.h"
#include "CRF/CRF.Person.StudyCase.h"

TCaseListModel::TCaseListModel(QObject* AParent) : QAbstractListModel(AParent) {}

TCaseListModel::~TCaseListModel() = default;

void TCaseListModel::SetCaseList(TPatientList* ACaseList)
{
    FCaseList = ACaseList;
    Reload();
}

void TCaseListModel::Reload()
{
    beginResetModel();
    FRows.clear();
    FCases.clear();
    FTextsRead = false;
    endResetModel();
}

void TCaseListModel::ReadLine(TCaseLine& ALine)
{
    ALine.Text = ALine.Case ? ALine.Case->AsListbox(false) : QString();
    ALine.Lower = ALine.Text.toLower();
}

void TCaseListModel::ReadTexts()
{
    if (FTextsRead)
        return;
    FCases.clear();
    const int Count = FCaseList ? FCaseList->Count() : 0;
    FCases.resize(size_t(Count));
    for (int i = 0; i < Count; ++i) {
        FCases[size_t(i)].Case = FCaseList->Get_Item(i);
        ReadLine(FCases[size_t(i)]);
    }
    FTextsRead = true;
}

int TCaseListModel::Refilter(const QString& ALowerFilter)
{
    beginResetModel();
    FRows.clear();
    try {
        ReadTexts();
    } catch (...) {
        FCases.clear();
        FTextsRead = false;
        endResetModel();
        throw;
    }
    FRows.reserve(FCases.size());
    const int Count = int(FCases.size());
    if (ALowerFilter.isEmpty()) {
        for (int i = 0; i < Count; ++i)
            FRows.push_back(i);
    } else {
        for (int i = 0; i < Count; ++i)
            if (FCases[size_t(i)].Lower.contains(ALowerFilter))
                FRows.push_back(i);
    }
    endResetModel();
    return int(FRows.size());
}

void TCaseListModel::ClearLines()
{
    if (FRows.empty())
        return;
    beginResetModel();
    FRows.clear();
    endResetModel();
}

bool TCaseListModel::Rewrite(const TStudyCase* ACase)
{
    if (!ACase)
        return false;
    for (size_t i = 0; i < FCases.size(); ++i) {
        if (FCases[i].Case != ACase)
            continue;
        ReadLine(FCases[i]);
        for (size_t Row = 0; Row < FRows.size(); ++Row)
            if (FRows[Row] == int(i)) {
                const QModelIndex Changed = index(int(Row));
                Q_EMIT dataChanged(Changed, Changed);
            }
        return true;
    }
    return false;
}

TStudyCase* TCaseListModel::CaseAt(int ARow) const
{
    if (ARow < 0 || ARow >= int(FRows.size()))
        return nullptr;
    return FCases[size_t(FRows[size_t(ARow)])].Case.data();
}

QString TCaseListModel::TextAt(int ARow) const
{
    if (ARow < 0 || ARow >= int(FRows.size()))
        return QString();
    return FCases[size_t(FRows[size_t(ARow)])].Text;
}

int TCaseListModel::RowOf(const TStudyCase* ACase) const
{
    if (!ACase)
        return -1;
    for (size_t Row = 0; Row < FRows.size(); ++Row)
        if (FCases[size_t(FRows[Row])].Case == ACase)
            return int(Row);
    return -1;
}

int TCaseListModel::RowOfPersonId(int APersonId) const
{
    for (size_t Row = 0; Row < FRows.size(); ++Row)
        if (PersonIdOfLine(FCases[size_t(FRows[Row])].Text) == APersonId)
            return int(Row);
    return -1;
}

int TCaseListModel::PersonIdOfLine(const QString& ALine)
{
    bool Ok = false;
    const int Id = ALine.section(QLatin1Char('\t'), 0, 0).trimmed().toInt(&Ok);
    return Ok ? Id : 0;
}

int TCaseListModel::rowCount(const QModelIndex& AParent) const
{
    return AParent.isValid() ? 0 : int(FRows.size());
}

QVariant TCaseListModel::data(const QModelIndex& AIndex, int ARole) const
{
    if (!AIndex.isValid() || AIndex.row() >= int(FRows.size()))
        return QVariant();
    const TCaseLine& Line = FCases[size_t(FRows[size_t(AIndex.row())])];
    switch (ARole) {
    case Qt::DisplayRole:
        return Line.Text;
    case Qt::UserRole:
        return QVariant::fromValue<QObject*>(Line.Case.data());
    default:
        return QVariant();
    }
}
