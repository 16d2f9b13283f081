#pragma once
// The tree of a study's populations: one node per population, grouped under
// the text before the first ":" of its description. Loading empties the
// population list first, so a lookup by id after a study change finds only
// that study's populations.

#include "EPR/CaseList/EPR.Population.List.h"
#include "LIB/GUI/Ovrane.VclUtil.Align.h"

#include <QTreeWidget>

class ILog;
class QTreeWidgetItem;

class TPopulationNode : public TPopulationData
{
public:
    TPopulationNode(const QString& ACaption, QTreeWidgetItem* ANode) : TPopulationData(ACaption), FNode(ANode)
    {
    }
    QTreeWidgetItem* Node() const { return FNode; }

private:
    QTreeWidgetItem* FNode;
};

class TReportTree : public QTreeWidget, public ILoad
{
    Q_OBJECT
public:
    // Image indexes of the nodes (ImageRole).
    static constexpr int ImagePopulation = 0;
    static constexpr int ImageGroup = 1;
    static constexpr int ImageGroupSelected = 2;
    static constexpr int ImageRole = Qt::UserRole + 1;

    TReportTree(QWidget* AOwner, TPopulationList* APopulationList, ILog* ALog);
    ~TReportTree() override;

    void Prepare(QWidget* AParent, TAlign ALayout);
    // Builds the tree from every row; the list and the tree are emptied
    // first. The tree is sorted by node text at every level, also when a row
    // fails (the failure then goes on to the caller).
    void Load(TDataSet* ADataSet) override;
    // The first node, at any level, whose text equals AText (ASCII letter
    // case ignored).
    bool FindNode(const QString& AText, QTreeWidgetItem*& ANode) const;
    bool FindReport(int AId, TPopulationData*& AEntry) const;
    // Selects the population's node; answers whether the population exists.
    bool Select(int AId);
    // The selected population; false (and null) for none or a group node.
    bool ReportSelected(TPopulationData*& AEntry) const;
    // Has no effect.
    void Filter(const QString& ASearchText) {}

    // The population a node shows, or nullptr for a group node.
    static TPopulationNode* NodeData(QTreeWidgetItem* ANode);

Q_SIGNALS:
    // A population node or a group was double-clicked.
    void PopulationRequested();

private:
    ILog* FLog;
    TPopulationList* FReports;
};
