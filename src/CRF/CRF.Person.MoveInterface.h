#pragma once
// ICRFStudyCaseMove: moves a study case to the logged-in user's work place
// (the move dialog of the program); the open case asks it when the patient
// belongs to another work place.

class ICRFActiveUser;
class ICRFStudyCase;

class ICRFStudyCaseMove
{
public:
    virtual ~ICRFStudyCaseMove() = default;
    // True when the case now belongs to the user's work place.
    virtual bool MoveStudyCase(ICRFStudyCase* AStudyCase, ICRFActiveUser* AUser) = 0;
};
