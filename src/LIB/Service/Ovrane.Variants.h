#pragma once
// The two empty states of a variant, kept apart as the system needs them:
//   Null        a value that is known to be missing (a database NULL):
//               a valid QVariant holding nullptr.
//   Unassigned  no value was ever given: an invalid QVariant.
// Never test QVariant::isNull() alone: it is true for both.

#include <QVariant>

inline QVariant NullVariant() { return QVariant::fromValue(nullptr); }
inline QVariant UnassignedVariant() { return QVariant(); }

// True for the Null state only.
inline bool VarIsNull(const QVariant& V) { return V.isValid() && V.isNull(); }
// True for the Unassigned state only.
inline bool VarIsEmpty(const QVariant& V) { return !V.isValid(); }
// True for Null or Unassigned.
inline bool VarIsClear(const QVariant& V) { return !V.isValid() || V.isNull(); }
// True for Null, Unassigned or an empty string.
inline bool VarIsBlank(const QVariant& V)
{
    return VarIsClear(V) || (V.typeId() == QMetaType::QString && V.toString().isEmpty());
}
// The value, or ADefault when Null or Unassigned.
inline QVariant VarToVar(const QVariant& V, const QVariant& ADefault) { return VarIsClear(V) ? ADefault : V; }
inline QString VarToStr(const QVariant& V) { return VarIsClear(V) ? QString() : V.toString(); }
