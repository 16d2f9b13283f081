#pragma once
// The marker of an invalid input: an orange band with a red outline, two
// pixels wide, around the control, shown while its value is invalid.

#include <QObject>

class QWidget;

class TColorObject
{
public:
    TColorObject() = default;
    // Shows (invalid) or hides (valid) the control's marker, creating it the
    // first time: a sibling widget named after the control with
    // "BoundShape", stacked right under it and freed with it. Answers 1 for
    // valid, 0 for invalid.
    int Valid(QWidget* ASender, bool AIsValid);
};

// The process-wide marker.
TColorObject* FocusMarker();
