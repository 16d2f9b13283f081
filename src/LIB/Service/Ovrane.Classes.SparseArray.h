#pragma once
// A sparse two-dimensional array of object references by column and row.
// It never owns the objects.

#include <QHash>
#include <utility>

template <typename T> class TSparseArray
{
public:
    // The object at that cell, or null.
    T* GetCell(int ACol, int ARow) const { return FCells.value(Key(ACol, ARow), nullptr); }
    // Stores the reference, replacing any earlier one; null empties the cell.
    void SetCell(int ACol, int ARow, T* AValue)
    {
        if (AValue)
            FCells.insert(Key(ACol, ARow), AValue);
        else
            FCells.remove(Key(ACol, ARow));
    }
    // Forgets all cells; the objects are not freed.
    void Clear() { FCells.clear(); }
    int Count() const { return int(FCells.size()); }

private:
    static std::pair<int, int> Key(int ACol, int ARow) { return {ACol, ARow}; }
    QHash<std::pair<int, int>, T*> FCells;
};
