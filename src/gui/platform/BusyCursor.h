#pragma once

// The busy cursor over the whole application for as long as the object lives: a command
// that waits for a tool shows that it is working. Message boxes shown meanwhile get the
// arrow (see Dialogs).
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};
