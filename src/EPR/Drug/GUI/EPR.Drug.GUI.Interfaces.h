#pragma once
// How the drug frames see each other: the drug list frame drives the start
// wizard and hands treatments to the prescription queue and to the reaction
// wizard through these, so each can be replaced by a fake in tests.

#include <functional>

class IDatabaseConnection;
class IDrugTreatment;

// Called with one treatment of the drug list (register a reaction for it).
using TDrugTreatmentNotifyEvent = std::function<void(IDrugTreatment* Sender)>;

// The prescription queue as the drug list frame sees it.
class IDrugTreatments
{
public:
    virtual ~IDrugTreatments() = default;
    // Runs the prescription dialog for the treatment and queues the result.
    virtual void AddPrescription(IDrugTreatment* ADrugTreatment) = 0;
};

// The start and change-dosing wizard (one instance for the whole run).
class IDrugStartWizard
{
public:
    virtual ~IDrugStartWizard() = default;
    // The open patient; writing another id clears the search page.
    virtual int GetPersonId() const = 0;
    virtual void SetPersonId(int APersonId) = 0;
    // Shows the wizard modally to start a treatment; answers Modified.
    virtual bool Add() = 0;
    // Shows the detail page to change the dosing of a stored treatment;
    // answers Modified.
    virtual bool Edit(int ATreatId) = 0;
    // A treatment was saved during the last showing.
    virtual bool GetModified() const = 0;
    // Reloads the type lists and favourites after a login.
    virtual void AfterLogin(IDatabaseConnection* Sender) = 0;
};
