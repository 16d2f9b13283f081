#pragma once
// The lines of the case list frame's patient list: a model over the cases of
// a TPatientList that holds only the cases the filter lets through, so that
// a list of a hundred thousand cases needs no widget item per case.
//
// Each case's list-box text and its lower-cased form are read once and kept
// until the case changes: Reload drops them all (the list was loaded
// again), Rewrite reads one case again (its group, status or person data
// changed). The view reads only the kept texts; the case behind a line is
// handed out through a guarded pointer, so a case freed by a reload of the
// list gives nullptr instead of a dangling object.
//
// Roles: Qt::DisplayRole is the line text (the painter's TAB fields),
// Qt::UserRole the case as QObject*.

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <vector>

class TPatientList;
class TStudyCase;

class TCaseListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit TCaseListModel(QObject* AParent = nullptr);
    ~TCaseListModel() override;

    // The list the lines come from (not owned); drops the kept texts.
    void SetCaseList(TPatientList* ACaseList);

    // Drops every kept text and shows no line.
    void Reload();
    // Shows, in the case list's order, every case whose lower-cased text
    // contains ALowerFilter (already lower-cased and trimmed; empty shows
    // all). Texts not kept yet are read first. Answers the lines shown.
    int Refilter(const QString& ALowerFilter);
    // Shows no line; the kept texts stay.
    void ClearLines();
    // Reads the case's text again; its line, when shown, is redrawn with it.
    // False when the case is not in the list.
    bool Rewrite(const TStudyCase* ACase);

    // The cases in the list (shown or not) when the texts were last read.
    int CaseCount() const { return int(FCases.size()); }
    // The case of a shown line; nullptr outside the lines or when the case is
    // gone.
    TStudyCase* CaseAt(int ARow) const;
    QString TextAt(int ARow) const;
    // The first shown line of that case or person id; -1 when none.
    int RowOf(const TStudyCase* ACase) const;
    int RowOfPersonId(int APersonId) const;

    // The person id in a line text: its first TAB field as a whole number, 0
    // when it is none.
    static int PersonIdOfLine(const QString& ALine);

    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;

private:
    struct TCaseLine
    {
        QPointer<TStudyCase> Case;
        QString Text;
        QString Lower;
    };
    void ReadTexts();
    static void ReadLine(TCaseLine& ALine);

    TPatientList* FCaseList = nullptr;
    bool FTextsRead = false;
    std::vector<TCaseLine> FCases;
    // Indexes into FCases of the shown lines.
    std::vector<int> FRows;
};
