#pragma once
// Placing a control in a parent by alignment, as frames and views are
// placed with Prepare(AParent, ALayout). The parent gets a TAlignLayout
// when it has no layout: controls aligned to top and bottom keep their
// height, to left and right their width, and one control aligned to the
// client area takes what is left; each side fills in the order controls
// were placed there.

#include <QLayout>
#include <QList>

enum class TAlign
{
    alNone,
    alTop,
    alBottom,
    alLeft,
    alRight,
    alClient,
    alCustom
};

class TAlignLayout : public QLayout
{
    Q_OBJECT
public:
    explicit TAlignLayout(QWidget* AParent = nullptr);
    ~TAlignLayout() override;

    void AddAligned(QWidget* AWidget, TAlign AAlign);
    // The alignment of a placed widget; alNone for others.
    TAlign AlignOf(const QWidget* AWidget) const;
    void SetAlign(QWidget* AWidget, TAlign AAlign);

    void addItem(QLayoutItem* AItem) override;
    QLayoutItem* itemAt(int AIndex) const override;
    QLayoutItem* takeAt(int AIndex) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& ARect) override;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    struct TEntry
    {
        QLayoutItem* Item;
        TAlign Align;
    };
    QList<TEntry> FEntries;
    bool FInLayout = false;
};

// Sets AControl's parent and alignment. A parent without a layout gets a
// TAlignLayout; a parent with another layout simply gets the control added.
void SetParentAligned(QWidget* AControl, QWidget* AParent, TAlign AAlign);
