#pragma once
// The shared painter of list boxes, check list boxes and combo boxes whose
// item texts carry up to six TAB-separated fields:
//
//   field  name    drawn as
//   1      code    code column at the left (only when attached with codes)
//   2      header  first line, bold, text colour, end ellipsis
//   3      info    plain, text colour, word-wrapped
//   4      red     right-aligned on the first line, status-text colour
//   5      blue    one line, second-info colour, after the green line
//   6      green   one line, first-info colour, after the info text
//
// An item text without a TAB is all code. Items have variable heights,
// measured and cached per item index. The objects behind the items are
// kept in the items' Qt::UserRole as QObject*.
//
// Qt counterparts: a list box or check list box is a QListWidget (checkable
// items make it a check list box), or a QListView over a model whose
// Qt::DisplayRole is the item text and Qt::UserRole the object (for long
// lists that keep no item per line); a combo box is a QComboBox.

#include "LIB/Service/Ovrane.Classes.Tokenizer.h"
#include "LIB/Service/Ovrane.Graphics.Color.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QRect>
#include <QVector>
#include <functional>
#include <map>
#include <memory>

class QAbstractItemDelegate;
class QComboBox;
class QFont;
class QListWidget;
class QPainter;
class QWidget;
class TColorSet;
class TListPainterDelegate;

// The colour set the painters read the seven basic roles from (its stored
// roles: the text colour is #333333). The program sets it to GuiStyle()
// before any window exists; unset, the default roles are used.
extern TColorSet* ListPainterColorSet;

class TListControlSettings
{
public:
    static constexpr int DefaultItemHeight = 19;

    // AControl must be a QListView or a QComboBox (EArgumentException
    // "%s.Create(%s): Class not supported." otherwise).
    TListControlSettings(QWidget* AControl, bool AShowCodes, bool AShowDividers);

    QWidget* Control() const { return FControl; }
    QString GetItemText(int AItemIndex) const;
    QObject* GetItemObject(int AItemIndex) const;
    QFont GetFont() const;
    int ItemCount() const;
    // All six emptied first, then fields 1 to 6.
    void ExtractDataElements(int AItemIndex, QString& ACode, QString& AHeader, QString& AInfo, QString& ARed,
                             QString& ABlue, QString& AGreen);
    // The sum of the cached heights; item count x 19 when that is 0.
    int TotalHeight() const;
    // True (and the control repainted) when the client width differs from
    // the last one seen, which is then kept.
    bool WidthChanged();
    void ClearCachedHeights();
    void SetCachedItemHeight(int AItemIndex, int AHeight);
    int CachedItemHeight(int AItemIndex) const;

    bool FShowCodes;
    int FCodeWidth;
    bool FShowDividers;
    bool FFixedHeight = false;
    int FMaxHeight = 0;
    int FLastWidth = -1;
    QAbstractItemDelegate* FOriginalDelegate = nullptr;

private:
    QWidget* FControl;
    TTokenizer fItemSplitter;
    QVector<int> FItemHeights;
};

// Called after an item's background is filled and before its text is drawn.
using TOnFillEvent =
    std::function<void(QWidget* ASender, QPainter* ACanvas, bool ASelected, QRect& ARect, int AIndex)>;

class TCustomListControlPainter : public QObject
{
    Q_OBJECT
public:
    explicit TCustomListControlPainter(QObject* AOwner = nullptr);
    ~TCustomListControlPainter() override;

    // Makes the control owner-drawn by this painter (assertion when nil).
    void Attach(QWidget* AControl, bool ADrawCode, bool ABorder);
    // Gives the control its standard drawing back (assertion when nil).
    void Detach(QWidget* AControl);
    bool IsAttached(QWidget* AControl) const;
    TListControlSettings* Settings(QWidget* AControl) const;
    void ClearHeights(QWidget* AControl);
    // A list box gets the largest measured height for every item; other
    // controls and unattached ones are left alone.
    void SetFixedHeight(QWidget* AControl);

    void RepopulateFromList(QListWidget* AListBox, const QList<QObject*>& AObjects);
    // Refills the list box with the objects' IListBoxBase texts. With
    // AShowAll every object whose upper-cased text contains the trimmed,
    // upper-cased filter; without it every current object and no text
    // filter. Keeps the selected object and the top row where possible.
    // Raises Exception "Class %s does not implement IListBoxBase" when the
    // first object lacks it (the list box is already cleared then).
    void RepopulateFromFilteredList(QListWidget* AListBox, const QList<QObject*>& AObjects, bool ASimple,
                                    const QString& AFilterText, bool AShowAll);

    TColor DividerColor() const { return fDividerColor; }
    void SetDividerColor(TColor AValue) { fDividerColor = AValue; }
    TOnFillEvent OnFill;

    // Measures (APainter null) or draws one item in ARect; answers its
    // height. An unattached control gives 0.
    int MeasureOrDrawItem(QWidget* AControl, int AIndex, QPainter* APainter, QRect ARect, bool AEnabled);
    // Measures one item as the list's item-measure handler does.
    int MeasureItem(QWidget* AControl, int AIndex);
    // Draws one item with its background, as the item-draw handler does.
    void DrawItem(QWidget* AControl, int AIndex, QPainter* APainter, QRect ARect, bool ASelected,
                  bool AFocused, int AIndent = 0);

    // The text whose height is the least height of an item.
    static QString SampleText();

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    friend class TListPainterDelegate;
    TListControlSettings* FindSettings(const QWidget* AControlOrView) const;
    QRect MeasureRect(TListControlSettings* ASettings) const;

    std::map<QWidget*, std::unique_ptr<TListControlSettings>> FControls;
    TListPainterDelegate* FDelegate;
    TColor fDividerColor = clBtnFace;
};
