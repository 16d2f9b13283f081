#include "EPR/CaseList/Trov.Component.ReportTree.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidgetItemIterator>

namespace {

constexpr int DataRole = Qt::UserRole;

QIcon ImageIcon(int AImage)
{
    QStyle* Style = QApplication::style();
    switch (AImage) {
    case TReportTree::ImageGroup:
        return Style->standardIcon(QStyle::SP_DirClosedIcon);
    case TReportTree::ImageGroupSelected:
        return Style->standardIcon(QStyle::SP_DirOpenIcon);
    default:
        return Style->standardIcon(QStyle::SP_FileIcon);
    }
}

void SetImage(QTreeWidgetItem* AItem, int AImage)
{
    AItem->setData(0, TReportTree::ImageRole, AImage);
    AItem->setIcon(0, ImageIcon(AImage));
}

bool LessByText(const QTreeWidgetItem* A, const QTreeWidgetItem* B)
{
    return QString::compare(A->text(0), B->text(0), Qt::CaseInsensitive) < 0;
}

void SortChildren(QTreeWidgetItem* AParent)
{
    QList<QTreeWidgetItem*> Children = AParent->takeChildren();
    std::stable_sort(Children.begin(), Children.end(), LessByText);
    AParent->addChildren(Children);
    for (QTreeWidgetItem* Child : Children)
        SortChildren(Child);
}

} // namespace

TReportTree::TReportTree(QWidget* AOwner, TPopulationList* APopulationList, ILog* ALog)
    : QTreeWidget(AOwner), FLog(ALog ? ALog : GlobalLog()), FReports(APopulationList)
{
    setObjectName(QStringLiteral("tvReports"));
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setRootIsDecorated(false);
    setItemsExpandable(true);
    setExpandsOnDoubleClick(false);
    resize(200, height());
    connect(this, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem* AItem) {
        if (AItem->data(0, ImageRole).toInt() == ImageGroup)
            AItem->setIcon(0, ImageIcon(ImageGroupSelected));
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* AItem) {
        if (AItem->data(0, ImageRole).toInt() == ImageGroup)
            AItem->setIcon(0, ImageIcon(ImageGroup));
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem*, int) { Q_EMIT PopulationRequested(); });
}

TReportTree::~TReportTree()
{
    // No handler of the owner may run while the control goes.
    disconnect(this, nullptr, nullptr, nullptr);
    blockSignals(true);
}

void TReportTree::Prepare(QWidget* AParent, TAlign ALayout)
{
    SetParentAligned(this, AParent, ALayout);
}

TPopulationNode* TReportTree::NodeData(QTreeWidgetItem* ANode)
{
    if (!ANode)
        return nullptr;
    return static_cast<TPopulationNode*>(ANode->data(0, DataRole).value<void*>());
}

void TReportTree::Load(TDataSet* ADataSet)
{
    TMethodTrace Trace(FLog, QStringLiteral("TReportTree"), QStringLiteral("Load()"));
    const QSignalBlocker Blocker(this);
    clear();
    FReports->Clear();
    struct TSortAtEnd
    {
        TReportTree* Tree;
        ~TSortAtEnd()
        {
            SortChildren(Tree->invisibleRootItem());
            Tree->expandAll();
        }
    } SortAtEnd{this};
    for (; !ADataSet->Eof(); ADataSet->Next()) {
        const QString Desc = ADataSet->FieldByName(QStringLiteral("ProcDesc")).AsString();
        const int Colon = Desc.indexOf(QLatin1Char(':'));
        const QString Group = Colon >= 0 ? Desc.left(Colon) : QString();
        const QString Title = (Colon >= 0 ? Desc.mid(Colon + 1) : Desc).trimmed();
        QTreeWidgetItem* Parent = invisibleRootItem();
        if (!Group.isEmpty()) {
            // Only a group node is a group: a population of the same text is
            // not made the parent of others.
            QTreeWidgetItem* GroupNode = nullptr;
            for (int i = 0; i < topLevelItemCount() && !GroupNode; ++i) {
                QTreeWidgetItem* Top = topLevelItem(i);
                if (!NodeData(Top) && QString::compare(Top->text(0), Group, Qt::CaseInsensitive) == 0)
                    GroupNode = Top;
            }
            if (!GroupNode)
                GroupNode = new QTreeWidgetItem(invisibleRootItem(), QStringList{Group});
            SetImage(GroupNode, ImageGroup);
            Parent = GroupNode;
        }
        auto* Node = new QTreeWidgetItem(Parent, QStringList{Title});
        SetImage(Node, ImagePopulation);
        auto Entry = std::make_unique<TPopulationNode>(Title, Node);
        TPopulationNode* Raw = Entry.get();
        FReports->Add(std::move(Entry));
        Node->setData(0, DataRole, QVariant::fromValue<void*>(Raw));
        Raw->Load(ADataSet);
    }
}

bool TReportTree::FindNode(const QString& AText, QTreeWidgetItem*& ANode) const
{
    for (QTreeWidgetItemIterator It(const_cast<TReportTree*>(this)); *It; ++It) {
        if (QString::compare((*It)->text(0), AText, Qt::CaseInsensitive) == 0) {
            ANode = *It;
            return true;
        }
    }
    ANode = nullptr;
    return false;
}

bool TReportTree::FindReport(int AId, TPopulationData*& AEntry) const
{
    return FReports->TryGetReport(AId, AEntry);
}

bool TReportTree::Select(int AId)
{
    TPopulationData* Entry = nullptr;
    const bool Found = FindReport(AId, Entry);
    if (Found)
        if (auto* Node = dynamic_cast<TPopulationNode*>(Entry))
            setCurrentItem(Node->Node());
    return Found;
}

bool TReportTree::ReportSelected(TPopulationData*& AEntry) const
{
    AEntry = NodeData(currentItem());
    return AEntry != nullptr;
}
