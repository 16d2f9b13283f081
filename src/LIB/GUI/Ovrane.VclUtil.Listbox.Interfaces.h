#pragma once
// A search-and-pick list frame: a search edit over a list box filled from a
// list of objects.

class IObjectList;
class QLineEdit;
class QListWidget;

class ICustomListBoxFrame
{
public:
    virtual ~ICustomListBoxFrame() = default;
    // The list box has a current item.
    virtual bool ItemSelected() = 0;
    virtual QLineEdit* SearchEdit() = 0;
    // The trimmed search text is not empty.
    virtual bool HasSearchText() = 0;
    virtual IObjectList* ObjectList() = 0;
    virtual QListWidget* ListBox() = 0;
    // One-line items are chosen.
    virtual bool SimpleView() = 0;
    // Reloads the objects from the database.
    virtual void ReloadData() = 0;
    // Refills the list box from the objects and the search text.
    virtual void RepopulateList() = 0;
};
