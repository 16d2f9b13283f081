#pragma once
// The selected object of a view as other parts of the program see it: the
// object and whether there is one (IObjectContext), the add, edit and delete
// commands on it (IObjectContextActions), and stepping through the view's
// shown objects (IEnumerator).

class QObject;

class IObjectContext
{
public:
    virtual ~IObjectContext() = default;
    // The selected object, or nullptr.
    virtual QObject* GetCurrent() = 0;
    virtual bool AnythingSelected() = 0;
};

class IObjectContextActions
{
public:
    virtual ~IObjectContextActions() = default;
    virtual void actAddObjectExecute() = 0;
    virtual void actEditObjectExecute() = 0;
    virtual void actDeleteObjectExecute() = 0;
};

class IEnumerator
{
public:
    virtual ~IEnumerator() = default;
    // The object at the current position, or nullptr.
    virtual QObject* GetCurrent() = 0;
    // Moves to the next object; false (and no move) at the last one.
    virtual bool MoveNext() = 0;
    // Back to the first object.
    virtual void Reset() = 0;
};
