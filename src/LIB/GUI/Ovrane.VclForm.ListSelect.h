#pragma once
// TfrmSelect: the pick list. It shows lines in the painted list (code,
// header and the other TAB fields) under a heading and a detail line and
// lets the user choose one: lines given by the caller, the rows of a query
// (every column's text followed by a TAB, so the first column is the
// line's code), or a list of objects. The main window creates one and
// hands it out as GlobalPickList().
//
// A query without rows shows nothing: the caller's empty message goes to
// the log at the caller's level, and the answer is '' (or -1).

#include "LIB/GUI/Ovrane.VclUtil.Module.Interfaces.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"

#include <QDialog>

class ILog;
class ISQL;
class QLabel;
class QListWidget;
class QPushButton;
class TCustomListControlPainter;

class TfrmSelect : public QDialog, public IGuiStyleObserver, public IDatabasePickList, public IGuiItemSelector
{
    Q_OBJECT
    Q_PROPERTY(QString Heading READ Heading WRITE SetHeading)
    Q_PROPERTY(QString Detail READ Detail WRITE SetDetail)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(QString Value READ GetValue)
public:
    // ASQL runs the queries; ALog (GlobalLog() when nil) takes the empty
    // messages.
    TfrmSelect(QWidget* AOwner, ISQL* ASQL, ILog* ALog);
    ~TfrmSelect() override;

    // IDatabasePickList
    QString GetValue() const override;
    // The first field of the chosen row as a number; -1 when nothing was
    // chosen, the query gave no rows, or the field is not a number.
    int SelectInteger(const QString& AQuery, const QVariantList& AParams, const QString& AHeader,
                      const QString& AText, const QString& AEmptyMsg, bool AutoSelectSingle,
                      TLogLevel AMissingLevel) override;
    // The same with no empty message, at error level.
    int SelectInteger(const QString& AQuery, const QVariantList& AParams, const QString& AHeader,
                      const QString& AText) override;
    // The first field of the chosen row; '' when nothing was chosen or the
    // query gave no rows. A single row is shown for choice all the same.
    QString SelectString(const QString& AQuery, const QVariantList& AParams, const QString& AHeader,
                         const QString& AText, const QString& AEmptyMsg, bool AutoSelectSingle,
                         TLogLevel AMissingLevel) override;
    // One line per object (its IListBoxBase text, else index, TAB, class
    // name); true with the chosen object, false (nil) when cancelled.
    bool TrySelectObject(const QString& AHeader, const QString& AText, const QList<QObject*>& AItems,
                         QObject*& ASelectedObject) override;

    // IGuiItemSelector: the chosen line, '' when cancelled; and its first
    // field as a number, -1 when none or not a number.
    QString SelectString(const QString& AHeading, const QString& ADetail, const QStringList& AItems) override;
    int SelectInteger(const QString& AHeading, const QString& ADetail, const QStringList& AItems) override;

    void UpdateStyle(IGuiStyle* AStyle) override;

    QString Heading() const;
    void SetHeading(const QString& AValue);
    QString Detail() const { return FDetail; }
    void SetDetail(const QString& AValue);
    QStringList Items() const;
    void SetItems(const QStringList& AValue);

    QWidget* panTop = nullptr;
    QLabel* lblHeading = nullptr;
    QLabel* lblDetail = nullptr;
    QListWidget* lbItems = nullptr;
    QWidget* panBottom = nullptr;
    QLabel* lblHint = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    // Shows the lines now in the list modally; true for OK.
    bool ShowLines(const QString& AHeading, const QString& ADetail);
    void UpdateOkButton();
    void UpdateDetail();
    static QString FirstField(const QString& ALine);

    ISQL* FSQL;
    ILog* FLog;
    QString FDetail;
    TCustomListControlPainter* fListBoxController;
};
